/*
 * Loads a key/value table from SQLite into memory at start, answers reads from that map and writes
 * changes back in batches on a second thread. The constructor takes a lock file and opens the
 * store for writing, or falls back to reading it, replacing a damaged one, or memory alone.
 * Setters touch only the map and the pending sets; Send copies those into the writer's batch and
 * starts it. A failed batch is merged back and retried after a growing delay. Collect must run
 * before the next batch is filled, and the writer must be joined before the database closes.
 */
#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/util/Log.h"

namespace zv {
namespace fs = std::filesystem;

namespace {

constexpr double kFirstRetry = 1.0;
constexpr double kLastRetry = 16.0;
constexpr const char* kTable = "prefs";

// Runs sql; on failure returns the SQLite code and puts the message into err.
int Exec(sqlite3* db, const char* sql, std::string& err) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    // err changes only on failure, which lets WriteBatch tell by err.empty() whether a message was
    // already recorded.
    if (rc != SQLITE_OK) err = std::string(sql) + ": " + (msg ? msg : sqlite3_errstr(rc));
    sqlite3_free(msg);
    // The low byte is the primary result code: the extended SQLITE_CORRUPT_VTAB (267) becomes 11,
    // SQLITE_CORRUPT, which Damaged can compare.
    return rc & 0xff;
}

bool Damaged(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// "file:" URI of a path, for the open flags only a URI can carry.
std::string FileUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        // A raw '?' would begin the URI's query, '#' its fragment and '%' an escape, so the name
        // would point at another file. "/a b?" becomes "file:/a%20b%3F".
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Monotonic, so setting the system's date cannot stretch or cut short a retry delay.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The changes of one flush, copied out of the store so the writer can write them while play goes on.
// Its strings and lists keep their room from one flush to the next.
struct Prefs::Batch {
    struct Row {
        std::string key, value;
        bool isInt = false;
    };
    bool deleteAll = false;
    std::vector<std::string> deletes;
    // Entries from this index on are leftovers of earlier batches, so loops must stop here and not
    // at deletes.size(). After a batch of 5 and then one of 2, the list still holds 5 and only the
    // first 2 are current.
    size_t deleteCount = 0;
    std::vector<Row> puts;
    size_t putCount = 0;
};

// The thread that writes batches, one at a time.
struct Prefs::Writer {
    // Guards the flags and err. The batch is not guarded: it belongs to the caller while busy is
    // false and to the writer thread while it is true.
    std::mutex m;
    std::condition_variable cv;
    Batch batch;        // the batch being written (the main thread leaves it alone while busy)
    bool busy = false;  // a batch is handed over and not finished
    bool done = false;  // a finished batch waits for Collect
    bool ok = false;    // how it went
    std::string err;
    bool stop = false;
    sqlite3* db = nullptr;
#ifndef __EMSCRIPTEN__
    std::thread thread;
#endif

    explicit Writer(sqlite3* d) : db(d) {
#ifndef __EMSCRIPTEN__
        // Started in the body, when the mutex, the flags and db that Run reads are initialised.
        thread = std::thread([this] { Run(); });
#endif
    }
    ~Writer() {
#ifndef __EMSCRIPTEN__
        {
            std::lock_guard<std::mutex> lock(m);
            // Run looks for a handed-over batch before it looks at stop, so such a batch is still
            // written before join returns.
            stop = true;
        }
        cv.notify_all();
        thread.join();
#endif
    }
    // Hands the batch over (the caller filled `batch` while not busy).
    void Start() {
#ifdef __EMSCRIPTEN__
        // busy stays false in this build, so WaitIdle returns at once and Collect finds the result
        // as soon as Start returns.
        err.clear();
        ok = WriteBatch(db, batch, err);
        done = true;
#else
        {
            std::lock_guard<std::mutex> lock(m);
            // Requires done to be false, meaning the last result was collected. With done still
            // set, Run's wait condition would stay false while busy is true, and WaitIdle would
            // block for good.
            busy = true;
            err.clear();
        }
        cv.notify_all();
#endif
    }
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return !busy; });
    }
    bool Busy() {
        std::lock_guard<std::mutex> lock(m);
        return busy;
    }
