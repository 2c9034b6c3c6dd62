#pragma once
// Storage of the players' records behind the score service: one row per device, ranked three ways;
// the social accounts live beside them (SocialStore.h).
// SQLite (one file, WAL) by default, PostgreSQL when several service instances share one database.
// Every method is safe to call from any worker thread at once; a store keeps a pool of connections.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SocialStore.h"

namespace zvs {

/// One post of a player's record, already checked and cleaned.
struct PlayerRecord {
    std::string idUser;   ///< the device identifier; never shown
    std::string name;     ///< display name
    std::string avatar;   ///< "Null" or an http(s) address
    int64_t score = 0;    ///< best score; the stored one only grows
    std::string country;  ///< country code, upper case ("NULL" when unknown)
    int win = 0;          ///< online wins to add
    int lose = 0;         ///< online losses to add
    int fail = 0;         ///< broken-off online matches to add
};

/// One row of a top list.
struct BoardRow {
    std::string name;    ///< display name
    std::string avatar;  ///< avatar address or "Null"
    int64_t value = 0;   ///< the score (world, country) or the wins (online)
};

/// The storage contract: the players' records and the social network's tables, in one database.
class ScoreStore : public SocialStore {
  public:
    ~ScoreStore() override = default;
    /// Creates the tables and indexes when they are missing; false (with error) when the store fails.
    virtual bool CreateSchema(std::string& error) = 0;
    /// Inserts or merges a record: score = max, win/lose/fail added. False when it was not stored.
    virtual bool Post(const PlayerRecord& record) = 0;
    /// Best scores worldwide, highest first; false on a store failure.
    virtual bool TopWorld(int limit, std::vector<BoardRow>& rows) = 0;
    /// Best scores of one country (upper-case code), highest first.
    virtual bool TopCountry(const std::string& country, int limit, std::vector<BoardRow>& rows) = 0;
    /// Online players by wins, fewer losses first on a tie.
    virtual bool TopOnline(int limit, std::vector<BoardRow>& rows) = 0;
    /// "sqlite" or "postgresql", for the log.
    virtual std::string Kind() const = 0;
};

/// Opens the store named by db: a postgresql:// or postgres:// address, otherwise a SQLite file path.
/// Returns nullptr (with error) when it cannot be opened.
std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& db, std::string& error);

}  // namespace zvs
