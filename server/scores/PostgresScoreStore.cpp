/*
 * Keeps the score boards and the social accounts, invites, friendships and scores in PostgreSQL
 * tables through libpq. The pool's factory opens a connection and prepares the whole statement
 * table on it, so the tables must exist first; CreateSchema therefore works on a connection of its
 * own. Score lists go through Query and QueryOnce and social calls through Run; both ask a read a
 * second time after a broken connection, while writes are sent once. A borrowed connection goes
 * back to the pool only if it still reports itself healthy; otherwise dropping its owner closes
 * it.
 */
#include "PostgresScoreStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <libpq-fe.h>

namespace zvs {

namespace {

// Each command is IF NOT EXISTS, so a second run leaves existing tables and rows as they are; for
// the same reason a column edited here does not reach a table that already exists. PQexec runs the
// whole string as one implicit transaction, so a failing command undoes the ones before it. The
// WHERE of players_by_wins has to keep matching the filter of the online query for that query to
// use the index.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    " id BIGSERIAL PRIMARY KEY,"
    " id_user TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " avatar TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " country TEXT NOT NULL,"
    " win BIGINT NOT NULL DEFAULT 0,"
    " lose BIGINT NOT NULL DEFAULT 0,"
    " fail BIGINT NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS players_by_score ON players(score DESC, id);"
    "CREATE INDEX IF NOT EXISTS players_by_country ON players(country, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS players_by_wins ON players(win DESC, lose, id) WHERE win + lose + fail > 0;"
    // The social network: accounts, their invite codes, friendships (one row each way; the code owner's
    // row is unreported until TakeAccepted tells it) and the score board.
    "CREATE TABLE IF NOT EXISTS social_accounts ("
    " id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " token_hash TEXT NOT NULL UNIQUE,"
    " picture BYTEA NOT NULL,"
    " created TIMESTAMPTZ NOT NULL DEFAULT now());"
    "CREATE TABLE IF NOT EXISTS social_invites ("
    " account TEXT PRIMARY KEY REFERENCES social_accounts(id),"
    " code TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS social_friends ("
    " account TEXT NOT NULL REFERENCES social_accounts(id),"
    " friend TEXT NOT NULL REFERENCES social_accounts(id),"
    " unreported BOOLEAN NOT NULL DEFAULT FALSE,"
    " PRIMARY KEY(account, friend));"
    "CREATE INDEX IF NOT EXISTS social_friends_unreported ON social_friends(account) WHERE unreported;"
    "CREATE TABLE IF NOT EXISTS social_scores ("
    " account TEXT PRIMARY KEY REFERENCES social_accounts(id),"
    " score BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS social_scores_by_score ON social_scores(score DESC, account);";

// Callers run a statement by its name, so the order and number of their values must follow $1, $2
// and so on in sql.
struct Statement {
    const char* name;
    const char* sql;
    int params;
};

// The upsert keeps the best score but adds up the online results: a stored score of 900 with 2
// wins, posted 700 with 1 win, becomes 900 with 3 wins. In s_invite_add the conflict target is
// account alone, so a code held by another account still raises a unique violation. s_befriend
// skips rows that already exist, which Befriend sees in the row count.
const Statement kStatements[] = {
    {"upsert",
     "INSERT INTO players(id_user, name, avatar, score, country, win, lose, fail)"
     " VALUES($1, $2, $3, $4::bigint, $5, $6::bigint, $7::bigint, $8::bigint)"
     " ON CONFLICT(id_user) DO UPDATE SET name = EXCLUDED.name, avatar = EXCLUDED.avatar,"
     " score = GREATEST(players.score, EXCLUDED.score), country = EXCLUDED.country,"
     " win = players.win + EXCLUDED.win, lose = players.lose + EXCLUDED.lose,"
     " fail = players.fail + EXCLUDED.fail",
     8},
    {"world", "SELECT name, avatar, score FROM players ORDER BY score DESC, id LIMIT $1::int", 1},
    {"country",
     "SELECT name, avatar, score FROM players WHERE country = $2 ORDER BY score DESC, id LIMIT $1::int", 2},
    {"online",
     "SELECT name, avatar, win FROM players WHERE win + lose + fail > 0 ORDER BY win DESC, lose, id LIMIT "
     "$1::int",
     1},
    {"s_create", "INSERT INTO social_accounts(id, name, token_hash, picture) VALUES($1, $2, $3, $4::bytea)",
     4},
    {"s_by_token", "SELECT id, name FROM social_accounts WHERE token_hash = $1", 1},
    {"s_picture", "SELECT picture FROM social_accounts WHERE id = $1", 1},
    {"s_is_friend", "SELECT 1 FROM social_friends WHERE account = $1 AND friend = $2", 2},
    {"s_own_score",
     "SELECT a.id, a.name, s.score FROM social_scores s JOIN social_accounts a ON a.id = s.account"
     " WHERE s.account = $1 LIMIT $2::int",
     2},
    {"s_board",
     "SELECT a.id, a.name, s.score FROM social_scores s JOIN social_accounts a ON a.id = s.account"
     " WHERE s.account = $1 OR s.account IN (SELECT friend FROM social_friends WHERE account = $1)"
     " ORDER BY s.score DESC, a.id LIMIT $2::int",
     2},
    {"s_set_score",
     "INSERT INTO social_scores(account, score) VALUES($1, $2::bigint)"
     " ON CONFLICT(account) DO UPDATE SET score = EXCLUDED.score",
     2},
    {"s_invite_get", "SELECT code FROM social_invites WHERE account = $1", 1},
    {"s_invite_add",
     "INSERT INTO social_invites(account, code) VALUES($1, $2) ON CONFLICT(account) DO NOTHING", 2},
    {"s_code_owner",
     "SELECT a.id, a.name FROM social_invites i JOIN social_accounts a ON a.id = i.account WHERE i.code = $1",
     1},
    {"s_befriend",
     "INSERT INTO social_friends(account, friend, unreported) VALUES($1, $2, TRUE), ($2, $1, FALSE)"
     " ON CONFLICT DO NOTHING",
     2},
    {"s_take_accepted",
     "UPDATE social_friends SET unreported = FALSE WHERE account = $1 AND unreported RETURNING friend", 1},
};

// The unique_violation state: a clash with a stored row.
const char* const kUniqueViolation = "23505";

// Held while the schema is created, so instances starting together do not trip over each other.
const char* const kSchemaLock = "SELECT pg_advisory_lock(84700017)";
// Must carry the same key as kSchemaLock. The lock belongs to the session, so closing the
// connection releases it too.
const char* const kSchemaUnlock = "SELECT pg_advisory_unlock(84700017)";

// Runs SQL without parameters, which may hold several commands; the status is that of the last one
// run, or of the one that failed. error is left untouched on success.
bool Exec(PGconn* c, const char* sql, std::string& error) {
    PGresult* r = PQexec(c, sql);
    ExecStatusType st = PQresultStatus(r);
    bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) error = PQerrorMessage(c);
    PQclear(r);
    return ok;
}

}  // namespace