#ifndef __EMSCRIPTEN__
    void Run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            // The condition is checked before sleeping, so a Start that notifies before this
            // thread first waits is not lost.
            cv.wait(lock, [this] { return stop || (busy && !done); });
            if (busy && !done) {
                // The lock is dropped during the disk work so that Busy, and with it FlushSoon,
                // need not wait for it. The message goes to a local string because err is shared.
                lock.unlock();
                std::string e;
                const bool written = WriteBatch(db, batch, e);
                lock.lock();
                ok = written;
                err = std::move(e);
                // The result is published in the same locked section that clears busy, so whoever
                // returns from WaitIdle finds it complete.
                done = true;
                busy = false;
                cv.notify_all();
                continue;
            }
            if (stop) return;
        }
    }
#endif
};

std::string Prefs::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // An empty variable counts as unset. Without HOME as well, the path becomes relative:
    // "./.local/share/zorvane/prefs.db".
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "zorvane" / "prefs.db").string();
}

Prefs::Prefs(std::string path) : path_(std::move(path)), clock_(SteadySeconds) {
    if (path_.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    // Existence and size are read before OpenWritable, whose create flag would make a missing file
    // and hide whether an earlier store was there.
    const bool existed = fs::exists(path_, ec);
    const auto bytes = existed ? fs::file_size(path_, ec) : 0;

    // TakeLock leaves errno describing its own failure. EWOULDBLOCK means the lock is held
    // elsewhere; other codes mean that no lock could be had.
    const int lockErr = TakeLock() ? 0 : errno;
    if (lockErr == EWOULDBLOCK) {
        // Set before the call, because OpenWithoutWriting keeps InUse when it finds it and
        // otherwise ends in ReadOnly or Unreadable.
        state_ = State::InUse;
        OpenWithoutWriting("");
        ZV_ERROR("prefs",
                 "settings store %s is in use by another copy of the game; this one does not write it",
                 path_.c_str());
        return;
    }
    if (lockErr != 0) {
        OpenWithoutWriting(std::string("its lock file cannot be made: ") + std::strerror(lockErr));
        return;
    }
    bool tableMissing = false;
    Attempt a = OpenWritable();
    if (a.code == 0) {
        tableMissing = a.detail == "no table";
        // A missing table is normal in a file just created, so it is logged only when a file was
        // there before.
        if (tableMissing && existed)
            ZV_ERROR("prefs", "settings store %s %s; starting a new profile", path_.c_str(),
                     bytes == 0 ? "is an empty file (0 bytes)" : "holds no settings table");
        // SQLite may answer a read-write request for a write-protected file with a read-only
        // connection and still report success, so the access really granted is asked for.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            state_ = State::ReadOnly;
            ZV_ERROR("prefs",
                     "settings store %s can be read but not written; playing with the saved values, but "
                     "progress made now cannot be saved",
                     path_.c_str());
        }
        return;
    }
    if (a.damaged) {
        MoveAsideAndRecreate(a.detail);
        return;
    }
    OpenWithoutWriting(a.detail);
}

Prefs::~Prefs() {
    if (state_ == State::Writable) {
        if (writer_) {
            // Collecting a failed batch sets dirty_ again, so this must come before the check
            // below.
            writer_->WaitIdle();
            Collect();
        }
        if (dirty_) {
            // Remembered because failing_ is cleared to get past the delay check in Send, yet a
            // recovery is logged only if a failure came before.
            const bool wasFailing = failing_;
            nextTry_ = 0.0;  // the last chance: no waiting for a retry
            failing_ = false;
            if (!Send(true, true))
                ZV_ERROR("prefs",
                         "settings store %s: the last changes could not be written before closing (%s)",
                         path_.c_str(), lastError_.c_str());
            else if (wasFailing)
                ZV_LOG("prefs", "settings store %s is written again; nothing was lost", path_.c_str());
        }
    }
    writer_.reset();  // joins the writer thread
    CloseDb();
    // Closing the descriptor releases the lock. It comes last, so another process gets the store
    // only after the database is closed.
    if (lockFd_ >= 0) close(lockFd_);
}

