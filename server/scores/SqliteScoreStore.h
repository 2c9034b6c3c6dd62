#pragma once
// The score store in one SQLite file: WAL journal, a connection per busy worker, writers take turns on a
// lock of the service (SQLite's busy timeout only covers other processes). A post answered as stored is in
// the file even if the process is killed right after.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ConnectionPool.h"
#include "ScoreStore.h"

namespace zvs {

/// SQLite-backed store.
class SqliteScoreStore : public ScoreStore {
  public:
    /// A store on the file at path (created when missing).
    explicit SqliteScoreStore(std::string path);
    ~SqliteScoreStore() override;

    bool CreateSchema(std::string& error) override;
    bool Post(const PlayerRecord& record) override;
    bool TopWorld(int limit, std::vector<BoardRow>& rows) override;
    bool TopCountry(const std::string& country, int limit, std::vector<BoardRow>& rows) override;
    bool TopOnline(int limit, std::vector<BoardRow>& rows) override;
    std::string Kind() const override { return "sqlite"; }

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
    // The social statements, in the order they are prepared.
    enum class Social {
        create,
        byToken,
        picture,
        isFriend,
        ownScore,
        board,
        setScore,
        inviteGet,
        inviteAdd,
        codeOwner,
        befriend,
        takeAccepted
    };
    using Param = std::variant<int64_t, std::string, const std::vector<uint8_t>*>;
    using Rows = std::vector<std::vector<std::string>>;
    struct Outcome {
        SocialResult result;
        int changes;
    };
    // Runs one social statement with params bound in order; clash on a broken constraint.
    Outcome Run(Social which, std::initializer_list<Param> params, Rows* rows = nullptr);
    bool Query(int which, const std::string* country, int limit, std::vector<BoardRow>& rows);
    std::string path_;
    std::unique_ptr<ConnectionPool<Conn>> pool_;
    std::mutex writeMutex_;  // one writer at a time, instead of SQLite's sleeping retries
    // The WAL is copied back into the file by a thread of its own, so no post waits for that disk work.
    void Checkpoints();
    std::thread checkpointer_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

}  // namespace zvs
