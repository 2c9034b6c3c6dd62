#pragma once
// The server side of the WebSocket protocol (RFC 6455) as the room service needs it: the opening
// handshake (an HTTP upgrade, the Origin checked against the allowed ones) and the frame format, with
// client frames required to be masked and every length bounded before anything is buffered. No sockets
// here: WsListener moves the bytes.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zv::rooms::ws {

/// Largest opening request read, in bytes (request line and headers).
inline constexpr size_t kMaxHandshake = 8 * 1024;
/// Largest payload of a control frame (ping, pong, close), as the protocol fixes it.
inline constexpr size_t kMaxControl = 125;

/// Frame opcodes.
enum class Op : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

/// Close codes the service sends.
enum class CloseCode : uint16_t {
    Normal = 1000,       ///< going away in order
    GoingAway = 1001,    ///< the service stops
    Protocol = 1002,     ///< a frame that breaks the protocol (unmasked, bad opcode, bad control frame)
    Unsupported = 1003,  ///< a text frame: only binary messages carry the room wire format
    TooBig = 1009,       ///< a message above the size limit
    Policy = 1008,       ///< dropped by the service (a bad message, a flood, silence)
};

/// The answer to an opening request.
struct Handshake {
    /// Complete: the request has been read to its blank line (or it is already too long).
    bool complete = false;
    /// The upgrade is accepted; response holds the 101 answer.
    bool accepted = false;
    /// The HTTP answer to send: "101 Switching Protocols" or an error status that closes the connection.
    std::string response;
    /// Why a request was refused (for the log).
    std::string reason;
    /// Bytes of the buffer the request took (frames may follow it in the same read).
    size_t consumed = 0;
};

/// The Sec-WebSocket-Accept value for a Sec-WebSocket-Key: base64(SHA-1(key + the protocol's GUID)).
std::string AcceptKey(const std::string& key);

/// Reads an opening request from what has arrived so far. Origins: the allowed Origin values ("*"
/// allows any); a request without an Origin header comes from a program, not a web page, and is let in.
Handshake ReadHandshake(const std::string& buffer, const std::set<std::string>& allowedOrigins);

/// One frame encoded as the server sends it (final, unmasked).
std::vector<uint8_t> EncodeFrame(Op op, const uint8_t* payload, size_t size);

/// A close frame with a code.
std::vector<uint8_t> EncodeClose(CloseCode code);

/// Reassembles the messages of one client from its frames, refusing what breaks the protocol.
class FrameReader {
  public:
    /// What Next found.
    enum class Result {
        NeedMore,  ///< no complete frame yet
        Message,   ///< a complete binary message (in message())
        Ping,      ///< a ping (its payload in message(); answer with a pong)
        Pong,      ///< a pong
        Close,     ///< the client closes
        Error,     ///< the stream is broken: close with error() and drop the client
    };
    /// A reader accepting messages of at most maxMessage bytes.
    explicit FrameReader(size_t maxMessage) : maxMessage_(maxMessage) {}
    /// Appends received bytes.
    void Feed(const uint8_t* data, size_t size) { buf_.insert(buf_.end(), data, data + size); }
    /// Parses the next frame from what was fed.
    Result Next();
    /// The message, ping payload or close payload Next found.
    const std::vector<uint8_t>& message() const { return out_; }
    /// The close code that fits the error Next found.
    CloseCode error() const { return error_; }
    /// Why the stream broke (for the log).
    const char* reason() const { return reason_; }
    /// Bytes fed but not parsed yet.
    size_t Buffered() const { return buf_.size() - pos_; }

  private:
    Result Fail(CloseCode code, const char* why);
    std::vector<uint8_t> buf_;
    size_t pos_ = 0;
    size_t maxMessage_;
    std::vector<uint8_t> partial_;  // a fragmented binary message so far
    bool inFragments_ = false;
    std::vector<uint8_t> out_;
    CloseCode error_ = CloseCode::Protocol;
    const char* reason_ = "";
};

}  // namespace zv::rooms::ws
