#pragma once
// The engine's persistent key/value settings: text and integer values under text keys, kept in memory
// and written to an SQLite file by Flush, one transaction per flush, so a crash in the middle of writing
// never leaves a half-written store. A store that cannot be opened or is corrupt is moved aside (with a
// log line) and a new one is started.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

struct sqlite3;

namespace zv {

/// Persistent settings.
class Prefs {
  public:
    /// Opens (or creates) the store at path. An empty path keeps everything in memory only.
    explicit Prefs(std::string path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// Default file: $XDG_DATA_HOME/zorvane/prefs.db (or ~/.local/share/zorvane/prefs.db).
    static std::string DefaultPath();

    /// True if the key holds a value.
    bool HasKey(const std::string& key) const;
    /// Text value, or fallback when missing.
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    /// Integer value, or fallback when missing or not an integer.
    int GetInt(const std::string& key, int fallback = 0) const;
    /// Stores a text value (written at the next Flush).
    void SetString(const std::string& key, const std::string& value);
    /// Stores an integer value (written at the next Flush).
    void SetInt(const std::string& key, int value);
    /// Removes one key.
    void DeleteKey(const std::string& key);
    /// Removes every key.
    void DeleteAll();
    /// Writes pending changes in one transaction. Returns false (and keeps them pending) on failure.
    bool Flush();
    /// True if changes wait for a flush.
    bool Dirty() const { return dirty_; }
    /// Path of the file ("" in memory).
    const std::string& Path() const { return path_; }
    /// Number of keys.
    size_t Size() const { return values_.size(); }

  private:
    bool Open();
    void Load();
    void MoveAsideAndRecreate(const char* why);

    struct Value {
        bool isInt = false;
        int64_t i = 0;
        std::string s;
    };
    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> changed_;
    std::set<std::string> deleted_;
    bool deleteAll_ = false;
    bool dirty_ = false;
};

}  // namespace zv
