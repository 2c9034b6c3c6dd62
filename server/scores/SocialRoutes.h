#pragma once
// The social paths of the score service (server/scores/SOCIAL.md): accounts with a bearer token,
// pictures, friends by invite code and the game's social score board, answered in JSON from a
// SocialStore. Nothing is kept between requests; the token, the Authorization header and form values
// never reach the log.
#include <string>

namespace httplib {
class Server;
}

namespace zvs {

class SocialStore;

/// The handlers of the social paths.
class SocialRoutes {
  public:
    /// Routes answered from store (not owned; must outlive the server).
    explicit SocialRoutes(SocialStore& store) : store_(store) {}
    /// Adds the paths under prefix to server.
    void Add(httplib::Server& server, const std::string& prefix);
    /// The body of an error answer: {"error":{"message":message}}.
    static std::string ErrorBody(const std::string& message);

  private:
    SocialStore& store_;
};

}  // namespace zvs
