#pragma once
// The score web service: the game's form POSTs over HTTP/1.1 on a worker pool, answered from a
// ScoreStore. It keeps nothing between requests, so instances can run side by side on one database.
// Logs one line per request (address, method, path, status, size, outcome; never a form value, a query,
// a token or a header). The social network's paths live under /social (SocialRoutes).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DailyPool.h"
#include "ScoreStore.h"
#include "SocialRoutes.h"

namespace httplib {
class Server;
}

namespace zvs {

/// What a service instance is told at start.
struct ScoreServiceOptions {
    std::string host = "127.0.0.1";        ///< address to listen on
    int port = 8470;                       ///< port (0 = any free one)
    int threads = 0;                       ///< workers (0 = max(32, 4 x cores))
    size_t bodyLimit = 16 * 1024;          ///< largest request body, bytes
    size_t accountBodyLimit = 128 * 1024;  ///< largest account creation (it carries a picture), bytes
    std::string projectPage = "https://zorvane.example.org/";  ///< where the store link leads
    bool logRequests = true;                                   ///< one stderr line per request
    /// Pages of this origin may call the service ("" = none); "*" lets any page read the public lists
    /// but no page call the social paths, which carry the player's token.
    std::string allowOrigin = "*";
};

/// The HTTP side of the service.
class ScoreService {
  public:
    /// Text a request that did not go through gets (any answer but "Done" is a failure to the game).
    static constexpr const char* kFailure = "Error";

    /// A service over store (not owned; must outlive the service).
    ScoreService(ScoreStore& store, ScoreServiceOptions options);
    ~ScoreService();
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    /// Binds the address; returns the port bound, or -1 when it cannot.
    int Bind();
    /// Serves until Stop (blocks); false when serving failed.
    bool Run();
    /// Stops serving; safe from any thread.
    void Stop();
    /// Serves GetMissions.php and GetChallenge.php from pool (not owned; must outlive the service).
    void SetDailyPool(DailyPool* pool) { pool_ = pool; }
    /// Requests answered so far.
    uint64_t Served() const { return served_.load(); }

  private:
    void Routes();
    /// True when an answer on path carries the allowed origin.
    bool AnswersCors(const std::string& path) const;
    ScoreStore& store_;
    ScoreServiceOptions options_;
    std::unique_ptr<httplib::Server> server_;
    SocialRoutes social_;
    std::vector<uint8_t> icon_;
    DailyPool* pool_ = nullptr;
    std::atomic<uint64_t> served_{0};
};

/// Notes why the request this worker is answering failed, for its log line (never a value it carries).
void NoteRequestOutcome(const std::string& why);

/// The path prefix of the social network's paths.
inline constexpr const char* kSocialPrefix = "/social";

/// The body of a list answer: "name;avatar;value" rows joined by LF, or "null" when there are none.
std::string FormatBoard(const std::vector<BoardRow>& rows);

}  // namespace zvs
