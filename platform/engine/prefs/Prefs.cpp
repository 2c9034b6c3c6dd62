#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/util/Log.h"

namespace zv {
namespace fs = std::filesystem;

namespace {
bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        ZV_ERROR("prefs", "sqlite: %s", err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return false;
    }
    return true;
}
}  // namespace

std::string Prefs::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "zorvane" / "prefs.db").string();
}

Prefs::Prefs(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    if (!Open()) MoveAsideAndRecreate("cannot be opened");
}

Prefs::~Prefs() {
    if (dirty_) Flush();
    if (db_) sqlite3_close(db_);
}

bool Prefs::Open() {
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL + full sync: a transaction is either all on disk or not at all, even if we are killed mid-write.
    if (!Exec(db_, "PRAGMA journal_mode=WAL;") || !Exec(db_, "PRAGMA synchronous=FULL;") ||
        !Exec(
            db_,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value TEXT);")) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (!ok) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    Load();
    return db_ != nullptr;
}

void Prefs::Load() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs;", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        if (!k) continue;
        Value val;
        val.isInt = sqlite3_column_int(st, 1) == 1;
        val.s = v ? v : "";
        if (val.isInt) {
            auto [p, e] = std::from_chars(val.s.data(), val.s.data() + val.s.size(), val.i);
            if (e != std::errc()) val.i = 0;
            (void)p;
        }
        values_[k] = std::move(val);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        values_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void Prefs::MoveAsideAndRecreate(const char* why) {
    std::error_code ec;
    if (fs::exists(path_, ec)) {
        // Keep every broken store: a second failure in the same second gets its own name.
        std::string stamp = path_ + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        std::string aside = stamp;
        for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) aside = stamp + "-" + std::to_string(n);
        fs::rename(path_, aside, ec);
        if (ec) {
            ZV_ERROR("prefs", "settings store %s %s and cannot be moved aside (%s)", path_.c_str(), why,
                     ec.message().c_str());
        } else {
            for (const char* suffix : {"-wal", "-shm"}) {
                std::error_code e2;
                if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, aside + suffix, e2);
            }
            ZV_ERROR("prefs", "settings store %s %s; moved aside to %s and started a new one", path_.c_str(),
                     why, aside.c_str());
        }
    }
    values_.clear();
    if (ec || !Open()) {
        ZV_ERROR("prefs", "cannot create %s; settings are kept in memory only", path_.c_str());
        db_ = nullptr;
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
    auto [p, e] = std::from_chars(s.data(), s.data() + s.size(), v);
    return e == std::errc() && p == s.data() + s.size() ? v : fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Value& v = values_[key];
    v.isInt = false;
    v.s = value;
    v.i = 0;
    changed_.insert(key);
    deleted_.erase(key);
    dirty_ = true;
}

void Prefs::SetInt(const std::string& key, int value) {
    Value& v = values_[key];
    v.isInt = true;
    v.i = value;
    v.s = std::to_string(value);
    changed_.insert(key);
    deleted_.erase(key);
    dirty_ = true;
}

void Prefs::DeleteKey(const std::string& key) {
    if (!values_.erase(key)) return;
    changed_.erase(key);
    deleted_.insert(key);
    dirty_ = true;
}

void Prefs::DeleteAll() {
    values_.clear();
    changed_.clear();
    deleted_.clear();
    deleteAll_ = true;
    dirty_ = true;
}

bool Prefs::Flush() {
    if (!dirty_) return true;
    if (!db_) {
        // Memory-only store (or the file could not be created): nothing to write.
        if (path_.empty()) {
            changed_.clear(), deleted_.clear(), deleteAll_ = false, dirty_ = false;
            return true;
        }
        return false;
    }
    if (!Exec(db_, "BEGIN IMMEDIATE;")) return false;
    bool ok = true;
    if (deleteAll_) ok = Exec(db_, "DELETE FROM prefs;");
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* put = nullptr;
    ok = ok && sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &del, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3);",
                                  -1, &put, nullptr) == SQLITE_OK;
    for (auto it = deleted_.begin(); ok && it != deleted_.end(); ++it) {
        sqlite3_bind_text(del, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(del) == SQLITE_DONE;
        sqlite3_reset(del);
    }
    for (auto it = changed_.begin(); ok && it != changed_.end(); ++it) {
        auto v = values_.find(*it);
        if (v == values_.end()) continue;
        sqlite3_bind_text(put, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(put, 2, v->second.isInt ? 1 : 0);
        sqlite3_bind_text(put, 3, v->second.s.c_str(), static_cast<int>(v->second.s.size()),
                          SQLITE_TRANSIENT);
        ok = sqlite3_step(put) == SQLITE_DONE;
        sqlite3_reset(put);
    }
    sqlite3_finalize(del);
    sqlite3_finalize(put);
    if (ok && Exec(db_, "COMMIT;")) {
        changed_.clear();
        deleted_.clear();
        deleteAll_ = false;
        dirty_ = false;
        return true;
    }
    Exec(db_, "ROLLBACK;");
    ZV_ERROR("prefs", "could not write %s; changes kept for the next flush", path_.c_str());
    return false;
}

}  // namespace zv
