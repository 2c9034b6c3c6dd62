#include "SqliteScoreStore.h"

#include <chrono>
#include <cstdio>

#include <sqlite3.h>

namespace zvs {

namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY,"
    " id_user TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " avatar TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " country TEXT NOT NULL,"
    " win INTEGER NOT NULL DEFAULT 0,"
    " lose INTEGER NOT NULL DEFAULT 0,"
    " fail INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS players_by_score ON players(score DESC, id);"
    "CREATE INDEX IF NOT EXISTS players_by_country ON players(country, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS players_by_wins ON players(win DESC, lose, id) WHERE win + lose + fail > 0;";

const char* const kUpsert =
    "INSERT INTO players(id_user, name, avatar, score, country, win, lose, fail)"
    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
    " ON CONFLICT(id_user) DO UPDATE SET name = excluded.name, avatar = excluded.avatar,"
    " score = max(players.score, excluded.score), country = excluded.country,"
    " win = players.win + excluded.win, lose = players.lose + excluded.lose,"
    " fail = players.fail + excluded.fail";

// The three lists, in the order of the statements array below.
const char* const kLists[] = {
    "SELECT name, avatar, score FROM players ORDER BY score DESC, id LIMIT ?1",
    "SELECT name, avatar, score FROM players WHERE country = ?2 ORDER BY score DESC, id LIMIT ?1",
    "SELECT name, avatar, win FROM players WHERE win + lose + fail > 0 ORDER BY win DESC, lose, id LIMIT ?1",
};

// Log length (pages) past which the log is copied back and restarted.
constexpr int kRestartFrames = 16384;

}  // namespace

struct SqliteScoreStore::Conn {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* lists[3] = {};
    ~Conn() {
        sqlite3_finalize(upsert);
        for (auto* s : lists) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    bool Prepare() {
        if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK)
            return false;
        for (int i = 0; i < 3; ++i)
            if (sqlite3_prepare_v3(db, kLists[i], -1, SQLITE_PREPARE_PERSISTENT, &lists[i], nullptr) !=
                SQLITE_OK)
                return false;
        return true;
    }
};

namespace {

// Opens a connection with the settings every worker uses.
sqlite3* OpenDb(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 10000);
    // WAL keeps readers off the writer's back; NORMAL sync keeps every committed post through a killed
    // process (the WAL is written before the commit returns), only a power cut may lose the last ones.
    char* msg = nullptr;
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;",
                     nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "cannot set WAL";
        sqlite3_free(msg);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

SqliteScoreStore::SqliteScoreStore(std::string path) : path_(std::move(path)) {
    pool_ = std::make_unique<ConnectionPool<Conn>>([this]() -> std::unique_ptr<Conn> {
        std::string error;
        auto c = std::make_unique<Conn>();
        c->db = OpenDb(path_, error);
        if (!c->db || !c->Prepare()) {
            std::fprintf(stderr, "[scores] sqlite: cannot open %s: %s\n", path_.c_str(),
                         c->db ? sqlite3_errmsg(c->db) : error.c_str());
            return nullptr;
        }
        return c;
    });
}

SqliteScoreStore::~SqliteScoreStore() {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
}

void SqliteScoreStore::Checkpoints() {
    std::string error;
    sqlite3* db = OpenDb(path_, error);
    if (!db) {
        std::fprintf(stderr, "[scores] sqlite: no checkpoints: %s\n", error.c_str());
        return;
    }
    std::unique_lock<std::mutex> lock(stopMutex_);
    while (!stopping_) {
        stopSignal_.wait_for(lock, std::chrono::milliseconds(200));
        lock.unlock();
        // Passive: copies what it can without holding up readers or the writer. Under steady writes the
        // log never empties that way, so once it is long the writers pause for a short final copy that
        // starts it again from the beginning (most of it is in the file by then).
        int logFrames = 0, copied = 0;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (logFrames > kRestartFrames) {
            std::lock_guard<std::mutex> writers(writeMutex_);
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        }
        lock.lock();
    }
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db);
}

bool SqliteScoreStore::CreateSchema(std::string& error) {
    sqlite3* db = OpenDb(path_, error);
    if (!db) return false;
    char* msg = nullptr;
    bool ok = sqlite3_exec(db, kSchema, nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok) error = msg ? msg : "schema failed";
    sqlite3_free(msg);
    sqlite3_close(db);
    if (ok && !checkpointer_.joinable()) checkpointer_ = std::thread([this] { Checkpoints(); });
    return ok;
}

bool SqliteScoreStore::Post(const PlayerRecord& r) {
    auto c = pool_->Take();
    if (!c) return false;
    sqlite3_stmt* s = c->upsert;
    sqlite3_bind_text(s, 1, r.idUser.data(), static_cast<int>(r.idUser.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, r.name.data(), static_cast<int>(r.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, r.avatar.data(), static_cast<int>(r.avatar.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 4, r.score);
    sqlite3_bind_text(s, 5, r.country.data(), static_cast<int>(r.country.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 6, r.win);
    sqlite3_bind_int(s, 7, r.lose);
    sqlite3_bind_int(s, 8, r.fail);
    int rc;
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        rc = sqlite3_step(s);
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) std::fprintf(stderr, "[scores] sqlite: post failed: %s\n", sqlite3_errmsg(c->db));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    pool_->Give(std::move(c));
    return ok;
}

bool SqliteScoreStore::Query(int which, const std::string* country, int limit, std::vector<BoardRow>& rows) {
    rows.clear();
    auto c = pool_->Take();
    if (!c) return false;
    sqlite3_stmt* s = c->lists[which];
    sqlite3_bind_int(s, 1, limit);
    if (country)
        sqlite3_bind_text(s, 2, country->data(), static_cast<int>(country->size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        BoardRow row;
        row.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        row.avatar = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        row.value = sqlite3_column_int64(s, 2);
        rows.push_back(std::move(row));
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) std::fprintf(stderr, "[scores] sqlite: list failed: %s\n", sqlite3_errmsg(c->db));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    pool_->Give(std::move(c));
    return ok;
}

bool SqliteScoreStore::TopWorld(int limit, std::vector<BoardRow>& rows) {
    return Query(0, nullptr, limit, rows);
}

bool SqliteScoreStore::TopCountry(const std::string& country, int limit, std::vector<BoardRow>& rows) {
    return Query(1, &country, limit, rows);
}

bool SqliteScoreStore::TopOnline(int limit, std::vector<BoardRow>& rows) {
    return Query(2, nullptr, limit, rows);
}

}  // namespace zvs
