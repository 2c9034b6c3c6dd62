#include "http.h"

#include <cctype>
#include <string>

namespace zv {

// Form encoding is shared by every client (the browser's FetchHttp too).
std::string CurlHttp::Escape(const std::string& text) {
    std::string out;
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string CurlHttp::EncodeForm(const HttpForm& form) {
    std::string body;
    for (const auto& [k, v] : form) {
        if (!body.empty()) body += '&';
        body += Escape(k) + "=" + Escape(v);
    }
    return body;
}

bool CurlHttp::TokenFitsHeader(const std::string& token) {
    if (token.empty()) return false;
    for (unsigned char c : token)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

}  // namespace zv

// The desktop client on libcurl; the browser build uses FetchHttp instead.
#ifndef __EMSCRIPTEN__

#include <curl/curl.h>

#include <cctype>

#include "engine/util/Log.h"

namespace zv {

struct CurlHttp::Transfer {
    CURL* easy = nullptr;
    HttpRequestPtr request;
    std::string body;               // kept alive for the POST
    curl_slist* headers = nullptr;  // the Authorization header, when the request carries one
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

size_t WriteBody(char* ptr, size_t size, size_t nmemb, void* user) {
    auto* req = static_cast<HttpRequest*>(user);
    req->data.insert(req->data.end(), reinterpret_cast<uint8_t*>(ptr),
                     reinterpret_cast<uint8_t*>(ptr) + size * nmemb);
    return size * nmemb;
}

// Address without its query, for log lines (queries may carry access keys).
std::string WithoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

}  // namespace

CurlHttp::CurlHttp(long timeoutSeconds) : timeout_(timeoutSeconds) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) ZV_ERROR("Http", "libcurl could not be initialised");
    multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    for (auto& t : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headers);
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestPtr CurlHttp::Get(const std::string& url) {
    return Start(url, nullptr, {});
}

HttpRequestPtr CurlHttp::PostForm(const std::string& url, const HttpForm& form) {
    const std::string body = EncodeForm(form);
    return Start(url, &body, {});
}

HttpRequestPtr CurlHttp::GetAuthorized(const std::string& url, const std::string& token) {
    return Start(url, nullptr, token);
}

HttpRequestPtr CurlHttp::PostFormAuthorized(const std::string& url, const HttpForm& form,
                                            const std::string& token) {
    const std::string body = EncodeForm(form);
    return Start(url, &body, token);
}

HttpRequestPtr CurlHttp::Start(const std::string& url, const std::string* postBody,
                               const std::string& token) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    // A token that would break the header line (a line feed could add headers of its own) is refused.
    if (!token.empty() && !TokenFitsHeader(token)) {
        request->isDone = true;
        request->error = "the access token is malformed";
        return request;
    }
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        request->isDone = true;
        request->error = "HTTP client not available";
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->request = request;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeout_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    if (postBody) {
        t->body = *postBody;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
    }
    if (!token.empty()) {
        const std::string header = "Authorization: Bearer " + token;
        t->headers = curl_slist_append(nullptr, header.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
        // The token goes to the address it was meant for only: a request that carries one follows no
        // redirect.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        curl_slist_free_all(t->headers);
        request->isDone = true;
        request->error = "could not start the request";
        return request;
    }
    transfers_.push_back(std::move(t));
    return request;
}

void CurlHttp::Poll() {
    if (!multi_ || transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        Transfer* t = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        HttpRequest& req = *t->request;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &req.statusCode);
        if (msg->data.result != CURLE_OK) {
            req.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(msg->data.result);
            ZV_WARN("Http", "%s failed: %s", WithoutQuery(req.url).c_str(), req.error.c_str());
        } else if (req.statusCode >= 400) {
            req.error = "HTTP " + std::to_string(req.statusCode);
        }
        req.isDone = true;
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(t->headers);
        t->headers = nullptr;
        for (size_t i = 0; i < transfers_.size(); ++i)
            if (transfers_[i].get() == t) {
                transfers_.erase(transfers_.begin() + static_cast<long>(i));
                break;
            }
    }
}

}  // namespace zv
#endif  // !__EMSCRIPTEN__
