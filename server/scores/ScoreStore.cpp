/*
 * Picks the database backend from the form of the address and hands it over only once its schema
 * is in place.
 */
#include "ScoreStore.h"

#include "PostgresScoreStore.h"
#include "SqliteScoreStore.h"

namespace zvs {

std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& db, std::string& error) {
    if (db.empty()) {
        error = "no database given";
        return nullptr;
    }
    std::unique_ptr<ScoreStore> store;
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0)
        store = std::make_unique<PostgresScoreStore>(db);
    else
        store = std::make_unique<SqliteScoreStore>(db);
    // On failure the unique_ptr closes the half-opened store on return.
    if (!store->CreateSchema(error)) return nullptr;
    return store;
}

}  // namespace zvs
