// The libcurl client against a local server, and the fake client's replies.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "PlainHttpExchange.h"
#include "fakes/FakeHttp.h"
#include "http.h"

namespace {

// A tiny HTTP/1.0 server on loopback: "/hello?who=X" answers "hi X", POST "/form" echoes its body,
// "/auth" answers the request's Authorization header ("none" without one), "/moved" redirects to
// "/hello?who=moved", "/chunked" answers "hi chunks" in chunks, "/short" closes before the length it
// announced, "/unsized" has no length and ends at the close; anything else is 404. One connection at a
// time, closed after each answer.
struct LocalServer : ::testing::Test {
    int listener = -1;
    int port = 0;
    // Atomic because the test's thread sets it while the server thread reads it.
    std::atomic<bool> stop{false};
    std::thread thread;

    // The port is left at 0, so the system picks a free one and getsockname reads it back.
    // Listening starts before the thread does, so a request made right after SetUp waits in the
    // queue instead of being refused.
    void SetUp() override {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(listen(listener, 8), 0);
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    void TearDown() override { Shutdown(); }
    // The thread is joined before the listener is closed, so Serve never polls a closed
    // descriptor. A second call does nothing, which lets a test stop the server early and TearDown
    // call this again.
    void Shutdown() {
        stop = true;
        if (thread.joinable()) thread.join();
        if (listener >= 0) close(listener);
        listener = -1;
    }
    void Serve() {
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop again even when nobody connects; without
            // it, Shutdown could wait in join forever.
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(listener, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[4096];
            // Stays npos until the whole header block has arrived, then holds the full request
            // size in bytes.
            size_t need = std::string::npos;
            while (true) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
                size_t head = req.find("\r\n\r\n");
                if (head == std::string::npos) continue;
                if (need == std::string::npos) {
                    // The name with its colon and space is 16 characters, so the number starts at
                    // cl + 16 and stoul stops at the line end. With the blank line found at 80 and
                    // a length of 21, need is 80 + 4 + 21 = 105. Without the header the request
                    // ends at its blank line.
                    size_t cl = req.find("Content-Length: ");
                    need = head + 4 + (cl == std::string::npos ? 0 : std::stoul(req.substr(cl + 16)));
                }
                if (req.size() >= need) break;
            }
            // The target lies between the first two spaces: "GET /hello?who=you HTTP/1.1" gives
            // "/hello?who=you".
            std::string target = req.substr(req.find(' ') + 1);
            target = target.substr(0, target.find(' '));
            std::string body = req.substr(req.find("\r\n\r\n") + 4);
            std::string status = "200 OK", out, raw;
            // These answers are written out byte for byte because the common path below always
            // sends a matching Content-Length, and they need a redirect, chunks, a wrong length or
            // no length.
            if (target == "/moved")
                raw = "HTTP/1.1 302 Found\r\nLocation: /hello?who=moved\r\nContent-Length: 0\r\n\r\n";
            else if (target == "/chunked")
                raw =
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhi "
                    "\r\n6;x=1\r\nchunks\r\n0\r\n\r\n";
            else if (target == "/short")
                raw = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
            else if (target == "/unsized")
                raw = "HTTP/1.0 200 OK\r\n\r\nto the end";
            if (!raw.empty()) {
                send(c, raw.data(), raw.size(), 0);
                close(c);
                continue;
            }
            // rfind with position 0 matches only at the start, and the prefix is 11 characters
            // long, so the rest is the name to greet.
            if (target.rfind("/hello?who=", 0) == 0)
                out = "hi " + target.substr(11);
            else if (target == "/form")
                out = body;
            else if (target == "/auth") {
                // The searched text is 17 characters, counting its leading line break. The search
                // for the line's end starts at a + 2 to step over that break, and subtracting a
                // and 17 leaves the length of the value alone.
                const size_t a = req.find("\r\nAuthorization: ");
                out = a == std::string::npos ? "none" : req.substr(a + 17, req.find("\r\n", a + 2) - a - 17);
                // Adding the body lets one reply show that both the header and the form arrived.
                if (req.rfind("POST", 0) == 0) out += " " + body;
            } else
                status = "404 Not Found";
            std::string answer = "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(out.size()) +
                                 "\r\nConnection: close\r\n\r\n" + out;
            send(c, answer.data(), answer.size(), 0);
            close(c);
        }
    }
    std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Polls for up to 1000 rounds of 5 ms, about five seconds, and then gives up without failing,
    // so callers check isDone themselves. One client drives all its requests, so waiting for one
    // can finish others as well.
    static void Wait(zv::Http& http, const zv::HttpRequestPtr& r) {
        for (int i = 0; i < 1000 && !r->isDone; ++i) {
            http.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(LocalServer, GetAndFormPostCompleteThroughPolling) {
    zv::CurlHttp http(5);
    auto get = http.Get(Url("/hello?who=you"));
    auto post = http.PostForm(Url("/form"), {{"name", "A&B = c"}, {"score", "12;-3"}});
    EXPECT_FALSE(get->isDone);  // nothing moves until polled
    EXPECT_EQ(http.Pending(), 2u);
    Wait(http, get);
    Wait(http, post);
    ASSERT_TRUE(get->isDone);
    EXPECT_EQ(get->error, "");
    EXPECT_EQ(get->statusCode, 200);
    EXPECT_EQ(get->text(), "hi you");
    ASSERT_TRUE(post->isDone);
    // Separators inside a value are escaped and a space becomes %20, not a plus sign; the = and &
    // that build the form stay as they are.
    EXPECT_EQ(post->text(), "name=A%26B%20%3D%20c&score=12%3B-3");
    EXPECT_EQ(http.Pending(), 0u);
}

TEST_F(LocalServer, AuthorisedRequestsCarryTheBearerTokenAndOnlyThose) {
    zv::CurlHttp http(5);
    auto plain = http.Get(Url("/auth"));
    auto get = http.GetAuthorized(Url("/auth"), "tok-EN_123");
    auto post = http.PostFormAuthorized(Url("/auth"), {{"score", "7"}}, "tok-EN_123");
    // A token that would end the header line never reaches the wire.
    auto broken = http.GetAuthorized(Url("/auth"), "abc\r\nX-Evil: 1");
    // The broken request is left out of this list: it has to finish without a wait of its own.
    for (const auto& r : {plain, get, post}) Wait(http, r);
    EXPECT_EQ(plain->text(), "none");
    EXPECT_EQ(get->text(), "Bearer tok-EN_123");
    EXPECT_EQ(post->text(), "Bearer tok-EN_123 score=7");
    ASSERT_TRUE(broken->isDone);
    EXPECT_FALSE(broken->error.empty());
    EXPECT_TRUE(broken->data.empty());
}

TEST_F(LocalServer, ErrorsAreReportedNotSuccess) {
    zv::CurlHttp http(5);
    auto missing = http.Get(Url("/missing"));
    Wait(http, missing);
    ASSERT_TRUE(missing->isDone);
    EXPECT_EQ(missing->statusCode, 404);
    // An HTTP error status fills error as well as statusCode, so a caller that looks only at error
    // still notices it.
    EXPECT_EQ(missing->error, "HTTP 404");

    // The port number is kept after the listener closes, so the next requests go to an address
    // where nobody listens.
    Shutdown();
    auto refused = http.Get(Url("/hello"));
    Wait(http, refused);
    ASSERT_TRUE(refused->isDone);
    EXPECT_FALSE(refused->error.empty());

    // https goes through libcurl (loaded for it): a closed port is its failure too.
    auto secure = http.Get("https://127.0.0.1:" + std::to_string(port) + "/hello");
    Wait(http, secure);
    ASSERT_TRUE(secure->isDone);
    EXPECT_FALSE(secure->error.empty());
    // Zero means that no HTTP answer arrived at all, unlike the 404 above.
    EXPECT_EQ(secure->statusCode, 0);

    auto other = http.Get("file:///etc/hostname");  // only http and https
    Wait(http, other);
    ASSERT_TRUE(other->isDone);
    EXPECT_FALSE(other->error.empty());
    EXPECT_TRUE(other->data.empty());
}

TEST_F(LocalServer, AnswersInChunksToTheCloseAndRedirectedAreRead) {
    zv::CurlHttp http(5);
    auto chunked = http.Get(Url("/chunked"));
    auto unsized = http.Get(Url("/unsized"));
    auto moved = http.Get(Url("/moved"));
    auto movedWithToken = http.GetAuthorized(Url("/moved"), "tok");  // a token follows no redirect
    auto postMoved = http.PostForm(Url("/moved"), {{"a", "1"}});     // a 302 POST goes on as a GET
    auto cut = http.Get(Url("/short"));
    for (const auto& r : {chunked, unsized, moved, movedWithToken, postMoved, cut}) Wait(http, r);
    EXPECT_EQ(chunked->error, "");
    // The chunks are "hi " with size 3 and "chunks" with size 6; the ;x=1 extension after the
    // second size must be ignored.
    EXPECT_EQ(chunked->text(), "hi chunks");
    EXPECT_EQ(unsized->text(), "to the end");
    EXPECT_EQ(moved->statusCode, 200);
    EXPECT_EQ(moved->text(), "hi moved");
    // The caller gets the redirect itself as the answer, and a 302 does not count as an error.
    EXPECT_EQ(movedWithToken->statusCode, 302);
    EXPECT_EQ(movedWithToken->error, "");
    EXPECT_EQ(postMoved->text(), "hi moved");
    ASSERT_TRUE(cut->isDone);
    EXPECT_FALSE(cut->error.empty());  // a body shorter than announced is a failure, not an answer
    // Three of the ten announced bytes did arrive, but they are dropped so that nobody takes them
    // for a full answer.
    EXPECT_TRUE(cut->data.empty());
}

TEST(PlainHttpExchange, AddressesLocationsAndChunks) {
    zv::PlainHttpExchange::Address a;
    ASSERT_TRUE(zv::PlainHttpExchange::ParseAddress("http://127.0.0.1:8470/social/x?y=1#top", a));
    EXPECT_EQ(a.host, "127.0.0.1");
    EXPECT_EQ(a.port, "8470");
    EXPECT_EQ(a.hostHeader, "127.0.0.1:8470");
    // The fragment after # is not part of what is sent to a server.
    EXPECT_EQ(a.target, "/social/x?y=1");
    // The scheme matches in any case, the brackets of an IPv6 host are removed, the port defaults
    // to 80, and an empty path becomes "/" before the query.
    ASSERT_TRUE(zv::PlainHttpExchange::ParseAddress("HTTP://[::1]?q", a));
    EXPECT_EQ(a.host, "::1");
    EXPECT_EQ(a.port, "80");
    EXPECT_EQ(a.target, "/?q");
    // In order: another scheme, no host, user information, port 0, a port above 65535, a port with
    // a letter, a space, a line break that would add a header, and another scheme again.
    for (const char* bad : {"https://a/", "http://", "http://user@host/", "http://h:0/", "http://h:99999/",
                            "http://h:8a/", "http://a b/", "http://h/\r\nX: 1", "ftp://h/"})
        EXPECT_FALSE(zv::PlainHttpExchange::ParseAddress(bad, a)) << bad;

    // Each location replaces a different part of this base: "/x" the path and query, "y?z" what
    // follows the last slash of the path, "?n" only the query, and "//o/p" all but the scheme. A
    // scheme other than http or https gives an empty string.
    const std::string base = "http://h:81/a/b?c";
    EXPECT_EQ(zv::PlainHttpExchange::ResolveLocation(base, "/x"), "http://h:81/x");
    EXPECT_EQ(zv::PlainHttpExchange::ResolveLocation(base, "y?z"), "http://h:81/a/y?z");
    EXPECT_EQ(zv::PlainHttpExchange::ResolveLocation(base, "?n"), "http://h:81/a/b?n");
    EXPECT_EQ(zv::PlainHttpExchange::ResolveLocation(base, "//o/p"), "http://o/p");
    EXPECT_EQ(zv::PlainHttpExchange::ResolveLocation(base, "https://s/t"), "https://s/t");
    EXPECT_EQ(zv::PlainHttpExchange::ResolveLocation(base, "file:///etc/passwd"), "");

    std::string out;
    // Chunk sizes are hexadecimal, so A announces the ten characters of "pedia in c".
    EXPECT_TRUE(zv::PlainHttpExchange::Unchunk("4\r\nWiki\r\nA\r\npedia in c\r\n0\r\n\r\n", out));
    EXPECT_EQ(out, "Wikipedia in c");
    // In order: data cut short, no line break after the data, a size that is not hex, empty input,
    // and no closing chunk of size 0.
    for (const char* bad : {"4\r\nWik", "4\r\nWikiX\r\n0\r\n\r\n", "zz\r\n", "", "4\r\nWiki\r\n"})
        EXPECT_FALSE(zv::PlainHttpExchange::Unchunk(bad, out)) << bad;
}

TEST(FakeHttp, AnswersByPrefixAfterThePollsAndRecordsRequests) {
    zv::FakeHttp http;
    // The 2 is the number of polls before the answer is there: the request is still open after the
    // first Poll and done after the second.
    http.Answer("https://a.example/x", "body", 2);
    http.Fail("https://b.example", "timeout");
    auto a = http.Get("https://a.example/x?q=1");
    auto b = http.PostForm("https://b.example/post", {{"k", "v"}});
    auto c = http.Get("https://c.example/");
    http.Poll();
    EXPECT_FALSE(a->isDone);
    EXPECT_TRUE(b->isDone);
    EXPECT_EQ(b->error, "timeout");
    EXPECT_TRUE(c->isDone);
    // An address with no scripted answer fails instead of staying open, so a forgotten script
    // shows up as an error.
    EXPECT_FALSE(c->error.empty());
    http.Poll();
    EXPECT_TRUE(a->isDone);
    EXPECT_EQ(a->text(), "body");
    ASSERT_EQ(http.sent.size(), 3u);
    EXPECT_TRUE(http.sent[1].post);
    EXPECT_EQ(http.sent[1].form[0].second, "v");
}

TEST(CurlHttp, EscapeEncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(zv::CurlHttp::Escape("a-z_0.9~"), "a-z_0.9~");
    // Escaping works on bytes, so é, two bytes in UTF-8, becomes %C3%A9.
    EXPECT_EQ(zv::CurlHttp::Escape("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

}  // namespace