bool Prefs::TakeLock() {
    const std::string lock = path_ + ".lock";
    // What counts is the flock on the open descriptor, not the file's existence, so a lock file
    // left by a crash does not block the next start. O_CLOEXEC keeps programs started from here
    // from inheriting the descriptor and holding the lock on.
    lockFd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) return false;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    // close may overwrite errno, and the constructor decides by it.
    const int err = errno;
    close(lockFd_);
    lockFd_ = -1;
    errno = err;
    return false;
}

void Prefs::CloseDb() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

Prefs::Attempt Prefs::OpenWritable() {
    values_.clear();
    if (int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        rc != SQLITE_OK) {
        Attempt a{rc & 0xff, std::string("open: ") + sqlite3_errstr(rc), Damaged(rc & 0xff)};
        // A failed open can still leave a handle behind that has to be closed.
        CloseDb();
        return a;
    }
    Attempt a = Prepare(true);
    if (a.code == 0) state_ = State::Writable;
    return a;
}

Prefs::Attempt Prefs::OpenReadOnly(bool immutable) {
    values_.clear();
    const std::string name = immutable ? FileUri(path_) + "?immutable=1" : path_;
    const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    if (int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
        Attempt a{rc & 0xff, std::string("open: ") + sqlite3_errstr(rc), Damaged(rc & 0xff)};
        CloseDb();
        return a;
    }
    return Prepare(false);
}

// Works on a freshly opened db_: journal mode, schema, integrity check, then the rows. On failure
// the connection is closed and values_ emptied, so no half-loaded settings remain. On success
// detail is "no table" if the table was missing, even when it has just been created.
Prefs::Attempt Prefs::Prepare(bool writable) {
    Attempt a;
    // Callers build the message as an argument, before this closes db_, since sqlite3_errmsg needs
    // the open connection.
    auto fail = [&](int code, const std::string& what) {
        a.code = code;
        a.detail = what;
        a.damaged = Damaged(code);
        values_.clear();
        CloseDb();
        return a;
    };
    sqlite3_busy_timeout(db_, 2000);
    std::string err;
    int rc;
    // WAL + full sync: a transaction is either all on disk or not at all, even if we are killed mid-write.
    if (writable && ((rc = Exec(db_, "PRAGMA journal_mode=WAL;", err)) != SQLITE_OK ||
                     (rc = Exec(db_, "PRAGMA synchronous=FULL;", err)) != SQLITE_OK))
        return fail(rc, err);
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1;", -1,
                            &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc & 0xff, std::string("reading the schema: ") + sqlite3_errmsg(db_));
    sqlite3_bind_text(st, 1, kTable, -1, SQLITE_STATIC);
    rc = sqlite3_step(st);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    // Finalized before a possible fail, because sqlite3_close refuses a connection that still has
    // live statements.
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc & 0xff, std::string("reading the schema: ") + sqlite3_errstr(rc));
    if (!hasTable && writable &&
        (rc = Exec(
             db_,
             "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value TEXT);",
             err)) != SQLITE_OK)
        return fail(rc, err);
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc & 0xff, std::string("integrity check: ") + sqlite3_errmsg(db_));
    rc = sqlite3_step(st);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    // Copied before finalize frees the text. A sound database gives the single row "ok"; otherwise
    // the first row names a problem, and the store is then reported as SQLITE_CORRUPT so that it
    // counts as damaged.
    const std::string check = verdict ? reinterpret_cast<const char*>(verdict) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc & 0xff, std::string("integrity check: ") + sqlite3_errstr(rc));
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);
    if (hasTable) {
        Attempt loaded = Load();
        if (loaded.code != 0) return fail(loaded.code, loaded.detail);
    } else {
        a.detail = "no table";
    }
    return a;
}

