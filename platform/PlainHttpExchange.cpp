/*
 * Fetches a plain-http address over raw sockets on a detached thread. Start launches Run, which
 * splits the address with ParseAddress, connects, sends the request, gathers the answer in one
 * string and, on a redirect, asks ResolveLocation for the next address and goes round again. That
 * thread writes the outcome without a lock, so a caller may look at Result once Done is true.
 * Cancel sets a flag that the waits between socket calls look at. A redirect to https ends the
 * work here, with the address left in the outcome.
 */
#include "PlainHttpExchange.h"

// The browser build has no sockets of its own (FetchHttp answers there).
#ifndef __EMSCRIPTEN__

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace zv {

namespace {

using Clock = std::chrono::steady_clock;

// Limits what may arrive before the blank line that ends the headers; without it the buffer could
// grow to the far larger body limit.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 64u * 1024 * 1024;  // far above any answer of the game's services
constexpr int kSliceMs = 100;                        // how often a waiting exchange looks at Cancel

// The cast to unsigned char is needed because tolower is undefined for the negative values a plain
// char can hold.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Lowers s alone, so prefix must be given in lower case or it cannot match.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return s.size() >= n && Lower(s.substr(0, n)) == prefix;
}

// A socket that closes itself.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) close(fd);
    }
};

// The header value of name in a header block ("" when absent); names compare without case.
std::string HeaderValue(const std::string& head, const char* name) {
    const std::string want = Lower(name);
    // Starting at the first line break skips the status line. The first header with the wanted
    // name wins.
    size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
        const size_t start = at + 2;
        const size_t end = head.find("\r\n", start);
        const std::string line =
            head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && Lower(line.substr(0, colon)) == want) {
            // Blanks around the value are dropped: "Location:  /a " gives "/a".
            size_t b = colon + 1;
            while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
            size_t e = line.size();
            while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
            return line.substr(b, e - b);
        }
        at = end;
    }
    return "";
}

}  // namespace