// Owns one libpq connection, so an early return or a dropped unique_ptr closes it; PQfinish
// accepts null.
struct PostgresScoreStore::Conn {
    PGconn* pg = nullptr;
    ~Conn() { PQfinish(pg); }
};

PostgresScoreStore::PostgresScoreStore(std::string conninfo) : conninfo_(std::move(conninfo)) {
    // The factory reads conninfo_ through this; conninfo_ is declared before pool_ and so outlives
    // it. A failed connect or prepare yields null, and the methods that call Take check for null
    // before use.
    pool_ = std::make_unique<ConnectionPool<Conn>>([this]() -> std::unique_ptr<Conn> {
        auto c = std::make_unique<Conn>();
        c->pg = PQconnectdb(conninfo_.c_str());
        if (PQstatus(c->pg) != CONNECTION_OK) {
            std::fprintf(stderr, "[scores] postgresql: cannot connect: %s", PQerrorMessage(c->pg));
            return nullptr;
        }
        // Prepared statements belong to one session, so each new connection needs the full set.
        // One failure discards the connection, since a later call by that name would fail on it.
        for (const auto& s : kStatements) {
            PGresult* r = PQprepare(c->pg, s.name, s.sql, s.params, nullptr);
            bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok) {
                std::fprintf(stderr, "[scores] postgresql: cannot prepare %s: %s", s.name,
                             PQerrorMessage(c->pg));
                return nullptr;
            }
        }
        return c;
    });
}

