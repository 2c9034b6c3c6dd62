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

  private:
    struct Conn;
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
