#include "PostgresScoreStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <libpq-fe.h>

namespace zvs {

namespace {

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
    "CREATE INDEX IF NOT EXISTS players_by_wins ON players(win DESC, lose, id) WHERE win + lose + fail > 0;";

struct Statement {
    const char* name;
    const char* sql;
    int params;
};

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
};

// Held while the schema is created, so instances starting together do not trip over each other.
const char* const kSchemaLock = "SELECT pg_advisory_lock(84700017)";
const char* const kSchemaUnlock = "SELECT pg_advisory_unlock(84700017)";

bool Exec(PGconn* c, const char* sql, std::string& error) {
    PGresult* r = PQexec(c, sql);
    ExecStatusType st = PQresultStatus(r);
    bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) error = PQerrorMessage(c);
    PQclear(r);
    return ok;
}

}  // namespace

struct PostgresScoreStore::Conn {
    PGconn* pg = nullptr;
    ~Conn() { PQfinish(pg); }
};

PostgresScoreStore::PostgresScoreStore(std::string conninfo) : conninfo_(std::move(conninfo)) {
    pool_ = std::make_unique<ConnectionPool<Conn>>([this]() -> std::unique_ptr<Conn> {
        auto c = std::make_unique<Conn>();
        c->pg = PQconnectdb(conninfo_.c_str());
        if (PQstatus(c->pg) != CONNECTION_OK) {
            std::fprintf(stderr, "[scores] postgresql: cannot connect: %s", PQerrorMessage(c->pg));
            return nullptr;
        }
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

PostgresScoreStore::~PostgresScoreStore() = default;

bool PostgresScoreStore::CreateSchema(std::string& error) {
    PGconn* c = PQconnectdb(conninfo_.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
        PQfinish(c);
        return false;
    }
    bool ok = Exec(c, kSchemaLock, error) && Exec(c, kSchema, error);
    std::string ignored;
    Exec(c, kSchemaUnlock, ignored);
    PQfinish(c);
    return ok;
}

bool PostgresScoreStore::Post(const PlayerRecord& r) {
    auto c = pool_->Take();
    if (!c) return false;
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
    if (PQstatus(c->pg) == CONNECTION_OK) pool_->Give(std::move(c));
    return ok;
}

bool PostgresScoreStore::Query(const char* statement, const std::string* country, int limit,
                               std::vector<BoardRow>& rows) {
    // A list changes nothing, so a connection found broken (the database restarted) is replaced and
    // the query asked once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool broken = false;
        if (QueryOnce(statement, country, limit, rows, broken)) return true;
        if (!broken) return false;
    }
    return false;
}

bool PostgresScoreStore::QueryOnce(const char* statement, const std::string* country, int limit,
                                   std::vector<BoardRow>& rows, bool& broken) {
    rows.clear();
    auto c = pool_->Take();
    if (!c) return false;
    std::string lim = std::to_string(limit);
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

}  // namespace zvs
