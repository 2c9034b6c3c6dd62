#pragma once
// The engine's persistent key/value settings: text and integer values under text keys, kept in memory
// and written to an SQLite file, one transaction per flush, so a crash in the middle of writing never
// leaves a half-written store. Flush writes and waits; FlushSoon hands the changes to a writer thread so
// a frame never waits for the disk (a change made while it writes goes with the next batch).
//
// Only a file SQLite itself reports as not a database (or one failing its integrity check) is moved aside
// and replaced by a new store. Any other trouble at launch (an I/O error, a full disk, a read-only folder,
// a lock, a permission) leaves the file as it is: the values are read if they can be and the session runs
// without writing, which is said once in the log. A lock file next to the store, held for the life of
// the object, keeps a second copy of the game from writing the same store.
#include <cstdint>
#include <functional>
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
    /// How this session uses the file.
    enum class State {
        Memory,      ///< no file at all (empty path)
        Writable,    ///< read from and written to the file
        ReadOnly,    ///< values read from the file; nothing is written this session
        Unreadable,  ///< the file could not be read: defaults in memory, the file is left untouched
        InUse,       ///< another process holds the store: values read, nothing written
    };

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
    /// Writes pending changes in one transaction. Returns false (and keeps them pending) when they are not
    /// written: the session cannot write, or a write failed. After a failure the next attempt waits a
    /// while (a second, doubling up to 16 s), so calling this every frame stays cheap and quiet.
    bool Flush();
    /// Starts writing pending changes on the store's writer thread and returns at once (the outcome is
    /// taken, said and retried as Flush does, at the next FlushSoon or Flush). While a write is under way
    /// the changes wait for the next call. The browser build, which has no threads, writes at once.
    void FlushSoon();
    /// Blocks until the writer has finished what it was handed (its outcome is taken at the next flush).
    void WaitForWriter();
    /// True if changes wait for a flush.
    bool Dirty() const { return dirty_; }
    /// Path of the file ("" in memory).
    const std::string& Path() const { return path_; }
    /// Number of keys.
    size_t Size() const { return values_.size(); }
    /// How this session uses the file.
    State GetState() const { return state_; }
    /// True while the last write attempt failed (changes are pending and retried).
    bool WriteFailing() const { return failing_; }
    /// Replaces the clock (seconds, any origin) that paces retries after a failed write.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

  private:
    // Result of one attempt to open and read the file.
    struct Attempt {
        int code = 0;        // SQLite result code of the failing step (0 = fine)
        std::string detail;  // what failed, for the log
        bool damaged = false;
    };
    bool TakeLock();
    Attempt OpenWritable();
    Attempt OpenReadOnly(bool immutable);
    Attempt Prepare(bool writable);
    Attempt Load();
    void CloseDb();
    void OpenWithoutWriting(const std::string& why);
    void MoveAsideAndRecreate(const std::string& why);
    struct Batch;
    struct Writer;
    bool Send(bool wait, bool closing = false);
    void Collect(bool closing = false);
    static bool WriteBatch(sqlite3* db, const Batch& b, std::string& err);
    void TakeBatch(Batch& b);
    void RestoreBatch(const Batch& b);
    void MarkChanged(const std::string& key);
    void ForgetChanges();

    struct Value {
        bool isInt = false;
        int64_t i = 0;
        std::string s;
    };
    std::string path_;
    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    State state_ = State::Memory;
    std::map<std::string, Value> values_;
    // Every key changed since the store opened, true while its change is not written yet. Keys stay listed
    // once written, so that saving the same key again (a pick-up in a run) allocates nothing.
    std::map<std::string, bool> changed_;
    std::set<std::string> deleted_;
    bool deleteAll_ = false;
    bool dirty_ = false;
    bool failing_ = false;
    double nextTry_ = 0.0;
    double retryDelay_ = 1.0;
    std::string lastError_;  // why the last write failed
    std::function<double()> clock_;
    std::unique_ptr<Writer> writer_;  // made at the first write; only it touches db_ from then on
};

}  // namespace zv
