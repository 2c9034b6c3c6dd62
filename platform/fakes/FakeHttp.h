#pragma once
// An HTTP client for tests: requests are recorded, and each is answered at the next Poll from the
// first canned reply whose address prefix matches (or with an error when none does). Main thread only.
#include <string>
#include <vector>

#include "http.h"

namespace zv {

/// HTTP client with canned replies.
class FakeHttp : public Http {
  public:
    /// One canned reply.
    struct Reply {
        std::string urlPrefix;  ///< matches requests whose address starts with it
        std::string body;       ///< body returned
        std::string error;      ///< non-empty: the request fails with it
        long statusCode = 200;  ///< status returned
        int polls = 1;          ///< Polls until the reply arrives
    };
    /// A recorded request.
    struct Sent {
        std::string url;     ///< address
        bool post = false;   ///< POST (else GET)
        HttpForm form;       ///< form fields of a POST
        std::string bearer;  ///< the access token of an authorised request, "" for none
    };

    /// Replies, tried in order; a reply is reused for every matching request.
    std::vector<Reply> replies;
    /// Every request made, in order.
    std::vector<Sent> sent;

    /// Adds a reply with a body.
    void Answer(const std::string& urlPrefix, const std::string& body, int polls = 1) {
        replies.push_back({urlPrefix, body, "", 200, polls});
    }
    /// Adds a reply with a status code (an error text "HTTP N" from 400 on, as the real client gives).
    void AnswerStatus(const std::string& urlPrefix, long status, const std::string& body) {
        replies.push_back(
            {urlPrefix, body, status >= 400 ? "HTTP " + std::to_string(status) : "", status, 1});
    }
    /// Adds a failing reply.
    void Fail(const std::string& urlPrefix, const std::string& error) {
        replies.push_back({urlPrefix, "", error, 0, 1});
    }

    HttpRequestPtr Get(const std::string& url) override;
    HttpRequestPtr PostForm(const std::string& url, const HttpForm& form) override;
    HttpRequestPtr GetAuthorized(const std::string& url, const std::string& token) override;
    HttpRequestPtr PostFormAuthorized(const std::string& url, const HttpForm& form,
                                      const std::string& token) override;
    void Poll() override;
    size_t Pending() const override { return pending_.size(); }

  private:
    struct PendingRequest {
        HttpRequestPtr request;
        int pollsLeft = 1;
    };
    HttpRequestPtr Start(const std::string& url);
    std::vector<PendingRequest> pending_;
};

}  // namespace zv
