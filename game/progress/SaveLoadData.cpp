/*
 * Keeps named text values in the settings store, with an optional scrambled check copy beside the
 * plain text. A checked save writes both entries; a checked load unscrambles the copy with the
 * current key and returns the plain text only when the two agree. Scrambling shifts each character
 * along a fixed alphabet by an amount taken from the repeated key. The key therefore has to be
 * chosen before the first checked load, and a value saved under another key normally reads as
 * absent.
 */
#include "progress/SaveLoadData.h"

#include <cctype>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"

// The order of the alphabet is part of the stored format: changing it invalidates every profile.
const std::string SaveLoadData::banKyTu =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ;-.,/";
const std::string SaveLoadData::buildDefaultKey = "7kzvrm";
// Static members of one file are initialised in order of definition, so buildDefaultKey has to
// stay above the two copies made from it.
std::string SaveLoadData::defaultKey = SaveLoadData::buildDefaultKey;
std::string SaveLoadData::khoaBiMat = SaveLoadData::buildDefaultKey;
zv::Prefs* SaveLoadData::explicitStore = nullptr;

// Looked up on each call, so an engine set later is picked up; an explicit store takes precedence,
// and null means there is neither.
zv::Prefs* SaveLoadData::Store() {
    if (explicitStore) return explicitStore;
    return Modules.engine ? &Modules.engine->prefs() : nullptr;
}

void SaveLoadData::SetStore(zv::Prefs* prefs) {
    explicitStore = prefs;
}

const std::string& SaveLoadData::DefaultKey() {
    return defaultKey;
}

// Replaces the key in use as well as the default, so a device key has to be chosen after this
// call. A rejected setting changes neither.
bool SaveLoadData::SetDefaultKey(const std::string& key) {
    bool ok = key.size() == 6 && std::isdigit(static_cast<unsigned char>(key[0]));
    for (size_t i = 1; ok && i < key.size(); ++i) ok = key[i] >= 'a' && key[i] <= 'z';
    if (!ok) {
        ZV_WARN("SaveLoadData",
                "the default save key setting is not a digit and five lowercase letters; "
                "keeping the build's key");
        return false;
    }
    defaultKey = key;
    khoaBiMat = key;
    return true;
}

void SaveLoadData::ResetKey() {
    khoaBiMat = defaultKey;
}

// Takes up to five leading characters and needs just one of them in the alphabet, because the
// shift skips the rest. An empty identifier leaves the key in use unchanged.
bool SaveLoadData::UseDeviceKey(const std::string& deviceId) {
    const std::string key = deviceId.substr(0, 5);
    for (char c : key)
        if (IndexOf(c) >= 0) {
            khoaBiMat = key;
            return true;
        }
    ZV_WARN("SaveLoadData", "the device identifier gives no usable key; the profile uses the default key");
    return false;
}

int SaveLoadData::IndexOf(char c) {
    const size_t i = banKyTu.find(c);
    return i == std::string::npos ? -1 : static_cast<int>(i);
}

std::vector<int> SaveLoadData::ViTriPhanTuKhoa(const std::string& chuoi, const std::string& khoa) {
    std::vector<int> positions;
    ViTriPhanTuKhoa(chuoi, khoa, positions);
    return positions;
}

void SaveLoadData::ViTriPhanTuKhoa(const std::string& chuoi, const std::string& khoa,
                                   std::vector<int>& positions) {
    const size_t length = chuoi.size();
    positions.assign(length, 0);
    if (khoa.empty()) return;  // no key: no shift (callers keep a non-empty key)
    // The key repeated (and cut) to the text's length; its alphabet characters fill the slots in order,
    // the slots left over stay 0.
    size_t slot = 0;
    // With key "a?c" and a text of five characters, the repeated key is "a?ca?"; "?" is skipped,
    // which gives the shifts 10, 12, 10, 0, 0.
    for (size_t i = 0; i < length; ++i) {
        const int j = IndexOf(khoa[i % khoa.size()]);
        if (j >= 0) positions[slot++] = j;
    }
}

namespace {
std::vector<int>& PositionScratch() {
    static std::vector<int> positions;  // kept between calls; main thread only
    return positions;
}
}  // namespace

std::string SaveLoadData::MaHoaVigenere(const std::string& banro, const std::string& khoa) {
    std::string out;
    MaHoaVigenere(banro, khoa, out);
    return out;
}