// Defaulted here, where Conn is complete, because destroying pool_ needs the full type.
PostgresScoreStore::~PostgresScoreStore() = default;

bool PostgresScoreStore::CreateSchema(std::string& error) {
    PGconn* c = PQconnectdb(conninfo_.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
        PQfinish(c);
        return false;
    }
    // The lock waits for another instance to finish, after which the IF NOT EXISTS commands find
    // its tables. Without the lock the schema is not attempted.
    bool ok = Exec(c, kSchemaLock, error) && Exec(c, kSchema, error);
    // The unlock runs even after a failure, and its own message goes to a separate string so that
    // it cannot overwrite the reason in error.
    std::string ignored;
    Exec(c, kSchemaUnlock, ignored);
    PQfinish(c);
    return ok;
}

bool PostgresScoreStore::Post(const PlayerRecord& r) {
    auto c = pool_->Take();
    if (!c) return false;
    // The numbers live in named strings because values holds bare pointers, which must stay valid
    // until the statement has run.
    std::string score = std::to_string(r.score), win = std::to_string(r.win), lose = std::to_string(r.lose),
                fail = std::to_string(r.fail);
    const char* values[8] = {r.idUser.c_str(),  r.name.c_str(), r.avatar.c_str(), score.c_str(),
                             r.country.c_str(), win.c_str(),    lose.c_str(),     fail.c_str()};
    // Not retried: on a broken connection the outcome is unknown, and a second try could add the same
    // online results twice. The game posts again later.
    PGresult* res = PQexecPrepared(c->pg, "upsert", 8, values, nullptr, nullptr, 0);
    bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok) std::fprintf(stderr, "[scores] postgresql: post failed: %s", PQerrorMessage(c->pg));
    PQclear(res);
    // A broken connection is not given back; c closes it when the function returns.
    if (PQstatus(c->pg) == CONNECTION_OK) pool_->Give(std::move(c));
    return ok;
}

bool PostgresScoreStore::Query(const char* statement, const std::string* country, int limit,
                               std::vector<BoardRow>& rows) {
    // A list changes nothing, so a connection found broken (the database restarted) is replaced and
    // the query asked once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Stays false when Take yields no connection, so that case ends without a second try.
        bool broken = false;
        if (QueryOnce(statement, country, limit, rows, broken)) return true;
        if (!broken) return false;
    }
    return false;
}

// Fills rows from three columns; the third is the score, or the number of wins for the online
// list. rows is emptied first, so it holds nothing after a failure.
bool PostgresScoreStore::QueryOnce(const char* statement, const std::string* country, int limit,
                                   std::vector<BoardRow>& rows, bool& broken) {
    rows.clear();
    auto c = pool_->Take();
    if (!c) return false;
    std::string lim = std::to_string(limit);
    // The limit is $1 in each list statement, and the country, when given, is $2.
    const char* values[2] = {lim.c_str(), country ? country->c_str() : nullptr};
    PGresult* res = PQexecPrepared(c->pg, statement, country ? 2 : 1, values, nullptr, nullptr, 0);
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    if (ok) {
        int n = PQntuples(res);
        rows.reserve(n);
        for (int i = 0; i < n; ++i)
            rows.push_back({PQgetvalue(res, i, 0), PQgetvalue(res, i, 1),
                            std::strtoll(PQgetvalue(res, i, 2), nullptr, 10)});
    } else {
        std::fprintf(stderr, "[scores] postgresql: list failed: %s", PQerrorMessage(c->pg));
    }
    PQclear(res);
    // Tells a lost connection from a plain SQL error: the error leaves the connection usable, and
    // asking again would not help.
    broken = PQstatus(c->pg) != CONNECTION_OK;
    if (!broken) pool_->Give(std::move(c));
    return ok;
}

bool PostgresScoreStore::TopWorld(int limit, std::vector<BoardRow>& rows) {
    return Query("world", nullptr, limit, rows);
}

bool PostgresScoreStore::TopCountry(const std::string& country, int limit, std::vector<BoardRow>& rows) {
    return Query("country", &country, limit, rows);
}

