#pragma once
// The browser's HTTP client: each request goes through the page's fetch() (Emscripten's fetch API),
// whose answers arrive on the main thread between frames; Poll hands the finished ones to their waiters
// in the order they finished, as CurlHttp does. Only the browser build has it. Main thread only.
#include <deque>
#include <memory>
#include <string>

#include "http.h"

namespace zv {

/// The fetch() client of the browser build.
class FetchHttp : public Http {
  public:
    /// A client whose requests time out after timeoutSeconds.
    explicit FetchHttp(long timeoutSeconds = 30);
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    HttpRequestPtr Get(const std::string& url) override;
    HttpRequestPtr PostForm(const std::string& url, const HttpForm& form) override;
    HttpRequestPtr GetAuthorized(const std::string& url, const std::string& token) override;
    HttpRequestPtr PostFormAuthorized(const std::string& url, const HttpForm& form,
                                      const std::string& token) override;
    void Poll() override;
    size_t Pending() const override { return inFlight_; }

    /// Percent-encodes one form value (the same encoding as the desktop client).
    static std::string Escape(const std::string& text);

    struct Transfer;

  private:
    HttpRequestPtr Start(const std::string& url, const std::string* postBody, const std::string& token);
    long timeout_ = 30;
    size_t inFlight_ = 0;
    std::shared_ptr<std::deque<HttpRequestPtr>> finished_;
};

}  // namespace zv
