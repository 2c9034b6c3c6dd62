/*
 * Keeps the player lists and the social network in one SQLite file, used by many threads through a
 * pool of connections with ready-made statements. A call takes a connection, binds its values,
 * steps the statement, then resets it and gives the connection back; the social methods do this
 * through Run and turn its Outcome into their own answer. Readers run side by side, while writers
 * in this process queue on writeMutex_. CreateSchema has to succeed first: it makes the tables
 * that the statements are prepared against and starts the thread that copies the write-ahead log
 * back into the file.
 */
#include "SqliteScoreStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sqlite3.h>

namespace zvs {

namespace {

// Each statement says IF NOT EXISTS, so running the whole text on an existing file leaves its data
// alone; it also means that a changed column list here does not alter a table that is already
// there. The UNIQUE and PRIMARY KEY rules do real work: Run reports their violation as a clash.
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
    "CREATE INDEX IF NOT EXISTS players_by_wins ON players(win DESC, lose, id) WHERE win + lose + fail > 0;"
    // The social network: accounts, their invite codes, friendships (one row each way; the code owner's
    // row is unreported until TakeAccepted tells it) and the score board.
    "CREATE TABLE IF NOT EXISTS social_accounts ("
    " id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " token_hash TEXT NOT NULL UNIQUE,"
    " picture BLOB NOT NULL,"
    " created INTEGER NOT NULL DEFAULT (strftime('%s', 'now')));"
    "CREATE TABLE IF NOT EXISTS social_invites ("
    " account TEXT PRIMARY KEY REFERENCES social_accounts(id),"
    " code TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS social_friends ("
    " account TEXT NOT NULL REFERENCES social_accounts(id),"
    " friend TEXT NOT NULL REFERENCES social_accounts(id),"
    " unreported INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY(account, friend));"
    "CREATE INDEX IF NOT EXISTS social_friends_unreported ON social_friends(account) WHERE unreported = 1;"
    "CREATE TABLE IF NOT EXISTS social_scores ("
    " account TEXT PRIMARY KEY REFERENCES social_accounts(id),"
    " score INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS social_scores_by_score ON social_scores(score DESC, account);";

// The social statements, in the order of SocialStatement.
const char* const kSocial[] = {
    "INSERT INTO social_accounts(id, name, token_hash, picture) VALUES(?1, ?2, ?3, ?4)",
    "SELECT id, name FROM social_accounts WHERE token_hash = ?1",
    "SELECT picture FROM social_accounts WHERE id = ?1",
    "SELECT 1 FROM social_friends WHERE account = ?1 AND friend = ?2",
    "SELECT a.id, a.name, s.score FROM social_scores s JOIN social_accounts a ON a.id = s.account"
    " WHERE s.account = ?1 LIMIT ?2",
    "SELECT a.id, a.name, s.score FROM social_scores s JOIN social_accounts a ON a.id = s.account"
    " WHERE s.account = ?1 OR s.account IN (SELECT friend FROM social_friends WHERE account = ?1)"
    " ORDER BY s.score DESC, a.id LIMIT ?2",
    "INSERT INTO social_scores(account, score) VALUES(?1, ?2)"
    " ON CONFLICT(account) DO UPDATE SET score = excluded.score",
    "SELECT code FROM social_invites WHERE account = ?1",
    "INSERT INTO social_invites(account, code) VALUES(?1, ?2) ON CONFLICT(account) DO NOTHING",
    "SELECT a.id, a.name FROM social_invites i JOIN social_accounts a ON a.id = i.account WHERE i.code = ?1",
    "INSERT INTO social_friends(account, friend, unreported) VALUES(?1, ?2, 1), (?2, ?1, 0)"
    " ON CONFLICT DO NOTHING",
    "UPDATE social_friends SET unreported = 0 WHERE account = ?1 AND unreported = 1 RETURNING friend",
};
// Run uses the enum value as an index into the prepared statements, so a statement added or moved
// in kSocial needs the same change in the enum.
constexpr int kSocialCount = static_cast<int>(sizeof kSocial / sizeof kSocial[0]);

// A repeated post merges with the stored row: the score keeps the higher value, the three counters
// are added up, and the name, avatar and country are replaced. A row with score 500 and win 3 that
// gets a post of score 400 and win 1 ends with score 500 and win 4.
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

// One pooled connection and the statements prepared on it. It owns them all; a statement belongs
// to its connection and cannot be run on another.
struct SqliteScoreStore::Conn {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* lists[3] = {};
    sqlite3_stmt* social[kSocialCount] = {};
    ~Conn() {
        // The statements go before the connection, since sqlite3_close refuses to close while some
        // are still open. Finalizing a null pointer does nothing, so a Conn whose Prepare stopped
        // halfway is cleaned up the same way.
        sqlite3_finalize(upsert);
        for (auto* s : lists) sqlite3_finalize(s);
        for (auto* s : social) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    // Preparing checks the table and column names, so it fails on a file without the schema. On
    // false, the statements made so far stay in their members for the destructor.
    bool Prepare() {
        if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK)
            return false;
        for (int i = 0; i < 3; ++i)
            if (sqlite3_prepare_v3(db, kLists[i], -1, SQLITE_PREPARE_PERSISTENT, &lists[i], nullptr) !=
                SQLITE_OK)
                return false;
        for (int i = 0; i < kSocialCount; ++i)
            if (sqlite3_prepare_v3(db, kSocial[i], -1, SQLITE_PREPARE_PERSISTENT, &social[i], nullptr) !=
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
        // SQLite can hand back a connection even when opening fails; its message has to be copied
        // before the close, and the close is still needed.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 10000);
    // WAL keeps readers off the writer's back; NORMAL sync keeps every committed post through a killed
    // process (the WAL is written before the commit returns), only a power cut may lose the last ones.
    char* msg = nullptr;
    // With wal_autocheckpoint=0 a commit does not stop to copy the log back; the Checkpoints
    // thread takes over that work.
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
    // The pool calls this to make a connection. A null result stands for failure, and a half-built
    // Conn is released by its own destructor on the way out.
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
        // The flag is set under the mutex that the thread holds between testing it and starting to
        // wait, so the wake-up cannot slip in between the two.
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
}

// Body of the checkpointer thread. It uses a connection of its own, outside the pool, and holds
// stopMutex_ only while testing the flag or waiting, not during the periodic copying.
void SqliteScoreStore::Checkpoints() {
    std::string error;
    sqlite3* db = OpenDb(path_, error);
    if (!db) {
        std::fprintf(stderr, "[scores] sqlite: no checkpoints: %s\n", error.c_str());
        return;
    }
    std::unique_lock<std::mutex> lock(stopMutex_);
    while (!stopping_) {
        // Stopping cuts the wait short. An early wake-up for no reason is harmless, as it only
        // brings the next copy forward.
        stopSignal_.wait_for(lock, std::chrono::milliseconds(200));
        lock.unlock();
        // Passive: copies what it can without holding up readers or the writer. Under steady writes the
        // log never empties that way, so once it is long the writers pause for a short final copy that
        // starts it again from the beginning (most of it is in the file by then).
        int logFrames = 0, copied = 0;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (logFrames > kRestartFrames) {
            // Holding the writers' mutex keeps this store's posts from adding to the log while the
            // restart waits for the readers still using it.
            std::lock_guard<std::mutex> writers(writeMutex_);
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        }
        lock.lock();
    }
    // The last act before the thread ends: copies what is left and cuts the log file to zero
    // length if no other connection stands in the way.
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
    // The thread starts only once the schema is in place, and the joinable test keeps a second
    // call from assigning over a running thread, which would end the process.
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
        // Binding is done before the lock is taken, so writers hold it only for the step. No
        // transaction is open around the statement, so the step also commits it.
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

// Runs the list at index which. The limit is ?1 in each list and the country is ?2 in the second
// one only, so country must be null for the others. On false, rows may hold the entries read
// before the error.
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
        // The text belongs to SQLite and lasts only until the next step, so it is copied here. The
        // columns are declared NOT NULL, which is why no null test is made.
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

// Runs one social statement to its end. The params are bound in order as ?1, ?2 and so on, so
// their order at the call has to match the SQL. With rows given, each column arrives as a string
// of bytes, numbers as decimal text; without it, returned rows are skipped. No row at all is still
// ok: telling that as missing is up to the caller.
SqliteScoreStore::Outcome SqliteScoreStore::Run(Social which, std::initializer_list<Param> params,
                                                Rows* rows) {
    if (rows) rows->clear();
    auto c = pool_->Take();
    if (!c) return {SocialResult::failed, 0};
    sqlite3_stmt* s = c->social[static_cast<int>(which)];
    int at = 1;
    for (const Param& p : params) {
        if (const auto* i = std::get_if<int64_t>(&p))
            sqlite3_bind_int64(s, at, *i);
        else if (const auto* t = std::get_if<std::string>(&p))
            sqlite3_bind_text(s, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else if (const auto* b = std::get_if<const std::vector<uint8_t>*>(&p))
            sqlite3_bind_blob(s, at, (*b)->data(), static_cast<int>((*b)->size()), SQLITE_TRANSIENT);
        ++at;
    }
    // Statements that change the file run under the writers' lock, RETURNING rows included.
    std::unique_lock<std::mutex> writer(writeMutex_, std::defer_lock);
    // SQLite itself tells whether the statement can write, so plain SELECTs skip the lock and a
    // new writing statement gets it without any list to maintain.
    if (!sqlite3_stmt_readonly(s)) writer.lock();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!rows) continue;
        std::vector<std::string> row;
        for (int col = 0; col < sqlite3_column_count(s); ++col) {
            const char* data = static_cast<const char*>(sqlite3_column_blob(s, col));
            // The explicit length keeps zero bytes, which a PNG contains. The blob has to be
            // fetched before its size, because fetching may convert the value, and an empty value
            // comes back as a null pointer.
            row.emplace_back(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
        }
        rows->push_back(std::move(row));
    }
    // The count means something only after a writing statement; after a SELECT it is still that of
    // an earlier write on this connection.
    int changes = sqlite3_changes(c->db);
    if (writer.owns_lock()) writer.unlock();
    Outcome out{SocialResult::ok, changes};
    // A broken UNIQUE or PRIMARY KEY rule is an expected answer, not an error, so it is not
    // logged.
    if (rc == SQLITE_CONSTRAINT) {
        out.result = SocialResult::clash;
    } else if (rc != SQLITE_DONE) {
        out.result = SocialResult::failed;
        std::fprintf(stderr, "[scores] sqlite: social statement %d failed: %s\n", static_cast<int>(which),
                     sqlite3_errmsg(c->db));
    }
    // The reset ends the statement's hold on the database, and clearing the bindings frees the
    // copied values; the next user of this connection finds the statement ready.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    pool_->Give(std::move(c));
    return out;
}

namespace {

// The entries of a score query's rows (id, name, score).
std::vector<SocialEntry> Entries(const std::vector<std::vector<std::string>>& rows) {
    std::vector<SocialEntry> out;
    for (const auto& r : rows) out.push_back({r[0], r[1], std::strtoll(r[2].c_str(), nullptr, 10)});
    return out;
}

}  // namespace

SocialResult SqliteScoreStore::CreateAccount(const SocialAccount& account, const std::string& tokenHash,
                                             const std::vector<uint8_t>& picture) {
    // The picture goes in as a pointer, so the parameter list does not copy it; it only has to
    // live until Run returns.
    return Run(Social::create, {account.id, account.name, tokenHash, &picture}).result;
}

SocialResult SqliteScoreStore::AccountByToken(const std::string& tokenHash, SocialAccount& account) {
    Rows rows;
    Outcome o = Run(Social::byToken, {tokenHash}, &rows);
    if (o.result != SocialResult::ok) return SocialResult::failed;
    if (rows.empty()) return SocialResult::missing;
    // token_hash is UNIQUE, so there is at most one row to read.
    account = {rows[0][0], rows[0][1]};
    return SocialResult::ok;
}

SocialResult SqliteScoreStore::AccountPicture(const std::string& id, std::vector<uint8_t>& png) {
    Rows rows;
    if (Run(Social::picture, {id}, &rows).result != SocialResult::ok) return SocialResult::failed;
    if (rows.empty()) return SocialResult::missing;
    png.assign(rows[0][0].begin(), rows[0][0].end());
    return SocialResult::ok;
}

SocialResult SqliteScoreStore::IsFriend(const std::string& id, const std::string& other) {
    Rows rows;
    if (Run(Social::isFriend, {id, other}, &rows).result != SocialResult::ok) return SocialResult::failed;
    return rows.empty() ? SocialResult::missing : SocialResult::ok;
}

// Both statements take the same two parameters, so only the choice between them depends on
// withFriends. The limit is widened to int64_t, the integer type that Run binds.
bool SqliteScoreStore::SocialScores(const std::string& id, bool withFriends, int limit,
                                    std::vector<SocialEntry>& entries) {
    Rows rows;
    bool ok = Run(withFriends ? Social::board : Social::ownScore, {id, int64_t{limit}}, &rows).result ==
              SocialResult::ok;
    // Filled even when the query failed, possibly with part of the rows, so the result has to be
    // tested before entries is used.
    entries = Entries(rows);
    return ok;
}

bool SqliteScoreStore::SetSocialScore(const std::string& id, int64_t score) {
    return Run(Social::setScore, {id, score}).result == SocialResult::ok;
}

SocialResult SqliteScoreStore::InviteCode(const std::string& id, const std::string& fresh,
                                          std::string& code) {
    Rows rows;
    if (Run(Social::inviteGet, {id}, &rows).result != SocialResult::ok) return SocialResult::failed;
    if (rows.empty()) {
        // An existing code for this account makes the insert do nothing and still report ok; only
        // a fresh code owned by another account gives a clash, which the caller can answer with a
        // new one.
        SocialResult added = Run(Social::inviteAdd, {id, fresh}).result;
        if (added != SocialResult::ok) return added;
        // Read back: a request of the same account may have stored its own fresh code first.
        if (Run(Social::inviteGet, {id}, &rows).result != SocialResult::ok || rows.empty())
            return SocialResult::failed;
    }
    code = rows[0][0];
    return SocialResult::ok;
}

SocialResult SqliteScoreStore::Befriend(const std::string& id, const std::string& code,
                                        SocialAccount& owner) {
    Rows rows;
    if (Run(Social::codeOwner, {code}, &rows).result != SocialResult::ok) return SocialResult::failed;
    if (rows.empty()) return SocialResult::missing;
    owner = {rows[0][0], rows[0][1]};
    if (owner.id == id) return SocialResult::clash;
    // Writes both directions in one statement, so a friendship is not left half made. The owner
    // comes first as ?1, which gives the owner's row unreported = 1 and the caller's row 0.
    Outcome o = Run(Social::befriend, {owner.id, id});
    if (o.result != SocialResult::ok) return o.result;
    // Two inserted rows mean a new friendship. For existing friends ON CONFLICT DO NOTHING inserts
    // none, the count is 0 and the answer is clash; owner has been filled in by then either way.
    return o.changes == 2 ? SocialResult::ok : SocialResult::clash;
}

bool SqliteScoreStore::TakeAccepted(const std::string& id, std::vector<std::string>& ids) {
    Rows rows;
    ids.clear();
    // Marking and reading happen in one UPDATE with RETURNING, so two calls at once cannot both
    // get the same friend. The rows are marked as told once the statement has run, whatever
    // becomes of the caller's answer.
    if (Run(Social::takeAccepted, {id}, &rows).result != SocialResult::ok) return false;
    for (auto& r : rows) ids.push_back(std::move(r[0]));
    return true;
}

}  // namespace zvs
