#pragma once
// Plain-http requests without a TLS library: the game's own services answer on http addresses, and
// loading libcurl with its TLS, Kerberos, LDAP and SSH libraries only for them kept several MB resident.
// Each exchange runs on a thread of its own (resolve, connect, send, read the answer, follow plain
// redirects) and is polled by the main thread; https addresses stay with libcurl (see CurlHttp).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

/// One plain-http request, run to its end on its own thread.
class PlainHttpExchange {
  public:
    /// Where a plain-http address points.
    struct Address {
        std::string host;          ///< name or address (an IPv6 address without its brackets)
        std::string hostHeader;    ///< the Host header's value (with the port when it is not 80)
        std::string port = "80";   ///< decimal port
        std::string target = "/";  ///< path and query
    };
    /// What the exchange ended with.
    struct Outcome {
        long status = 0;             ///< HTTP status of the last answer (0 when none came)
        std::string error;           ///< transport failure; "" when an answer came
        std::vector<uint8_t> body;   ///< the last answer's body
        std::string secureRedirect;  ///< an https address a redirect pointed at (for libcurl to follow)
        bool keepsPost = false;      ///< whether that redirect keeps the POST (307 and 308)
        int redirectsLeft = 0;       ///< redirects the follower may still take
    };

    /// Starts a GET (postBody null) or a urlencoded form POST; redirects are followed up to
    /// maxRedirects (0: none), everything within timeoutSeconds.
    static std::shared_ptr<PlainHttpExchange> Start(const std::string& url, const std::string* postBody,
                                                    const std::string& token, long timeoutSeconds,
                                                    int maxRedirects);
    /// True once the outcome is ready.
    bool Done() const { return done_.load(std::memory_order_acquire); }
    /// The outcome, once Done.
    Outcome& Result() { return outcome_; }
    /// Asks the exchange to give up soon (its thread ends by itself).
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }

    /// Splits a plain-http address; false for anything else (other schemes, user names, bad ports).
    static bool ParseAddress(const std::string& url, Address& out);
    /// The address a Location header names, seen from base ("" when it cannot be resolved).
    static std::string ResolveLocation(const std::string& base, const std::string& location);
    /// Undoes chunked transfer coding; false when the coding is broken or cut short.
    static bool Unchunk(const std::string& coded, std::string& out);

  private:
    PlainHttpExchange() = default;
    void Run(std::string url, std::string postBody, bool post, std::string token, long timeoutSeconds,
             int maxRedirects);

    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    Outcome outcome_;
};

}  // namespace zv