Prefs::Attempt Prefs::Load() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs;", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return {rc & 0xff, std::string("reading: ") + sqlite3_errmsg(db_), Damaged(rc & 0xff)};
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        // SQLite allows NULL in a TEXT primary key; such a row has no name to be kept under.
        if (!k) continue;
        Value val;
        val.isInt = sqlite3_column_int(st, 1) == 1;
        val.s = v ? v : "";
        if (val.isInt) {
            // Text that does not start with a number, or does not fit 64 bits, leaves i at 0. The
            // text itself stays in s either way.
            auto [p, e] = std::from_chars(val.s.data(), val.s.data() + val.s.size(), val.i);
            if (e != std::errc()) val.i = 0;
            (void)p;
        }
        values_[k] = std::move(val);
    }
    sqlite3_finalize(st);
    // The loop also ends on a read error; only SQLITE_DONE means that the whole table was seen.
    if (rc != SQLITE_DONE)
        return {rc & 0xff, std::string("reading: ") + sqlite3_errstr(rc), Damaged(rc & 0xff)};
    return {};
}

void Prefs::OpenWithoutWriting(const std::string& why) {
    const State target = state_ == State::InUse ? State::InUse : State::ReadOnly;
    std::error_code ec;
    const bool existed = fs::exists(path_, ec);
    Attempt a = OpenReadOnly(false);
    if (a.code != 0 && !a.damaged && existed) {
        // A store nobody has left a write-ahead log beside can be read as it stands on disk, even where
        // SQLite cannot make its shared-memory file (a read-only folder, a full disk).
        const auto wal = fs::file_size(path_ + "-wal", ec);
        // Immutable mode ignores the write-ahead log, so a log with content would mean stale
        // values, and the first failure is left to stand. A missing log makes file_size set ec,
        // which counts as having none.
        if (ec || wal == 0) a = OpenReadOnly(true);
    }
    if (a.code == 0) {
        state_ = target;
        if (target == State::ReadOnly)
            ZV_ERROR("prefs",
                     "settings store %s cannot be written (%s); playing with the saved values, but progress "
                     "made now cannot be saved",
                     path_.c_str(), why.c_str());
        return;
    }
    values_.clear();
    // The constructor logs this case itself, whether or not the values could be read.
    if (target == State::InUse) return;
    state_ = State::Unreadable;
    if (!existed)
        ZV_ERROR("prefs",
                 "settings store %s cannot be created (%s); progress is kept in memory and not saved",
                 path_.c_str(), why.c_str());
    else if (a.damaged)
        ZV_ERROR("prefs",
                 "settings store %s is damaged (%s) and cannot be moved aside (%s); playing with defaults, "
                 "nothing is saved and the file is left as it is",
                 path_.c_str(), a.detail.c_str(), why.c_str());
    else
        ZV_ERROR("prefs",
                 "settings store %s cannot be read (%s; %s); playing with defaults, nothing is saved and the "
                 "file is left as it is",
                 path_.c_str(), why.c_str(), a.detail.c_str());
}

void Prefs::MoveAsideAndRecreate(const std::string& why) {
    std::error_code ec;
    // Keep every broken store: a second failure in the same second gets its own name.
    std::string stamp = path_ + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = stamp;
    // At time 100 the names tried end in ".broken-100", ".broken-100-1", ".broken-100-2" and so
    // on.
    for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) aside = stamp + "-" + std::to_string(n);
    // The failed OpenWritable has closed its connection, so no open handle follows the file to its
    // new name.
    fs::rename(path_, aside, ec);
    if (ec) {
        OpenWithoutWriting("it is damaged (" + why + ") and cannot be moved aside: " + ec.message());
        return;
    }
    // SQLite finds these files by name beside the database. Moved along, they stay usable with the
    // broken copy; left behind, the old log would lie beside the new store.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code e2;
        if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, aside + suffix, e2);
    }
    ZV_ERROR("prefs", "settings store %s is damaged (%s); moved aside to %s and started a new one",
             path_.c_str(), why.c_str(), aside.c_str());
    Attempt a = OpenWritable();
    if (a.code != 0) {
        state_ = State::Unreadable;
        values_.clear();
        ZV_ERROR("prefs", "cannot create %s (%s); progress is kept in memory and not saved", path_.c_str(),
                 a.detail.c_str());
    }
}

bool Prefs::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    return it->second.s;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->second.isInt) return static_cast<int>(it->second.i);
    int v = 0;
    const std::string& s = it->second.s;
    // The whole text must be an int: "42" gives 42, while "42x", "" and "99999999999" give the
    // fallback.
    auto [p, e] = std::from_chars(s.data(), s.data() + s.size(), v);
    return e == std::errc() && p == s.data() + s.size() ? v : fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Value& v = values_[key];
    v.isInt = false;
    v.s = value;
    v.i = 0;
    MarkChanged(key);
    // A key waits either as a change or as a removal, not both: the setters clear the removal and
    // DeleteKey clears the change.
    deleted_.erase(key);
    dirty_ = true;
}