bool PlainHttpExchange::ParseAddress(const std::string& url, Address& out) {
    if (!StartsWithNoCase(url, "http://")) return false;
    // Run copies host and target into the request as they stand, so a line break here would start
    // a new header line and a space would split the request line.
    if (url.find_first_of(" \r\n\t") != std::string::npos) return false;
    std::string rest = url.substr(7);
    rest = rest.substr(0, rest.find('#'));
    const size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    out.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (out.target[0] == '?') out.target = "/" + out.target;
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    out.hostHeader = authority;
    std::string port;
    // An IPv6 address has colons of its own, so the port is looked for behind the bracket:
    // "[::1]:8080" gives host "::1" and port "8080".
    if (authority[0] == '[') {  // [v6 address]:port
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        out.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            port = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (out.host.empty()) return false;
    if (!port.empty()) {
        // Five digits at most keep stoi from overflowing; the range test then drops 0 and 70000.
        // An empty port, as in "host:", falls through to 80.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        const int p = std::stoi(port);
        if (p <= 0 || p > 65535) return false;
        out.port = std::to_string(p);
    } else {
        out.port = "80";
    }
    return true;
}

std::string PlainHttpExchange::ResolveLocation(const std::string& base, const std::string& location) {
    if (location.empty()) return "";
    if (StartsWithNoCase(location, "http://") || StartsWithNoCase(location, "https://")) return location;
    if (location.find("://") != std::string::npos) return "";  // another scheme: not followed
    Address a;
    if (!ParseAddress(base, a)) return "";
    const std::string root = "http://" + a.hostHeader;
    // Must come before the single-slash test, which would match too and take the other host's name
    // for a path.
    if (location.rfind("//", 0) == 0) return "http:" + location;
    if (location[0] == '/') return root + location;
    std::string dir = a.target.substr(0, a.target.find('?'));
    dir = dir.substr(0, dir.rfind('/') + 1);
    if (location[0] == '?') return root + a.target.substr(0, a.target.find('?')) + location;
    return root + dir + location;
}

// Reads a hex size line, then that many bytes and a line break, until a size of 0. In
// "4\r\nWiki\r\n0\r\n\r\n" the data starts at 3, the next size line at 9, and out becomes "Wiki".
// After false, out may hold the chunks decoded so far.
bool PlainHttpExchange::Unchunk(const std::string& coded, std::string& out) {
    out.clear();
    size_t at = 0;
    while (true) {
        const size_t eol = coded.find("\r\n", at);
        if (eol == std::string::npos) return false;
        std::string sizeText = coded.substr(at, eol - at);
        sizeText = sizeText.substr(0, sizeText.find(';'));  // chunk extensions are ignored
        while (!sizeText.empty() && (sizeText.back() == ' ' || sizeText.back() == '\t')) sizeText.pop_back();
        // Eight hex digits fit even a 32-bit unsigned long, so stoul cannot throw for range, and
        // the digit test rules out signs and empty text.
        if (sizeText.empty() || sizeText.size() > 8 ||
            sizeText.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        const size_t size = std::stoul(sizeText, nullptr, 16);
        at = eol + 2;
        if (size == 0) return true;  // trailers, if any, are not needed
        if (coded.size() < at + size + 2 || coded.compare(at + size, 2, "\r\n") != 0) return false;
        if (out.size() + size > kMaxBodyBytes) return false;
        out.append(coded, at, size);
        at += size + 2;
    }
}

std::shared_ptr<PlainHttpExchange> PlainHttpExchange::Start(const std::string& url,
                                                            const std::string* postBody,
                                                            const std::string& token, long timeoutSeconds,
                                                            int maxRedirects) {
    // The constructor is private, which keeps make_shared from being used here.
    std::shared_ptr<PlainHttpExchange> x(new PlainHttpExchange());
    // The thread gets its own copies of the arguments and a share of x, so the caller may drop the
    // exchange early without the object vanishing under Run.
    std::thread([x, url, body = postBody ? *postBody : std::string(), post = postBody != nullptr, token,
                 timeoutSeconds, maxRedirects]() mutable {
        x->Run(std::move(url), std::move(body), post, std::move(token), timeoutSeconds, maxRedirects);
        // Must stay the last step: the release store pairs with the acquire in Done and makes the
        // finished outcome visible to the caller.
        x->done_.store(true, std::memory_order_release);
    }).detach();
    return x;
}

void PlainHttpExchange::Run(std::string url, std::string postBody, bool post, std::string token,
                            long timeoutSeconds, int maxRedirects) {
    // One deadline covers all hops together, not each one. A timeout of 0 or less counts as one
    // second.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(std::max(1L, timeoutSeconds));
    Outcome& o = outcome_;
    // Waits for the socket within the deadline, in slices so a cancel is noticed; false on timeout.
    auto wait = [&](int fd, short events) {
        while (!cancelled_.load(std::memory_order_relaxed)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{fd, events, 0};
            const int r = poll(&p, 1, static_cast<int>(std::min<long long>(left, kSliceMs)));
            // Readiness includes an error or a hang-up on the socket; the socket call that follows
            // reports which it was.
            if (r > 0) return true;
            if (r < 0 && errno != EINTR) return false;
        }
        return false;
    };
    // A cancel makes wait return false just as a timeout does, so the caller's text is replaced
    // here.
    auto failed = [&](const std::string& what) {
        o.error = cancelled_.load(std::memory_order_relaxed) ? "the request was cancelled" : what;
    };
    // Each pass is one request over a new connection, which s closes when the pass ends.
    for (int hop = 0;; ++hop) {
        Address a;
        if (!ParseAddress(url, a)) return failed("not a plain http address");
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (const int r = getaddrinfo(a.host.c_str(), a.port.c_str(), &hints, &found); r != 0)
            return failed("Could not resolve host: " + a.host + " (" + gai_strerror(r) + ")");
        Socket s;
        std::string connectError = "no address";
        // Tries the resolved addresses in order until one connects; if none does, the error text
        // is that of the last socket tried.
        for (addrinfo* ai = found; ai && s.fd < 0; ai = ai->ai_next) {
            const int fd =
                socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
            if (fd < 0) continue;
            int err = connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 ? 0 : errno;
            if (err == EINPROGRESS) {
                // Stands as the result if the wait gives up. A writable socket merely shows that
                // the attempt is over, so SO_ERROR is read for its result: 0 when connected,
                // otherwise the cause.
                err = ETIMEDOUT;
                if (wait(fd, POLLOUT)) {
                    socklen_t len = sizeof err;
                    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
                }
            }
            if (err == 0) {
                s.fd = fd;
            } else {
                connectError = std::strerror(err);
                close(fd);
            }
        }
        // Released before the failure return below, so that both ways out free the list.
        freeaddrinfo(found);
        if (s.fd < 0)
            return failed("Failed to connect to " + a.host + " port " + a.port + ": " + connectError);

        // "Connection: close" asks the server to hang up after its answer, which marks the end of
        // a body that has neither a length nor chunks.
        std::string request = std::string(post ? "POST " : "GET ") + a.target +
                              " HTTP/1.1\r\nHost: " + a.hostHeader +
                              "\r\nAccept: */*\r\nConnection: close\r\n";
        if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
        if (post)
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(postBody.size()) + "\r\n";
        request += "\r\n";
        if (post) request += postBody;
        for (size_t sent = 0; sent < request.size();) {
            if (!wait(s.fd, POLLOUT)) return failed("Operation timed out while sending the request");
            // The call may take just part of the data, hence the loop. MSG_NOSIGNAL turns a
            // connection closed by the peer into an error instead of a SIGPIPE, which by default
            // ends the process.
            const ssize_t n = send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return failed(std::string("Failed sending the request: ") + std::strerror(errno));
            sent += static_cast<size_t>(n);
        }

        // The answer: read until the header block is complete, then as far as its length says.
        std::string in, head;
        // While bodyAt is npos the headers are incomplete; while need is npos no total length is
        // known.
        size_t bodyAt = std::string::npos, need = std::string::npos;
        bool chunked = false, closed = false;
        char buf[16384];
        while (true) {
            if (bodyAt == std::string::npos) {
                const size_t end = in.find("\r\n\r\n");
                if (end != std::string::npos) {
                    // For "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello" the blank line is
                    // found at 34, so bodyAt is 38 and need becomes 43. The head keeps the line
                    // break of its last header.
                    bodyAt = end + 4;
                    head = in.substr(0, end + 2);
                    chunked =
                        Lower(HeaderValue(head, "Transfer-Encoding")).find("chunked") != std::string::npos;
                    const std::string length = HeaderValue(head, "Content-Length");
                    // Chunked coding takes precedence over a stated length. The limit of 12 digits
                    // keeps stoull from overflowing.
                    if (!chunked && !length.empty()) {
                        if (length.size() > 12 || length.find_first_not_of("0123456789") != std::string::npos)
                            return failed("the answer's length is malformed");
                        need = bodyAt + std::stoull(length);
                    }
                    // Answers that never have a body (a HEAD is never sent).
                    const int code = std::atoi(head.c_str() + std::min<size_t>(head.size(), 9));
                    if (code == 204 || code == 304 || (code >= 100 && code < 200)) need = bodyAt;
                } else if (in.size() > kMaxHeaderBytes) {
                    return failed("the answer's header is too large");
                }
            }
            if (need != std::string::npos && in.size() >= need) break;
            // A cheap search for a possible last chunk, so the whole body is not decoded after
            // every read. Body data can match as well; Unchunk then fails and reading goes on.
            if (chunked && in.size() > bodyAt && in.find("\r\n0", bodyAt) != std::string::npos) {
                std::string ignored;
                if (Unchunk(in.substr(bodyAt), ignored)) break;
            }
            // Tested after the length and chunk checks, so data that came just before the close is
            // still judged by them.
            if (closed) break;
            if (in.size() > kMaxBodyBytes + kMaxHeaderBytes) return failed("the answer is too large");
            if (!wait(s.fd, POLLIN))
                return failed("Operation timed out after " + std::to_string(timeoutSeconds) +
                              " seconds while reading the answer");
            const ssize_t n = recv(s.fd, buf, sizeof buf, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n < 0) return failed(std::string("Failed reading the answer: ") + std::strerror(errno));
            if (n == 0)
                closed = true;
            else
                in.append(buf, static_cast<size_t>(n));
        }
        // "HTTP/1.1 200" has 12 characters with the status at offset 9, so the length test keeps
        // the read below inside the text.
        if (bodyAt == std::string::npos || head.rfind("HTTP/1.", 0) != 0 || head.size() < 12)
            return failed("the server did not answer with HTTP");
        o.status = std::atol(head.c_str() + 9);
        if (o.status < 100 || o.status > 999) {
            o.status = 0;
            return failed("the server's status line is malformed");
        }
        std::string body;
        if (chunked) {
            if (!Unchunk(in.substr(bodyAt), body))
                return failed("the answer's chunks are broken or cut short");
        } else {
            // The server closed before the promised length was reached. Bytes beyond that length
            // are dropped by the next line.
            if (need != std::string::npos && in.size() < need) return failed("the answer was cut short");
            body = in.substr(bodyAt, need == std::string::npos ? std::string::npos : need - bodyAt);
        }

        const bool redirect =
            o.status == 301 || o.status == 302 || o.status == 303 || o.status == 307 || o.status == 308;
        // Stays empty for a missing or unresolvable Location too; the redirect answer itself is
        // then the result.
        const std::string next = redirect ? ResolveLocation(url, HeaderValue(head, "Location")) : "";
        // With maxRedirects 2, hops 0 and 1 may redirect, and a redirect on hop 2 fails.
        if (!next.empty() && maxRedirects > 0 && hop >= maxRedirects)
            return failed("Maximum (" + std::to_string(maxRedirects) + ") redirects followed");
        if (next.empty() || maxRedirects == 0) {
            o.body.assign(body.begin(), body.end());
            return;
        }
        // A POST stays one through 307 and 308; the others become a GET, as browsers (and curl) do.
        const bool keepPost = post && (o.status == 307 || o.status == 308);
        if (StartsWithNoCase(next, "https://")) {
            o.secureRedirect = next;
            o.keepsPost = keepPost;
            // This redirect counts as taken: with maxRedirects 5 on hop 1, two are used and 3 are
            // left.
            o.redirectsLeft = maxRedirects - hop - 1;
            return;
        }
        if (!keepPost) {
            post = false;
            postBody.clear();
        }
        url = next;
        // Cleared so that a failure on the next hop does not report this redirect's status.
        o.status = 0;
    }
}

}  // namespace zv

#endif  // !__EMSCRIPTEN__
