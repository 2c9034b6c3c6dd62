#pragma once
// The score store in PostgreSQL (libpq): every worker borrows a connection with its statements
// prepared; nothing is kept in the service between requests, so any number of instances can share
// one database behind a load balancer.
#include <memory>
#include <string>
#include <vector>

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

    SocialResult CreateAccount(const SocialAccount& account, const std::string& tokenHash,
                               const std::vector<uint8_t>& picture) override;
    SocialResult AccountByToken(const std::string& tokenHash, SocialAccount& account) override;
    SocialResult AccountPicture(const std::string& id, std::vector<uint8_t>& png) override;
    SocialResult IsFriend(const std::string& id, const std::string& other) override;
    bool SocialScores(const std::string& id, bool withFriends, int limit,
                      std::vector<SocialEntry>& rows) override;
    bool SetSocialScore(const std::string& id, int64_t score) override;
    SocialResult InviteCode(const std::string& id, const std::string& fresh, std::string& code) override;
    SocialResult Befriend(const std::string& id, const std::string& code, SocialAccount& owner) override;
    bool TakeAccepted(const std::string& id, std::vector<std::string>& ids) override;

  private:
    struct Conn;
    using Rows = std::vector<std::vector<std::string>>;
    struct Outcome {
        SocialResult result;
        int changes;
    };
    // Runs one prepared social statement (reads: it changes nothing); the value at binaryParam goes as
    // bytes, binaryResult asks for the columns as bytes. Clash on a unique violation.
    Outcome Run(const char* statement, bool reads, const std::vector<std::string>& values,
                Rows* rows = nullptr, int binaryParam = -1, bool binaryResult = false);
    bool Query(const char* statement, const std::string* country, int limit, std::vector<BoardRow>& rows);
    bool QueryOnce(const char* statement, const std::string* country, int limit, std::vector<BoardRow>& rows,
                   bool& broken);
    std::string conninfo_;
    std::unique_ptr<ConnectionPool<Conn>> pool_;
};

}  // namespace zvs