void Prefs::SetInt(const std::string& key, int value) {
    Value& v = values_[key];
    v.isInt = true;
    v.i = value;
    // WriteBatch stores this text and GetString returns it: after SetInt(key, 7), GetString gives
    // "7".
    v.s = std::to_string(value);
    MarkChanged(key);
    deleted_.erase(key);
    dirty_ = true;
}

void Prefs::MarkChanged(const std::string& key) {
    // Looked up first because emplace may build a node, copying the key, even when the key is
    // already listed.
    if (auto it = changed_.find(key); it != changed_.end())
        it->second = true;
    else
        changed_.emplace(key, true);
}

void Prefs::ForgetChanges() {
    for (auto& entry : changed_) entry.second = false;
}

void Prefs::DeleteKey(const std::string& key) {
    // Removing an absent key does not mark the store dirty, so it causes no write.
    if (!values_.erase(key)) return;
    if (auto it = changed_.find(key); it != changed_.end()) it->second = false;
    // Recorded even if the key was set but not yet written; the DELETE then matches no row.
    deleted_.insert(key);
    dirty_ = true;
}

void Prefs::DeleteAll() {
    values_.clear();
    // Earlier single changes no longer matter once the table is to be emptied; keys set after this
    // call are marked anew.
    changed_.clear();
    deleted_.clear();
    deleteAll_ = true;
    dirty_ = true;
}

bool Prefs::Flush() {
    return Send(true);
}

void Prefs::FlushSoon() {
    Send(false);
}

void Prefs::WaitForWriter() {
    if (writer_) writer_->WaitIdle();
}

// With wait, the result tells whether changes are still pending. Without it, true can also mean
// that the writer has them or is still busy with an earlier batch.
bool Prefs::Send(bool wait, bool closing) {
    if (writer_) {
        if (wait)
            writer_->WaitIdle();
        else if (writer_->Busy())
            return true;  // still writing: what changed meanwhile goes with the next batch
        // Must come before TakeBatch: it clears done for the next Start, and a failed batch has to
        // be merged back before its entries are overwritten.
        Collect();
    }
    if (!dirty_) return true;
    if (state_ == State::Memory) {
        ForgetChanges(), deleted_.clear(), deleteAll_ = false, dirty_ = false;
        return true;
    }
    // A session that cannot write keeps its changes in memory; that was said once when the store opened.
    if (state_ != State::Writable || !db_) return false;
    const double now = clock_();
    if (failing_ && now < nextTry_) return false;
    if (!writer_) writer_ = std::make_unique<Writer>(db_);
    TakeBatch(writer_->batch);
    writer_->Start();
    if (!wait) return true;
    writer_->WaitIdle();
    Collect(closing);
    // RestoreBatch sets dirty_ again if the write failed.
    return !dirty_;
}

// Takes a finished result once, by clearing done; with nothing finished it changes nothing. The
// lock covers only the fields shared with the writer thread.
void Prefs::Collect(bool closing) {
    bool ok = false;
    std::string why;
    {
        std::lock_guard<std::mutex> lock(writer_->m);
        if (!writer_->done) return;
        writer_->done = false;
        ok = writer_->ok;
        why.swap(writer_->err);
    }
    if (closing) {  // the closing store says it itself
        if (!ok) RestoreBatch(writer_->batch), lastError_ = why, failing_ = true;
        return;
    }
    if (ok) {
        if (failing_) ZV_LOG("prefs", "settings store %s is written again; nothing was lost", path_.c_str());
        failing_ = false;
        retryDelay_ = kFirstRetry;
        return;
    }
    RestoreBatch(writer_->batch);
    lastError_ = why;
    if (!failing_) {
        ZV_ERROR("prefs", "could not write %s (%s); the changes are kept and written once it works again",
                 path_.c_str(), why.c_str());
        retryDelay_ = kFirstRetry;
    } else {
        // A first failure at 0 s allows the next try at 1 s; failing then doubles the delay to 2,
        // so the next is at 3 s. From the fifth failure in a row the delay stays at 16.
        retryDelay_ = std::min(retryDelay_ * 2.0, kLastRetry);
    }
    failing_ = true;
    nextTry_ = clock_() + retryDelay_;
}