bool PostgresScoreStore::TopOnline(int limit, std::vector<BoardRow>& rows) {
    return Query("online", nullptr, limit, rows);
}

PostgresScoreStore::Outcome PostgresScoreStore::Run(const char* statement, bool reads,
                                                    const std::vector<std::string>& values, Rows* rows,
                                                    int binaryParam, bool binaryResult) {
    // A statement that changes nothing is asked again on a fresh connection after a broken one (the
    // database restarted); one that changes may have been done, so it is not.
    Outcome out{SocialResult::failed, 0};
    // Reads get two attempts and writes one. rows is emptied at the start of each, so a second
    // attempt does not add to the first.
    for (int attempt = 0; attempt < (reads ? 2 : 1); ++attempt) {
        if (rows) rows->clear();
        auto c = pool_->Take();
        if (!c) return out;
        std::vector<const char*> params;
        std::vector<int> lengths, formats;
        // The pointers lead into values, which outlives the call. libpq ignores the length of a
        // text value and reads up to its terminating zero, so data that can contain zero bytes has
        // to go as the binary parameter.
        for (size_t i = 0; i < values.size(); ++i) {
            params.push_back(values[i].data());
            lengths.push_back(static_cast<int>(values[i].size()));
            formats.push_back(static_cast<int>(i) == binaryParam ? 1 : 0);
        }
        PGresult* res = PQexecPrepared(c->pg, statement, static_cast<int>(values.size()), params.data(),
                                       lengths.data(), formats.data(), binaryResult ? 1 : 0);
        ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            // PQcmdTuples gives the row count as text, empty for a command that has none, which
            // atoi turns into 0. Befriend relies on this count.
            out = {SocialResult::ok, std::atoi(PQcmdTuples(res))};
            if (rows && st == PGRES_TUPLES_OK)
                for (int r = 0; r < PQntuples(res); ++r) {
                    // Built with the length from the result because a binary column may contain
                    // zero bytes.
                    std::vector<std::string> row;
                    for (int col = 0; col < PQnfields(res); ++col)
                        row.emplace_back(PQgetvalue(res, r, col),
                                         static_cast<size_t>(PQgetlength(res, r, col)));
                    rows->push_back(std::move(row));
                }
        } else {
            // The state is null when the error arose in libpq itself, such as a lost connection,
            // so it is tested before the comparison.
            const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
            if (state && std::string_view(state) == kUniqueViolation) {
                out.result = SocialResult::clash;
            } else {
                out.result = SocialResult::failed;
                std::fprintf(stderr, "[scores] postgresql: %s failed: %s", statement, PQerrorMessage(c->pg));
            }
        }
        PQclear(res);
        bool broken = PQstatus(c->pg) != CONNECTION_OK;
        if (!broken) pool_->Give(std::move(c));
        // Success and clash are final, and so is a failure on a healthy connection; a failure on a
        // broken one goes round again if an attempt is left.
        if (out.result != SocialResult::failed || !broken) break;
    }
    return out;
}

namespace {

// Expects id, name and score in that order, as s_board and s_own_score select them.
std::vector<SocialEntry> Entries(const std::vector<std::vector<std::string>>& rows) {
    std::vector<SocialEntry> out;
    for (const auto& r : rows) out.push_back({r[0], r[1], std::strtoll(r[2].c_str(), nullptr, 10)});
    return out;
}

}  // namespace

// A clash means that the id or the token hash is already stored.
SocialResult PostgresScoreStore::CreateAccount(const SocialAccount& account, const std::string& tokenHash,
                                               const std::vector<uint8_t>& picture) {
    // The bytes travel in a string to fit Run's value list. Index 3 is $4, sent as binary so that
    // zero bytes survive.
    std::string png(picture.begin(), picture.end());
    return Run("s_create", false, {account.id, account.name, tokenHash, png}, nullptr, 3).result;
}

// Missing means the query worked but no account has this hash; account is then left unchanged, as
// it is on failure.
SocialResult PostgresScoreStore::AccountByToken(const std::string& tokenHash, SocialAccount& account) {
    Rows rows;
    if (Run("s_by_token", true, {tokenHash}, &rows).result != SocialResult::ok) return SocialResult::failed;
    if (rows.empty()) return SocialResult::missing;
    account = {rows[0][0], rows[0][1]};
    return SocialResult::ok;
}

