#pragma once
// The save store: text values under text keys in the engine's persistent settings, each with a
// scrambled check copy under the key + "mh". A read passes only when the copy unscrambles to the plain
// value, so a hand-edited value or a store from another device reads as empty (the caller's default).
// The scrambler shifts over a fixed 67-character alphabet with a key bound to the device.
// Static members only. Main thread only.
#include <string>
#include <vector>

namespace zv {
class Prefs;
}

/// Scrambled key/value store on the engine's settings.
struct SaveLoadData {
    SaveLoadData() = delete;

    /// The scrambling alphabet: digits, lower and upper Latin letters, and ";-.,/" (67 characters).
    static const std::string banKyTu;
    /// The scrambling key (starts as the build's default key; the profile load binds it to the device).
    static std::string khoaBiMat;

    /// The store used (the engine's settings of Modules.engine unless SetStore chose another).
    static zv::Prefs* Store();
    /// Chooses the store explicitly (nullptr = back to Modules.engine's settings).
    static void SetStore(zv::Prefs* prefs);
    /// The default key of this build (the setting "save.default_key" replaces it at start-up).
    static const std::string buildDefaultKey;
    /// The default key in use.
    static const std::string& DefaultKey();
    /// Chooses the default key (from settings): a digit then five lowercase letters, else refused
    /// with a log line. Returns true when taken. Also makes it the current key.
    static bool SetDefaultKey(const std::string& key);
    /// Restores the default key (tests; a new process starts with it).
    static void ResetKey();
    /// Binds the key to a device identifier: its first five characters, unless they hold no alphabet
    /// character (then the default key stays). Returns true when the device key was taken.
    static bool UseDeviceKey(const std::string& deviceId);

    /// Writes data under varName (and its scrambled copy when MaHoa), then flushes.
    static void SaveData(const std::string& varName, const std::string& data, bool MaHoa);
    /// Writes data under varName and its scrambled copy under checkName (varName + "mh", made once by
    /// callers that save the same key often), then flushes.
    static void SaveChecked(const std::string& varName, const std::string& checkName,
                            const std::string& data);
    /// The plain value; with MaHoa only when the copy matches, else "".
    static std::string LoadData(const std::string& varName, bool MaHoa);
    /// Removes varName and its copy, then flushes.
    static void DeleteVar(const std::string& varName);
    /// Removes every entry of the store, then flushes (the argument is not used).
    static void DeleteAllVar(const std::string& varName);

    /// Key positions for a text of the given length: the key stretched over it, as alphabet indices.
    static std::vector<int> ViTriPhanTuKhoa(const std::string& chuoi, const std::string& khoa);
    /// The same into positions, reusing its room.
    static void ViTriPhanTuKhoa(const std::string& chuoi, const std::string& khoa,
                                std::vector<int>& positions);
    /// Scrambles banro with khoa; characters outside the alphabet are dropped.
    static std::string MaHoaVigenere(const std::string& banro, const std::string& khoa);
    /// The same into out (replaced), reusing its room.
    static void MaHoaVigenere(const std::string& banro, const std::string& khoa, std::string& out);
    /// Unscrambles banma with khoa; characters outside the alphabet are dropped.
    static std::string GiaiMaVigenere(const std::string& banma, const std::string& khoa);
    /// The same into out (replaced), reusing its room.
    static void GiaiMaVigenere(const std::string& banma, const std::string& khoa, std::string& out);

  private:
    static int IndexOf(char c);
    static zv::Prefs* explicitStore;
    static std::string defaultKey;
};
