#pragma once
// A bare WebSocket client over a loopback TCP socket, written from the protocol, so tests can play both
// a browser that follows the rules and one that breaks them (unmasked or oversize frames, a bad
// handshake). Messages are the room wire format, exactly as on ENet.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "rooms_wire.h"

namespace zvtest {

/// One frame as received.
struct WsFrame {
    uint8_t op = 0;                ///< opcode (2 binary, 8 close, 9 ping, 10 pong)
    std::vector<uint8_t> payload;  ///< unmasked payload
    /// The close code of a close frame (0 when none).
    int CloseCode() const { return op == 8 && payload.size() >= 2 ? (payload[0] << 8) | payload[1] : 0; }
    /// A reader placed after the type byte of a binary message.
    zv::wire::Reader Body() const {
        zv::wire::Reader r(payload.data(), payload.size());
        r.U8();
        return r;
    }
};

/// A raw client.
class WsClient {
  public:
    WsClient() = default;
    ~WsClient() {
        if (fd_ >= 0) close(fd_);
    }
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    /// Opens the TCP connection.
    bool Connect(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        return fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    /// Sends an opening request and answers the status of the reply (0 when none came); the reply's
    /// headers are kept in response.
    int Handshake(const std::string& request) {
        SendBytes(std::vector<uint8_t>(request.begin(), request.end()));
        const auto end = Deadline(2000);
        while (response.find("\r\n\r\n") == std::string::npos) {
            if (!Fill(end)) break;
            response.assign(buf_.begin(), buf_.end());
        }
        const size_t stop = response.find("\r\n\r\n");
        if (stop == std::string::npos) return 0;
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(stop + 4));
        response.resize(stop + 4);
        return response.size() > 12 ? std::atoi(response.c_str() + 9) : 0;
    }
    /// A well-formed opening request; extra header lines (ending in \r\n) are added, key and version
    /// can be replaced.
    static std::string Request(const std::string& extra = "",
                               const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==",
                               const std::string& version = "13", const std::string& method = "GET") {
        return method + " / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" +
               "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version: " + version + "\r\n" + extra +
               "\r\n";
    }
    /// Connects, completes the handshake and says hello; true once the lobby is joined.
    bool Join(uint16_t port, const std::string& origin = "") {
        if (!Connect(port)) return false;
        if (Handshake(Request(origin.empty() ? "" : "Origin: " + origin + "\r\n")) != 101) return false;
        zv::wire::Writer w(zv::wire::Msg::Hello);
        w.U16(zv::wire::kProtocolVersion).Str("zorvane").Str("v1.0");
        Send(w);
        return WaitFor(zv::wire::Msg::LobbyJoined) != nullptr;
    }
    /// Sends one message as a masked binary frame.
    void Send(const zv::wire::Writer& w) { SendFrame(2, w.buf); }
    /// Sends one frame; masked as a client must unless told otherwise; fin false makes a fragment.
    void SendFrame(uint8_t op, const std::vector<uint8_t>& payload, bool masked = true, bool fin = true) {
        SendBytes(FrameHeader(op, payload.size(), masked, fin, payload));
    }
    /// The bytes of a frame: header, mask and (masked) payload.
    std::vector<uint8_t> FrameHeader(uint8_t op, uint64_t size, bool masked, bool fin,
                                     const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> f{static_cast<uint8_t>((fin ? 0x80 : 0) | op)};
        const uint8_t m = masked ? 0x80 : 0;
        if (size < 126) {
            f.push_back(static_cast<uint8_t>(m | size));
        } else if (size <= 0xffff) {
            f.insert(f.end(), {static_cast<uint8_t>(m | 126), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size)});
        } else {
            f.push_back(static_cast<uint8_t>(m | 127));
            for (int i = 7; i >= 0; --i) f.push_back(static_cast<uint8_t>(size >> (8 * i)));
        }
        uint8_t mask[4] = {0, 0, 0, 0};
        if (masked) {
            for (uint8_t& b : mask) b = static_cast<uint8_t>(rng_());
            f.insert(f.end(), mask, mask + 4);
        }
        for (size_t i = 0; i < payload.size(); ++i) f.push_back(payload[i] ^ mask[i & 3]);
        return f;
    }
    /// Writes bytes as they are.
    void SendBytes(const std::vector<uint8_t>& b) {
        if (fd_ >= 0 && !b.empty()) (void)send(fd_, b.data(), b.size(), MSG_NOSIGNAL);
    }
    /// The next frame within ms milliseconds (nothing when the time ran out or the socket closed).
    std::optional<WsFrame> ReadFrame(int ms = 1000) {
        const auto end = Deadline(ms);
        for (;;) {
            if (auto f = Parse()) return f;
            if (!Fill(end)) return std::nullopt;
        }
    }
    /// Reads frames until a binary message of a type arrives (others go to inbox); nullptr on timeout.
    const WsFrame* WaitFor(zv::wire::Msg type, int ms = 1000) {
        for (auto it = inbox.begin(); it != inbox.end(); ++it)
            if (it->op == 2 && !it->payload.empty() && it->payload[0] == static_cast<uint8_t>(type)) {
                taken_ = *it;
                inbox.erase(it);
                return &taken_;
            }
        const auto end = Deadline(ms);
        while (std::chrono::steady_clock::now() < end) {
            auto f = ReadFrame(Remaining(end));
            if (!f) return nullptr;
            if (f->op == 2 && !f->payload.empty() && f->payload[0] == static_cast<uint8_t>(type)) {
                taken_ = std::move(*f);
                return &taken_;
            }
            inbox.push_back(std::move(*f));
        }
        return nullptr;
    }
    /// Reads until the service closes: answers the close code (0 when none came) and whether the TCP
    /// connection then ended too.
    std::pair<int, bool> WaitClosed(int ms = 2000) {
        const auto end = Deadline(ms);
        int code = 0;
        while (std::chrono::steady_clock::now() < end) {
            auto f = ReadFrame(Remaining(end));
            if (!f) break;
            if (f->op == 8) code = f->CloseCode();
            inbox.push_back(std::move(*f));
        }
        return {code, eof_};
    }
    /// The reply to the opening request.
    std::string response;
    /// Frames read and not taken.
    std::deque<WsFrame> inbox;
    /// Set when the service ever sent a masked frame (it must not).
    bool maskedFromServer = false;

