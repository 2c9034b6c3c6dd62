#pragma once
// HTTP client: form POST and GET with a pollable completion, an error text, the body as text or bytes,
// and picture decoding. CurlHttp runs plain-http requests on exchanges of its own and https ones on
// libcurl's multi interface (loaded at the first https address), and completes them only in Poll, which
// the main loop calls once per frame (HttpPump does that as an engine system).
// fakes/FakeHttp.h answers from canned replies in tests. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device.h"
#include "engine/core/Engine.h"
#include "png.h"

namespace zv {

/// One request; shared between the client and whoever waits for it.
class HttpRequest {
  public:
    /// The address asked for.
    std::string url;
    /// True once the request has finished (successfully or not).
    bool isDone = false;
    /// Empty on success, else what went wrong (transport failure or an HTTP status of 400 and above).
    std::string error;
    /// HTTP status code (0 when no answer came).
    long statusCode = 0;
    /// The body.
    std::vector<uint8_t> data;

    /// The body as text.
    std::string text() const { return std::string(data.begin(), data.end()); }
    /// The body decoded as a JPEG or PNG picture; false when it is neither.
    bool DecodePicture(zv::Picture& out) const { return DecodeAnyPicture(data, out); }
};

/// Shared handle to a request.
using HttpRequestPtr = std::shared_ptr<HttpRequest>;

/// Form fields of a POST, in order.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

/// The HTTP client contract.
class Http {
  public:
    virtual ~Http() = default;
    /// Starts a GET.
    virtual HttpRequestPtr Get(const std::string& url) = 0;
    /// Starts a form POST (application/x-www-form-urlencoded; the fields are encoded here).
    virtual HttpRequestPtr PostForm(const std::string& url, const HttpForm& form) = 0;
    /// Starts a GET that carries "Authorization: Bearer token" (the token is never logged).
    virtual HttpRequestPtr GetAuthorized(const std::string& url, const std::string& token) = 0;
    /// Starts a form POST that carries "Authorization: Bearer token" (the token is never logged).
    virtual HttpRequestPtr PostFormAuthorized(const std::string& url, const HttpForm& form,
                                              const std::string& token) = 0;
    /// Advances the transfers and completes the finished ones.
    virtual void Poll() = 0;
    /// Number of unfinished requests.
    virtual size_t Pending() const = 0;
};

/// The desktop client: plain http of its own, https through libcurl.
class CurlHttp : public Http {
  public:
    /// A client whose transfers time out after timeoutSeconds.
    explicit CurlHttp(long timeoutSeconds = 30);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpRequestPtr Get(const std::string& url) override;
    HttpRequestPtr PostForm(const std::string& url, const HttpForm& form) override;
    HttpRequestPtr GetAuthorized(const std::string& url, const std::string& token) override;
    HttpRequestPtr PostFormAuthorized(const std::string& url, const HttpForm& form,
                                      const std::string& token) override;
    void Poll() override;
    size_t Pending() const override { return transfers_.size() + plain_.size(); }

    /// Percent-encodes one form value.
    static std::string Escape(const std::string& text);
    /// The urlencoded body of a form.
    static std::string EncodeForm(const HttpForm& form);
    /// True when a token may go into a header (printable ASCII without spaces, not empty).
    static bool TokenFitsHeader(const std::string& token);

  private:
    struct Transfer;
    struct PlainTransfer;
    HttpRequestPtr Start(const std::string& url, const std::string* postBody, const std::string& token);
    bool StartSecure(const HttpRequestPtr& request, const std::string& url, const std::string* postBody,
                     const std::string& token, int maxRedirects);
    void* multi_ = nullptr;  // libcurl's multi handle, made at the first https request
    long timeout_ = 30;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::unique_ptr<PlainTransfer>> plain_;
};

/// Engine system that polls an Http client once per frame, after every Update.
class HttpPump : public EngineSystem {
  public:
    /// A pump with no client yet.
    explicit HttpPump(Engine&) {}
    /// The client to poll (not owned; nullptr stops polling).
    Http* http = nullptr;
    void OnUpdate(float) override {
        if (http) http->Poll();
    }
    int Order() const override { return -50; }
};

}  // namespace zv
