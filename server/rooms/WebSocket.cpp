/*
 * Handles the server side of a WebSocket connection as pure byte work: it answers the opening HTTP
 * request, builds outgoing frames, and cuts incoming bytes into messages and control frames.
 * ReadHandshake comes first, and its consumed count marks where frame bytes begin in the same
 * buffer. After that FrameReader::Next parses from pos_ in buf_, gathers fragments in partial_ and
 * leaves each finished payload in out_. Nothing here touches a socket, so sending the built bytes
 * and closing after an error are left to the caller.
 */
#include "WebSocket.h"

#include <algorithm>
#include <cctype>

#include <openssl/evp.h>

namespace zv::rooms::ws {

namespace {

// Fixed by the WebSocket standard: the client appends the same text to its key and compares
// hashes, so any change here fails every handshake.
constexpr const char* kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// True when a comma-separated header value holds the token (case-insensitive).
bool HasToken(const std::string& value, const std::string& token) {
    size_t start = 0;
    // The token must be passed in lower case, since only the list items are lowered. "keep-alive,
    // Upgrade" gives "keep-alive" and then "upgrade". The last item sets end to the size, so start
    // becomes size + 1 and the loop ends.
    while (start <= value.size()) {
        size_t end = value.find(',', start);
        if (end == std::string::npos) end = value.size();
        if (Lower(Trim(value.substr(start, end - start))) == token) return true;
        start = end + 1;
    }
    return false;
}

// A key is the base64 form of 16 bytes: 22 characters of the alphabet and "==".
bool KeyIsValid(const std::string& key) {
    // Sixteen bytes are five groups of three (20 characters) plus one byte (2 characters and
    // "=="), 24 in all. The size test goes first because compare(22, ...) throws on a string
    // shorter than 22.
    if (key.size() != 24 || key.compare(22, 2, "==") != 0) return false;
    for (size_t i = 0; i < 22; ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (!std::isalnum(c) && c != '+' && c != '/') return false;
    }
    return true;
}

// Marks the handshake complete but not accepted, which sets a refusal apart from a request that is
// still arriving. The reason stays on the server; the client sees only the status. An extraHeader
// must bring its own line end.
Handshake Refuse(const char* status, const char* reason, const char* extraHeader = "") {
    Handshake h;
    h.complete = true;
    h.accepted = false;
    h.reason = reason;
    h.response = std::string("HTTP/1.1 ") + status + "\r\n" + extraHeader +
                 "Content-Length: 0\r\nConnection: close\r\n\r\n";
    return h;
}

}  // namespace

// Hashes the key as the text received, without decoding it. SHA-1 gives 20 bytes, which become 28
// base64 characters, so 64 bytes leave room for the terminating zero that EVP_EncodeBlock adds but
// does not count.
std::string AcceptKey(const std::string& key) {
    const std::string text = key + kGuid;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr);
    unsigned char out[64] = {0};
    const int n = EVP_EncodeBlock(out, digest, static_cast<int>(size));
    return std::string(reinterpret_cast<const char*>(out), n > 0 ? static_cast<size_t>(n) : 0);
}