  private:
    using Clock = std::chrono::steady_clock;
    static Clock::time_point Deadline(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }
    static int Remaining(Clock::time_point end) {
        return static_cast<int>(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
    }
    // Reads what arrives before the deadline; false on timeout or end of stream.
    bool Fill(Clock::time_point end) {
        if (fd_ < 0 || eof_) return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, Remaining(end)) <= 0) return false;
        uint8_t b[65536];
        const ssize_t n = recv(fd_, b, sizeof b, 0);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        buf_.insert(buf_.end(), b, b + n);
        return true;
    }
    // One server frame (never masked) from the buffer.
    std::optional<WsFrame> Parse() {
        if (buf_.size() < 2) return std::nullopt;
        uint64_t len = buf_[1] & 0x7f;
        size_t h = 2;
        if (len == 126) {
            if (buf_.size() < 4) return std::nullopt;
            len = (buf_[2] << 8) | buf_[3];
            h = 4;
        } else if (len == 127) {
            if (buf_.size() < 10) return std::nullopt;
            len = 0;
            for (int i = 0; i < 8; ++i) len = (len << 8) | buf_[2 + i];
            h = 10;
        }
        if (buf_[1] & 0x80) maskedFromServer = true;
        if (buf_.size() < h + len) return std::nullopt;
        WsFrame f;
        f.op = buf_[0] & 0x0f;
        f.payload.assign(buf_.begin() + static_cast<std::ptrdiff_t>(h),
                         buf_.begin() + static_cast<std::ptrdiff_t>(h + len));
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(h + len));
        return f;
    }

    int fd_ = -1;
    bool eof_ = false;
    std::deque<uint8_t> buf_;
    WsFrame taken_;
    std::mt19937 rng_{12345};
};

}  // namespace zvtest