void Prefs::TakeBatch(Batch& b) {
    b.deleteAll = deleteAll_;
    b.deleteCount = b.putCount = 0;
    for (const std::string& key : deleted_) {
        if (b.deleteCount < b.deletes.size())
            b.deletes[b.deleteCount].assign(key);
        else
            b.deletes.push_back(key);
        ++b.deleteCount;
    }
    for (const auto& [key, pending] : changed_) {
        if (!pending) continue;  // written before
        auto v = values_.find(key);
        if (v == values_.end()) continue;
        if (b.putCount == b.puts.size()) b.puts.emplace_back();
        Batch::Row& row = b.puts[b.putCount++];
        row.key.assign(key);
        row.value.assign(v->second.s);
        row.isInt = v->second.isInt;
    }
    // From here the batch is the only record of what was pending, until RestoreBatch brings it
    // back after a failure. Changes made while the writer runs go into the emptied sets.
    ForgetChanges();
    deleted_.clear();
    deleteAll_ = false;
    dirty_ = false;
}

void Prefs::RestoreBatch(const Batch& b) {
    // What failed is pending again, under what the keys hold now: a key set since keeps its newer value, a
    // key removed since stays removed.
    if (b.deleteAll) deleteAll_ = true;
    for (size_t i = 0; i < b.deleteCount; ++i)
        if (!values_.count(b.deletes[i])) deleted_.insert(b.deletes[i]);
    // Marking the key is enough: if the failed batch held "a" as 1 and it has since been set to 2,
    // the next TakeBatch reads 2 from values_.
    for (size_t i = 0; i < b.putCount; ++i)
        if (values_.count(b.puts[i].key)) MarkChanged(b.puts[i].key);
    dirty_ = true;
}

// Writes one batch in one transaction; false (rolled back, err said) on any failure.
bool Prefs::WriteBatch(sqlite3* db, const Batch& b, std::string& err) {
    if (!db) {
        err = "not open";
        return false;
    }
    // Takes the write lock at once, so a busy database shows here, before a row is changed.
    if (Exec(db, "BEGIN IMMEDIATE;", err) != SQLITE_OK) return false;
    bool ok = true;
    // Emptying comes first so that later rows survive: DeleteAll followed by SetInt("a", 1) leaves
    // exactly one row.
    if (b.deleteAll) ok = Exec(db, "DELETE FROM prefs;", err) == SQLITE_OK;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* put = nullptr;
    // Once ok is false the later steps are skipped. A statement not prepared stays null, and
    // finalizing null does nothing.
    ok = ok && sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1;", -1, &del, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3);",
                                  -1, &put, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < b.deleteCount; ++i) {
        const std::string& key = b.deletes[i];
        sqlite3_bind_text(del, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(del) == SQLITE_DONE;
        sqlite3_reset(del);
    }
    for (size_t i = 0; ok && i < b.putCount; ++i) {
        const Batch::Row& row = b.puts[i];
        sqlite3_bind_text(put, 1, row.key.c_str(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(put, 2, row.isInt ? 1 : 0);
        sqlite3_bind_text(put, 3, row.value.c_str(), static_cast<int>(row.value.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(put) == SQLITE_DONE;
        sqlite3_reset(put);
    }
    // Read before the calls below can replace the connection's last message; one already recorded
    // by Exec is kept.
    if (!ok && err.empty()) err = sqlite3_errmsg(db);
    sqlite3_finalize(del);
    sqlite3_finalize(put);
    if (ok && Exec(db, "COMMIT;", err) == SQLITE_OK) return true;
    std::string ignored;
    // Some errors make SQLite roll back by itself, and a second ROLLBACK would fail. A failed
    // COMMIT can leave the transaction open, which would make the next BEGIN fail. The separate
    // string keeps the first cause in err.
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK;", ignored);
    return false;
}

}  // namespace zv