Handshake ReadHandshake(const std::string& buffer, const std::set<std::string>& allowedOrigins) {
    const size_t end = buffer.find("\r\n\r\n");
    // The limit includes the blank line. A request is refused when its end lies beyond the limit,
    // or when the buffer has reached the limit with no end in sight; otherwise the caller tries
    // again with more bytes.
    if (end == std::string::npos || end + 4 > kMaxHandshake) {
        if (buffer.size() >= kMaxHandshake || end != std::string::npos)
            return Refuse("431 Request Header Fields Too Large", "opening request too long");
        return Handshake{};  // not complete yet
    }
    std::vector<std::string> lines;
    // The last header line ends at end itself, so start then passes end and the loop stops. A
    // buffer that opens with the blank line has end 0 and yields no lines.
    for (size_t start = 0; start < end;) {
        size_t eol = buffer.find("\r\n", start);
        if (eol == std::string::npos || eol > end) eol = end;
        lines.push_back(buffer.substr(start, eol - start));
        start = eol + 2;
    }
    if (lines.empty()) return Refuse("400 Bad Request", "empty request");
    // The request line: GET <path> HTTP/1.1
    const std::string& first = lines[0];
    // In "GET /a HTTP/1.1" the first space is at 3 and the last at 6, so the version starts at 7.
    // With a single space both searches meet and the line is refused. The path is not examined.
    const size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) return Refuse("400 Bad Request", "bad request line");
    const std::string method = first.substr(0, sp1), version = first.substr(sp2 + 1);
    if (method != "GET") return Refuse("405 Method Not Allowed", "not a GET request");
    if (version != "HTTP/1.1") return Refuse("400 Bad Request", "not HTTP/1.1");

    std::string host, upgrade, connection, wsVersion, key, origin;
    // Kept apart from the value so that an Origin header with an empty value still goes through
    // the allow list.
    bool sawOrigin = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t colon = lines[i].find(':');
        if (colon == std::string::npos || colon == 0) return Refuse("400 Bad Request", "bad header line");
        const std::string name = Lower(lines[i].substr(0, colon));
        const std::string value = Trim(lines[i].substr(colon + 1));
        if (name == "host") host = value;
        if (name == "upgrade") upgrade = value;
        if (name == "connection") connection = value;
        if (name == "sec-websocket-version") wsVersion = value;
        if (name == "sec-websocket-key") key = value;
        if (name == "origin") {
            if (sawOrigin) return Refuse("400 Bad Request", "two Origin headers");
            sawOrigin = true;
            origin = value;
        }
    }
    if (host.empty()) return Refuse("400 Bad Request", "no Host header");
    if (!HasToken(upgrade, "websocket") || !HasToken(connection, "upgrade"))
        return Refuse("400 Bad Request", "not a WebSocket upgrade");
    if (wsVersion != "13")
        return Refuse("426 Upgrade Required", "WebSocket version not 13", "Sec-WebSocket-Version: 13\r\n");
    if (!KeyIsValid(key)) return Refuse("400 Bad Request", "bad Sec-WebSocket-Key");
    // The list applies only to requests that carry an Origin, and an empty list then refuses them
    // all. Entries are compared whole, ignoring case, so scheme and port must match too.
    if (sawOrigin && !allowedOrigins.count("*")) {
        bool allowed = false;
        for (const std::string& o : allowedOrigins) allowed |= Lower(o) == Lower(origin);
        if (!allowed) return Refuse("403 Forbidden", "page origin not allowed");
    }
    Handshake h;
    h.complete = true;
    h.accepted = true;
    // Bytes after the blank line already belong to the frame stream and must not be discarded with
    // the request.
    h.consumed = end + 4;
    h.response =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        AcceptKey(key) + "\r\n\r\n";
    return h;
}

// Builds one unmasked frame with the final bit set, so outgoing messages are never fragmented. The
// header takes 2, 4 or 10 bytes: a size of 300 is written as 126, 0x01, 0x2c. The payload may be
// null when size is 0.
std::vector<uint8_t> EncodeFrame(Op op, const uint8_t* payload, size_t size) {
    std::vector<uint8_t> f;
    f.reserve(size + 10);
    f.push_back(static_cast<uint8_t>(0x80 | static_cast<uint8_t>(op)));
    if (size < 126) {
        f.push_back(static_cast<uint8_t>(size));
    } else if (size <= 0xffff) {
        f.push_back(126);
        f.push_back(static_cast<uint8_t>(size >> 8));
        f.push_back(static_cast<uint8_t>(size));
    } else {
        f.push_back(127);
        for (int i = 7; i >= 0; --i)
            f.push_back(static_cast<uint8_t>(static_cast<uint64_t>(size) >> (8 * i)));
    }
    if (size) f.insert(f.end(), payload, payload + size);
    return f;
}

