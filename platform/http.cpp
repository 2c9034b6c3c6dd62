/*
 * Starts HTTP requests and finishes them later, without blocking the main loop. Start checks the
 * token and the address, then hands plain http to a PlainHttpExchange kept in plain_ and https to
 * libcurl's multi handle, with its state in transfers_. Poll collects the finished ones from both
 * lists, fills in the shared HttpRequest and sets isDone; a plain exchange redirected to https
 * moves from the first list to the second. A request refused at the start comes back already done
 * with an error. The form encoding and token check at the top are also compiled for the browser,
 * the rest is not.
 */
#include "http.h"

#include <cctype>
#include <string>

namespace zv {

// Form encoding is shared by every client (the browser's FetchHttp too).
std::string CurlHttp::Escape(const std::string& text) {
    std::string out;
    static const char* kHex = "0123456789ABCDEF";
    // Reading bytes as unsigned keeps the isalnum argument in its allowed range and the table
    // index below 16. Each byte is encoded by itself: 0xE9 gives "%E9", and a space gives "%20"
    // rather than a plus sign.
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

// Fields keep their order and duplicates are kept. The fields (a, "1 2") and (b, "x&y") give
// "a=1%202&b=x%26y". After the first field the body holds at least "=", so the separator test
// works even for an empty name. An empty form gives an empty body.
std::string CurlHttp::EncodeForm(const HttpForm& form) {
    std::string body;
    for (const auto& [k, v] : form) {
        if (!body.empty()) body += '&';
        body += Escape(k) + "=" + Escape(v);
    }
    return body;
}

// Accepts bytes 0x21 to 0x7e. An empty token is refused here, but Start takes one to mean "no
// authorization" and does not ask.
bool CurlHttp::TokenFitsHeader(const std::string& token) {
    if (token.empty()) return false;
    for (unsigned char c : token)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

}  // namespace zv

// The desktop client: plain http on our own exchanges, https on libcurl loaded when first needed; the
// browser build uses FetchHttp instead.
#ifndef __EMSCRIPTEN__

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>

#include "PlainHttpExchange.h"
#include "engine/util/Log.h"

namespace zv {

namespace {

// The libcurl calls the client makes. The library (with its TLS, Kerberos, LDAP and SSH libraries) is
// loaded at the first https address, so a game that only talks to plain-http services never maps it.
struct CurlApi {
    // decltype takes the signatures from curl.h at compile time, so calls through these pointers
    // are checked against the real prototypes while nothing has to be linked to the library.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// F is deduced from the field, so the symbol gets that field's type. A missing symbol gives false,
// which ends the && chain in Curl.
template <class F>
bool Resolve(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// libcurl, loaded and initialised once; nullptr when it is not installed.
const CurlApi* Curl() {
    // The static runs the loader once and remembers its result, a failure included: after one
    // failed load later https requests fail at once, without another attempt or log line.
    static const CurlApi* api = []() -> const CurlApi* {
        // RTLD_LOCAL keeps libcurl's symbols out of the lookup of libraries loaded later. The
        // handle is never closed, as the function pointers must stay valid until the program ends.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            ZV_ERROR("Http", "libcurl could not be loaded (%s); https addresses cannot be fetched",
                     dlerror());
            return nullptr;
        }
        static CurlApi a;
        const bool found = Resolve(lib, "curl_global_init", a.global_init) &&
                           Resolve(lib, "curl_multi_init", a.multi_init) &&
                           Resolve(lib, "curl_multi_cleanup", a.multi_cleanup) &&
                           Resolve(lib, "curl_multi_add_handle", a.multi_add_handle) &&
                           Resolve(lib, "curl_multi_remove_handle", a.multi_remove_handle) &&
                           Resolve(lib, "curl_multi_perform", a.multi_perform) &&
                           Resolve(lib, "curl_multi_info_read", a.multi_info_read) &&
                           Resolve(lib, "curl_easy_init", a.easy_init) &&
                           Resolve(lib, "curl_easy_setopt", a.easy_setopt) &&
                           Resolve(lib, "curl_easy_getinfo", a.easy_getinfo) &&
                           Resolve(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                           Resolve(lib, "curl_easy_strerror", a.easy_strerror) &&
                           Resolve(lib, "curl_slist_append", a.slist_append) &&
                           Resolve(lib, "curl_slist_free_all", a.slist_free_all);
        // The || makes sure global_init is called only when all symbols were found.
        if (!found || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            ZV_ERROR("Http", "libcurl could not be initialised; https addresses cannot be fetched");
            return nullptr;
        }
        return &a;
    }();
    return api;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// libcurl calls this as parts of the body arrive, possibly many times per answer, so it appends.
// Returning a count other than the one received would make libcurl abort the transfer.
size_t WriteBody(char* ptr, size_t size, size_t nmemb, void* user) {
    auto* req = static_cast<HttpRequest*>(user);
    req->data.insert(req->data.end(), reinterpret_cast<uint8_t*>(ptr),
                     reinterpret_cast<uint8_t*>(ptr) + size * nmemb);
    return size * nmemb;
}

// Address without its query, for log lines (queries may carry access keys).
std::string WithoutQuery(const std::string& url) {
    // Without a question mark find gives npos, and substr then keeps the whole address.
    return url.substr(0, url.find('?'));
}

// One budget for the whole chain: redirects used up on plain http are not granted again when
// libcurl takes over.
constexpr int kMaxRedirects = 5;

}  // namespace

// State of one https request. libcurl holds raw pointers to this object, its error buffer, its
// body and the request's data, so it lives on the heap and stays put when the vector grows. It has
// no destructor of its own: whoever drops it must first clean up easy and headers.
struct CurlHttp::Transfer {
    CURL* easy = nullptr;
    HttpRequestPtr request;
    std::string body;               // kept alive for the POST
    curl_slist* headers = nullptr;  // the Authorization header, when the request carries one
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// State of one plain request. The body is kept beside the exchange because a redirect to https may
// need to send it again through StartSecure.
struct CurlHttp::PlainTransfer {
    HttpRequestPtr request;
    std::shared_ptr<PlainHttpExchange> exchange;
    bool post = false;
    std::string body;  // for an https redirect that keeps the POST
};

CurlHttp::CurlHttp(long timeoutSeconds) : timeout_(timeoutSeconds) {}

CurlHttp::~CurlHttp() {
    // Plain exchanges end on their own threads, which hold their own share of them.
    for (auto& p : plain_) p->exchange->Cancel();
    // Testing multi_ first avoids loading libcurl just to shut down a client that never used it.
    if (const CurlApi* curl = multi_ ? Curl() : nullptr) {
        // Each handle leaves the multi handle before it is cleaned up, and its header list is
        // freed after that because libcurl does not copy it. Requests that were still running keep
        // isDone false.
        for (auto& t : transfers_) {
            curl->multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
            curl->easy_cleanup(t->easy);
            curl->slist_free_all(t->headers);
        }
        curl->multi_cleanup(static_cast<CURLM*>(multi_));
    }
}

HttpRequestPtr CurlHttp::Get(const std::string& url) {
    return Start(url, nullptr, {});
}

// The body is passed by pointer so that null can mean GET: an empty form still makes a POST with
// an empty body. The local may go away on return, since Start copies it.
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

// Never returns null. A refused request has isDone and error set before the caller sees it, joins
// neither list and so does not count in Pending.
HttpRequestPtr CurlHttp::Start(const std::string& url, const std::string* postBody,
                               const std::string& token) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    auto fail = [&](const char* why) {
        request->isDone = true;
        request->error = why;
        return request;
    };
    // A token that would break the header line (a line feed could add headers of its own) is refused.
    if (!token.empty() && !TokenFitsHeader(token)) return fail("the access token is malformed");
    if (StartsWithNoCase(url, "http://")) {
        PlainHttpExchange::Address address;
        if (!PlainHttpExchange::ParseAddress(url, address)) return fail("the address is malformed");
        auto p = std::make_unique<PlainTransfer>();
        p->request = request;
        p->post = postBody != nullptr;
        if (postBody) p->body = *postBody;
        // The token goes to the address it was meant for only: a request that carries one follows no
        // redirect.
        p->exchange =
            PlainHttpExchange::Start(url, postBody, token, timeout_, token.empty() ? kMaxRedirects : 0);
        plain_.push_back(std::move(p));
        return request;
    }
    if (!StartsWithNoCase(url, "https://")) return fail("only http and https addresses are fetched");
    if (!StartSecure(request, url, postBody, token, kMaxRedirects)) return fail("HTTP client not available");
    return request;
}

// Puts a request on libcurl's multi handle, either a new one from Start or one that Poll takes
// over after a redirect. On false nothing has been queued and the request is untouched, so the
// caller must finish it with an error.
bool CurlHttp::StartSecure(const HttpRequestPtr& request, const std::string& url, const std::string* postBody,
                           const std::string& token, int maxRedirects) {
    const CurlApi* curl = Curl();
    if (!curl) return false;
    if (!multi_) multi_ = curl->multi_init();
    CURL* easy = multi_ ? curl->easy_init() : nullptr;
    if (!easy) return false;
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->request = request;
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // The budget may already be 0 when a plain exchange has used up its redirects; following is
    // then switched off.
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, maxRedirects > 0 ? 1L : 0L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(maxRedirects));
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_TIMEOUT, timeout_);
    // Keeps libcurl from using signals for its timeouts, which do not mix with a program that runs
    // several threads.
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Poll gets the Transfer back from the finished handle through this pointer. Moving the
    // unique_ptr into the vector does not change the address.
    curl->easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    if (postBody) {
        t->body = *postBody;
        // libcurl does not copy POSTFIELDS, so it must point at the Transfer's own body and not at
        // the caller's string.
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.c_str());
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
    }
    if (!token.empty()) {
        const std::string header = "Authorization: Bearer " + token;
        t->headers = curl->slist_append(nullptr, header.c_str());
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
        // Overrides the setting above: a request with a token follows no redirect, whatever
        // maxRedirects says.
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    }
    if (curl->multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl->easy_cleanup(easy);
        curl->slist_free_all(t->headers);
        return false;
    }
    transfers_.push_back(std::move(t));
    return true;
}

// Plain exchanges come first, so one redirected to https here already gets its first libcurl step
// in the same call. The index moves on only past unfinished entries, because erasing brings the
// next one to the same place.
void CurlHttp::Poll() {
    for (size_t i = 0; i < plain_.size();) {
        PlainTransfer& p = *plain_[i];
        if (!p.exchange->Done()) {
            ++i;
            continue;
        }
        HttpRequest& req = *p.request;
        PlainHttpExchange::Outcome& o = p.exchange->Result();
        if (!o.secureRedirect.empty()) {
            // Sent on to an https address: libcurl follows from there.
            const bool post = p.post && o.keepsPost;
            // No token is passed: a request with one follows no redirects, so it cannot get here.
            // On success the request stays unfinished and is completed by the libcurl part below.
            // The new transfer has copied the body before p is erased.
            if (!StartSecure(p.request, o.secureRedirect, post ? &p.body : nullptr, {}, o.redirectsLeft)) {
                req.error = "HTTP client not available";
                req.isDone = true;
            }
        } else {
            req.statusCode = o.status;
            if (!o.error.empty()) {
                req.error = o.error;
                ZV_WARN("Http", "%s failed: %s", WithoutQuery(req.url).c_str(), req.error.c_str());
            } else if (req.statusCode >= 400) {
                req.error = "HTTP " + std::to_string(req.statusCode);
            }
            // The body is handed over for an error status too, so the caller can read what the
            // server said about it.
            req.data = std::move(o.body);
            req.isDone = true;
        }
        plain_.erase(plain_.begin() + static_cast<long>(i));
    }
    if (!multi_ || transfers_.empty()) return;
    const CurlApi* curl = Curl();
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does the work that is possible now and returns without waiting for the network, so progress
    // depends on Poll being called again and again.
    curl->multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl->multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        Transfer* t = nullptr;
        curl->easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        HttpRequest& req = *t->request;
        // libcurl writes a long through this pointer, so statusCode must keep that type.
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &req.statusCode);
        if (msg->data.result != CURLE_OK) {
            // The buffer holds the detailed reason when libcurl gave one; otherwise the general
            // text for the result code is used.
            req.error = t->errorBuffer[0] ? t->errorBuffer : curl->easy_strerror(msg->data.result);
            ZV_WARN("Http", "%s failed: %s", WithoutQuery(req.url).c_str(), req.error.c_str());
        } else if (req.statusCode >= 400) {
            req.error = "HTTP " + std::to_string(req.statusCode);
        }
        req.isDone = true;
        // msg is no longer valid once its handle is removed, so its result is read above. The
        // header list goes after the handle that refers to it.
        curl->multi_remove_handle(multi, easy);
        curl->easy_cleanup(easy);
        curl->slist_free_all(t->headers);
        t->headers = nullptr;
        for (size_t i = 0; i < transfers_.size(); ++i)
            if (transfers_[i].get() == t) {
                // Destroys the Transfer and its share of the request, so t and req must not be
                // used after this.
                transfers_.erase(transfers_.begin() + static_cast<long>(i));
                break;
            }
    }
}

}  // namespace zv
#endif  // !__EMSCRIPTEN__
