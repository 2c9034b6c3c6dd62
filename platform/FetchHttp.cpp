#include "FetchHttp.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>

#include "engine/util/Log.h"

namespace zv {

// One request in flight: what fetch() needs kept alive until it answers, and where to report.
struct FetchHttp::Transfer {
    HttpRequestPtr request;
    std::string body;
    std::string method;
    std::weak_ptr<std::deque<HttpRequestPtr>> finished;  // gone when the client is
};

namespace {

std::string WithoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

void Finish(emscripten_fetch_t* fetch, bool transportOk) {
    auto* t = static_cast<FetchHttp::Transfer*>(fetch->userData);
    HttpRequest& r = *t->request;
    r.statusCode = fetch->status;
    if (fetch->numBytes > 0 && fetch->data)
        r.data.assign(reinterpret_cast<const uint8_t*>(fetch->data),
                      reinterpret_cast<const uint8_t*>(fetch->data) + fetch->numBytes);
    if (!transportOk && fetch->status == 0) {
        r.error = "the request could not be sent";
    } else if (fetch->status >= 400) {
        r.error = "HTTP status " + std::to_string(fetch->status);
    }
    if (!r.error.empty()) ZV_WARN("Http", "%s: %s", WithoutQuery(r.url).c_str(), r.error.c_str());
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
    return Start(url, nullptr);
}

HttpRequestPtr FetchHttp::PostForm(const std::string& url, const HttpForm& form) {
    std::string body;
    for (const auto& [k, v] : form) {
        if (!body.empty()) body += '&';
        body += Escape(k) + "=" + Escape(v);
    }
    return Start(url, &body);
}

HttpRequestPtr FetchHttp::Start(const std::string& url, const std::string* postBody) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    auto* t =
        new Transfer{request, postBody ? *postBody : std::string(), postBody ? "POST" : "GET", finished_};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, t->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeout_ > 0 ? timeout_ * 1000 : 0);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = t;
    static const char* kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (postBody) {
        attr.requestHeaders = kFormHeaders;
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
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
