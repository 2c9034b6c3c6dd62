/*
 * Records each request, then queues it in Start with a countdown that Poll works off. The delay is
 * taken from the matching reply when the request starts, but status, error and body are looked up
 * again when it is delivered.
 */
#include "fakes/FakeHttp.h"

namespace zv {

HttpRequestPtr FakeHttp::Start(const std::string& url) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    // Used when no reply matches yet, so such a request is answered at the next Poll.
    int polls = 1;
    for (const auto& r : replies)
        if (url.rfind(r.urlPrefix, 0) == 0) {
            polls = r.polls;
            break;
        }
    pending_.push_back({request, polls});
    return request;
}

HttpRequestPtr FakeHttp::Get(const std::string& url) {
    sent.push_back({url, false, {}, {}});
    return Start(url);
}

HttpRequestPtr FakeHttp::PostForm(const std::string& url, const HttpForm& form) {
    sent.push_back({url, true, form, {}});
    return Start(url);
}

HttpRequestPtr FakeHttp::GetAuthorized(const std::string& url, const std::string& token) {
    sent.push_back({url, false, {}, token});
    return Start(url);
}

HttpRequestPtr FakeHttp::PostFormAuthorized(const std::string& url, const HttpForm& form,
                                            const std::string& token) {
    sent.push_back({url, true, form, token});
    return Start(url);
}

void FakeHttp::Poll() {
    for (size_t i = 0; i < pending_.size();) {
        PendingRequest& p = pending_[i];
        // Counts down before testing, so a delay of 1 is answered by the first Poll.
        if (--p.pollsLeft > 0) {
            ++i;
            continue;
        }
        HttpRequest& req = *p.request;
        const Reply* match = nullptr;
        for (const auto& r : replies)
            if (req.url.rfind(r.urlPrefix, 0) == 0) {
                match = &r;
                break;
            }
        if (!match) {
            req.error = "no route to host";
        } else {
            req.statusCode = match->statusCode;
            req.error = match->error;
            req.data.assign(match->body.begin(), match->body.end());
        }
        // Set after the result fields, and also for a request that no reply matches.
        req.isDone = true;
        // The next request moves into slot i, so i stays where it is. The caller's shared pointer
        // keeps the finished request alive.
        pending_.erase(pending_.begin() + static_cast<long>(i));
    }
}

}  // namespace zv
