#pragma once
// The score store in PostgreSQL (libpq): every worker borrows a connection with its statements
// prepared; nothing is kept in the service between requests, so any number of instances can share
// one database behind a load balancer.
#include <memory>
#include <string>

#include "ConnectionPool.h"
#include "ScoreStore.h"

namespace zvs {

/// PostgreSQL-backed store.
class PostgresScoreStore : public ScoreStore {
  public:
    /// A store on the database at conninfo (a postgresql:// address).
    explicit PostgresScoreStore(std::string conninfo);
    ~PostgresScoreStore() override;

    bool CreateSchema(std::string& error) override;
    bool Post(const PlayerRecord& record) override;
    bool TopWorld(int limit, std::vector<BoardRow>& rows) override;
    bool TopCountry(const std::string& country, int limit, std::vector<BoardRow>& rows) override;
    bool TopOnline(int limit, std::vector<BoardRow>& rows) override;
    std::string Kind() const override { return "postgresql"; }

  private:
    struct Conn;
    bool Query(const char* statement, const std::string* country, int limit, std::vector<BoardRow>& rows);
    bool QueryOnce(const char* statement, const std::string* country, int limit, std::vector<BoardRow>& rows,
                   bool& broken);
    std::string conninfo_;
    std::unique_ptr<ConnectionPool<Conn>> pool_;
};

}  // namespace zvs