std::vector<uint8_t> EncodeClose(CloseCode code) {
    const auto c = static_cast<uint16_t>(code);
    const uint8_t body[2] = {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
    return EncodeFrame(Op::Close, body, 2);
}

// A non-empty reason_ is what keeps the reader failed on later calls, so why must not be an empty
// string.
FrameReader::Result FrameReader::Fail(CloseCode code, const char* why) {
    error_ = code;
    reason_ = why;
    buf_.clear();
    pos_ = 0;
    return Result::Error;
}

// Returns one event per call, so call it until NeedMore. An incomplete frame leaves pos_ alone and
// its header is parsed again next time.
FrameReader::Result FrameReader::Next() {
    for (;;) {
        if (reason_[0]) return Result::Error;  // broken for good
        const size_t have = buf_.size() - pos_;
        const uint8_t* p = buf_.data() + pos_;
        if (have < 2) return Result::NeedMore;
        const bool fin = (p[0] & 0x80) != 0;
        const uint8_t op = p[0] & 0x0f;
        // These bits belong to extensions, and the handshake answer agrees to none.
        if (p[0] & 0x70) return Fail(CloseCode::Protocol, "reserved bits set");
        if (!(p[1] & 0x80)) return Fail(CloseCode::Protocol, "unmasked client frame");
        const bool control = op >= 8;
        if (op != 0 && op != 1 && op != 2 && op != 8 && op != 9 && op != 10)
            return Fail(CloseCode::Protocol, "unknown opcode");
        if (op == static_cast<uint8_t>(Op::Text)) return Fail(CloseCode::Unsupported, "text frame");
        uint64_t len = p[1] & 0x7f;
        size_t header = 2;
        if (len == 126) {
            if (have < 4) return Result::NeedMore;
            len = (static_cast<uint64_t>(p[2]) << 8) | p[3];
            header = 4;
        } else if (len == 127) {
            if (have < 10) return Result::NeedMore;
            len = 0;
            for (int i = 0; i < 8; ++i) len = (len << 8) | p[2 + i];
            header = 10;
        }
        // Control frames may arrive between the fragments of a message, so they must be whole and
        // short, and they leave partial_ untouched.
        if (control && (!fin || len > kMaxControl)) return Fail(CloseCode::Protocol, "bad control frame");
        // Testing len alone first keeps the sum from wrapping: with 10 bytes gathered, a claimed
        // length of 2^64 - 5 would add up to 5 and pass.
        if (!control) {
            // The size is refused from the header alone: nothing of an oversize message is buffered.
            if (len > maxMessage_ || partial_.size() + len > maxMessage_)
                return Fail(CloseCode::TooBig, "message above the size limit");
            if (op == 0 && !inFragments_) return Fail(CloseCode::Protocol, "continuation with no message");
            if (op != 0 && inFragments_)
                return Fail(CloseCode::Protocol, "new message inside a fragmented one");
        }
        header += 4;  // the mask
        if (have < header + len) return Result::NeedMore;
        const uint8_t* mask = p + header - 4;
        const uint8_t* data = p + header;
        std::vector<uint8_t> payload(static_cast<size_t>(len));
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = data[i] ^ mask[i & 3];
        pos_ += header + static_cast<size_t>(len);
        // Consumed bytes are erased only once they exceed 4096 and half the buffer, so each erase
        // moves fewer bytes than it frees. It invalidates p, mask and data, which is why the
        // payload is copied out first.
        if (pos_ > 4096 && pos_ * 2 > buf_.size()) {
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
            pos_ = 0;
        }
        if (control) {
            out_ = std::move(payload);
            if (op == static_cast<uint8_t>(Op::Close)) {
                // A close body is either empty or starts with a two-byte code, so one byte cannot
                // be valid.
                if (out_.size() == 1) return Fail(CloseCode::Protocol, "close frame of one byte");
                return Result::Close;
            }
            return op == static_cast<uint8_t>(Op::Ping) ? Result::Ping : Result::Pong;
        }
        if (!fin) {
            inFragments_ = true;
            partial_.insert(partial_.end(), payload.begin(), payload.end());
            continue;  // the next fragment
        }
        // A first fragment "ab", a ping and a final "c" give Ping on one call and the message
        // "abc" on the next. The clear after the move matters because partial_.size() counts
        // towards the next message's limit.
        if (inFragments_) {
            partial_.insert(partial_.end(), payload.begin(), payload.end());
            out_ = std::move(partial_);
            partial_.clear();
            inFragments_ = false;
        } else {
            out_ = std::move(payload);
        }
        return Result::Message;
    }
}

}  // namespace zv::rooms::ws