SocialResult PostgresScoreStore::AccountPicture(const std::string& id, std::vector<uint8_t>& png) {
    Rows rows;
    // The -1 means no binary parameter. The binary result delivers the raw picture bytes, where a
    // text result would deliver bytea's escaped text form.
    if (Run("s_picture", true, {id}, &rows, -1, true).result != SocialResult::ok) return SocialResult::failed;
    if (rows.empty()) return SocialResult::missing;
    png.assign(rows[0][0].begin(), rows[0][0].end());
    return SocialResult::ok;
}

SocialResult PostgresScoreStore::IsFriend(const std::string& id, const std::string& other) {
    Rows rows;
    if (Run("s_is_friend", true, {id, other}, &rows).result != SocialResult::ok) return SocialResult::failed;
    // The statement selects a constant, so the presence of a row is the whole answer.
    return rows.empty() ? SocialResult::missing : SocialResult::ok;
}

bool PostgresScoreStore::SocialScores(const std::string& id, bool withFriends, int limit,
                                      std::vector<SocialEntry>& entries) {
    Rows rows;
    // Both statements take the account as $1 and the limit as $2, so the same values serve either.
    // After a failure rows is empty, and entries ends up empty too.
    bool ok = Run(withFriends ? "s_board" : "s_own_score", true, {id, std::to_string(limit)}, &rows).result ==
              SocialResult::ok;
    entries = Entries(rows);
    return ok;
}

// Replaces the stored score even with a lower one, unlike the upsert behind Post.
bool PostgresScoreStore::SetSocialScore(const std::string& id, int64_t score) {
    return Run("s_set_score", false, {id, std::to_string(score)}).result == SocialResult::ok;
}

// Returns the code already stored for the account, or stores fresh when there is none. A clash
// means fresh is another account's code; code is then left unchanged.
SocialResult PostgresScoreStore::InviteCode(const std::string& id, const std::string& fresh,
                                            std::string& code) {
    Rows rows;
    if (Run("s_invite_get", true, {id}, &rows).result != SocialResult::ok) return SocialResult::failed;
    if (rows.empty()) {
        // Adding no row because the account got a code meanwhile also counts as ok, which is why
        // the code is read again below.
        SocialResult added = Run("s_invite_add", false, {id, fresh}).result;
        if (added != SocialResult::ok) return added;
        // Read back: a request of the same account may have stored its own fresh code first.
        if (Run("s_invite_get", true, {id}, &rows).result != SocialResult::ok || rows.empty())
            return SocialResult::failed;
    }
    code = rows[0][0];
    return SocialResult::ok;
}

SocialResult PostgresScoreStore::Befriend(const std::string& id, const std::string& code,
                                          SocialAccount& owner) {
    Rows rows;
    if (Run("s_code_owner", true, {code}, &rows).result != SocialResult::ok) return SocialResult::failed;
    if (rows.empty()) return SocialResult::missing;
    owner = {rows[0][0], rows[0][1]};
    // Using one's own code is a clash, checked before the insert. owner has been filled in by
    // then.
    if (owner.id == id) return SocialResult::clash;
    // The code's owner goes first: $1 gets the row marked unreported, which TakeAccepted later
    // delivers to that owner.
    Outcome o = Run("s_befriend", false, {owner.id, id});
    if (o.result != SocialResult::ok) return o.result;
    // A new friendship adds two rows, one each way. A repeated one adds 0, so it is reported as a
    // clash.
    return o.changes == 2 ? SocialResult::ok : SocialResult::clash;
}

bool PostgresScoreStore::TakeAccepted(const std::string& id, std::vector<std::string>& ids) {
    Rows rows;
    ids.clear();
    // The UPDATE clears the marks and returns the friends in one step, so two calls at once do not
    // both get the same friend. It counts as a write and is not repeated after a broken
    // connection.
    if (Run("s_take_accepted", false, {id}, &rows).result != SocialResult::ok) return false;
    for (auto& r : rows) ids.push_back(std::move(r[0]));
    return true;
}

}  // namespace zvs