// The output must be a different string from the input, since it is cleared before the input is
// read.
void SaveLoadData::MaHoaVigenere(const std::string& banro, const std::string& khoa, std::string& out) {
    std::vector<int>& p = PositionScratch();
    ViTriPhanTuKhoa(banro, khoa, p);
    const int n = static_cast<int>(banKyTu.size());
    out.clear();
    out.reserve(banro.size());
    for (size_t i = 0; i < banro.size(); ++i) {
        const int j = IndexOf(banro[i]);
        // The sum wraps round the 67 characters: "z" (35) shifted by 40 is 75, which becomes 8,
        // the character "8".
        if (j >= 0) out += banKyTu[static_cast<size_t>((p[i] + j) % n)];
    }
}

std::string SaveLoadData::GiaiMaVigenere(const std::string& banma, const std::string& khoa) {
    std::string out;
    GiaiMaVigenere(banma, khoa, out);
    return out;
}

void SaveLoadData::GiaiMaVigenere(const std::string& banma, const std::string& khoa, std::string& out) {
    std::vector<int>& p = PositionScratch();
    ViTriPhanTuKhoa(banma, khoa, p);
    const int n = static_cast<int>(banKyTu.size());
    out.clear();
    out.reserve(banma.size());
    for (size_t i = 0; i < banma.size(); ++i) {
        const int j = IndexOf(banma[i]);
        if (j < 0) continue;
        int d = j - p[i];
        // Both numbers lie in 0..n-1, so one addition is enough: 8 - 40 = -32, plus 67 gives 35,
        // "z" again.
        if (d < 0) d += n;
        out += banKyTu[static_cast<size_t>(d)];
    }
}

namespace {

zv::Prefs* StoreOrLog() {
    zv::Prefs* store = SaveLoadData::Store();
    static bool reported = false;
    if (!store && !reported) {
        ZV_ERROR("SaveLoadData", "no settings store; values are neither kept nor read");
        reported = true;
    }
    return store;
}

void FlushOrLog(zv::Prefs& store) {
    // Written by the store's writer thread; the store says once itself when it cannot write, and keeps the
    // changes for its next attempt.
    store.FlushSoon();
}

}  // namespace

// Without MaHoa only the plain entry is written and an existing check copy stays as it was, so a
// name should be saved and loaded with the same choice.
void SaveLoadData::SaveData(const std::string& varName, const std::string& data, bool MaHoa) {
    if (MaHoa) {
        static std::string checkName;  // kept between saves; main thread only
        checkName.assign(varName).append("mh");
        SaveChecked(varName, checkName, data);
        return;
    }
    zv::Prefs* store = StoreOrLog();
    if (!store) return;
    store->SetString(varName, data);
    FlushOrLog(*store);
}

// The caller passes the check name ready-made to avoid building it at each save; it must be
// varName plus "mh", the name that loading and deleting use.
void SaveLoadData::SaveChecked(const std::string& varName, const std::string& checkName,
                               const std::string& data) {
    zv::Prefs* store = StoreOrLog();
    if (!store) return;
    static std::string scrambled;  // kept between saves; main thread only
    MaHoaVigenere(data, khoaBiMat, scrambled);
    store->SetString(varName, data);
    store->SetString(checkName, scrambled);
    FlushOrLog(*store);
}

std::string SaveLoadData::LoadData(const std::string& varName, bool MaHoa) {
    zv::Prefs* store = StoreOrLog();
    if (!store) return "";
    std::string plain = store->GetString(varName, "");
    if (!MaHoa) return plain;
    const std::string copy = store->GetString(varName + "mh", "");
    if (plain.empty() || copy.empty()) return "";
    // Scrambling drops characters outside the alphabet, so a text holding one, such as a space,
    // never matches its copy and reads as empty.
    return GiaiMaVigenere(copy, khoaBiMat) == plain ? plain : "";
}

void SaveLoadData::DeleteVar(const std::string& varName) {
    zv::Prefs* store = StoreOrLog();
    if (!store) return;
    store->DeleteKey(varName);
    store->DeleteKey(varName + "mh");
    FlushOrLog(*store);
}

// The argument is ignored: the whole store is cleared, including entries saved without a check
// copy.
void SaveLoadData::DeleteAllVar(const std::string&) {
    zv::Prefs* store = StoreOrLog();
    if (!store) return;
    store->DeleteAll();
    FlushOrLog(*store);
}
