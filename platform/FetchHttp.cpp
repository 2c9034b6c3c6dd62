/*
 * Sends HTTP requests through the browser's fetch in the Emscripten build and reports their
 * results when polled. The get and post calls all go through Start, which sets up a Transfer and
 * returns the request at once, still unanswered. Finish later fills that request in and queues it,
 * and Poll marks it done, so a caller must keep polling to see an answer. Escaping and form
 * encoding come from CurlHttp.
 */
#include "FetchHttp.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "engine/util/Log.h"

namespace zv {

// One request in flight: what fetch() needs kept alive until it answers, and where to report.
struct FetchHttp::Transfer {
    HttpRequestPtr request;
    std::string body;
    std::string method;
    std::string authorization;         // "Bearer TOKEN", or "" for none
    std::vector<const char*> headers;  // name/value pairs pointing into this record, null-ended
    std::weak_ptr<std::deque<HttpRequestPtr>> finished;  // gone when the client is
};

namespace {

// Keeps the parameters out of the log: "/a?x=1" becomes "/a". Without a "?" find returns npos and
// the whole address stays.
std::string WithoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

// Shared end of both callbacks. It copies the answer out before the close releases the fetch data,
// and frees the Transfer that Start allocated, so it must run once per transfer.
void Finish(emscripten_fetch_t* fetch, bool transportOk) {
    auto* t = static_cast<FetchHttp::Transfer*>(fetch->userData);
    HttpRequest& r = *t->request;
    r.statusCode = fetch->status;
    if (fetch->numBytes > 0 && fetch->data)
        r.data.assign(reinterpret_cast<const uint8_t*>(fetch->data),
                      reinterpret_cast<const uint8_t*>(fetch->data) + fetch->numBytes);
    // Status 0 means that no HTTP answer came. An answer such as 404 keeps any body received and
    // gets the error "HTTP status 404".
    if (!transportOk && fetch->status == 0) {
        r.error = "the request could not be sent";
    } else if (fetch->status >= 400) {
        r.error = "HTTP status " + std::to_string(fetch->status);
    }
    if (!r.error.empty()) ZV_WARN("Http", "%s: %s", WithoutQuery(r.url).c_str(), r.error.c_str());
    // Once the client is destroyed the lock fails and the answer is dropped, instead of being
    // pushed into a queue that is gone.
    if (auto finished = t->finished.lock()) finished->push_back(t->request);
    delete t;
    emscripten_fetch_close(fetch);
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Finish(fetch, true);
}
void OnError(emscripten_fetch_t* fetch) {
    Finish(fetch, false);
}

}  // namespace

FetchHttp::FetchHttp(long timeoutSeconds)
    : timeout_(timeoutSeconds), finished_(std::make_shared<std::deque<HttpRequestPtr>>()) {}

FetchHttp::~FetchHttp() = default;

std::string FetchHttp::Escape(const std::string& text) {
    return CurlHttp::Escape(text);
}

HttpRequestPtr FetchHttp::Get(const std::string& url) {
    return Start(url, nullptr, {});
}

HttpRequestPtr FetchHttp::PostForm(const std::string& url, const HttpForm& form) {
    const std::string body = CurlHttp::EncodeForm(form);
    return Start(url, &body, {});
}

HttpRequestPtr FetchHttp::GetAuthorized(const std::string& url, const std::string& token) {
    return Start(url, nullptr, token);
}

HttpRequestPtr FetchHttp::PostFormAuthorized(const std::string& url, const HttpForm& form,
                                             const std::string& token) {
    const std::string body = CurlHttp::EncodeForm(form);
    return Start(url, &body, token);
}

HttpRequestPtr FetchHttp::Start(const std::string& url, const std::string* postBody,
                                const std::string& token) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    if (!token.empty() && !CurlHttp::TokenFitsHeader(token)) {
        request->error = "the access token is malformed";
        // Counted although nothing was sent, since Poll takes one off for each request it pops.
        ++inFlight_;
        finished_->push_back(request);
        return request;
    }
    auto* t = new Transfer{request,
                           postBody ? *postBody : std::string(),
                           postBody ? "POST" : "GET",
                           token.empty() ? std::string() : "Bearer " + token,
                           {},
                           finished_};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, t->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // 15 seconds become 15000; zero or a negative timeout becomes 0, which sets no limit.
    attr.timeoutMSecs = static_cast<unsigned long>(timeout_ > 0 ? timeout_ * 1000 : 0);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = t;
    if (postBody) {
        t->headers.push_back("Content-Type");
        t->headers.push_back("application/x-www-form-urlencoded");
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
    }
    if (!t->authorization.empty()) {
        t->headers.push_back("Authorization");
        // Points into the Transfer's own string, so authorization must not change while the
        // request is in flight.
        t->headers.push_back(t->authorization.c_str());
    }
    if (!t->headers.empty()) {
        t->headers.push_back(nullptr);
        attr.requestHeaders = t->headers.data();
    }
    ++inFlight_;
    if (!emscripten_fetch(&attr, url.c_str())) {
        // fetch() refused at once: report it on the next poll like any failure.
        request->error = "the request could not be sent";
        finished_->push_back(request);
        delete t;
    }
    return request;
}

// Requests become done here in the order they were queued. One that failed inside Start also waits
// for this call, so callers handle early and late failures the same way.
void FetchHttp::Poll() {
    while (!finished_->empty()) {
        HttpRequestPtr r = finished_->front();
        finished_->pop_front();
        if (inFlight_ > 0) --inFlight_;
        r->isDone = true;
    }
}

}  // namespace zv
#endif  // __EMSCRIPTEN__
