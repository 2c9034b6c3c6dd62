#pragma once
// The room service's wire format, shared by zorvane-rooms and its client (server/rooms/PROTOCOL.md
// describes it in full). Every ENet packet is one message: a type byte, then its fields, little-endian.
// Text is a u16 length and UTF-8 bytes; byte arrays are a u32 length and the bytes. Header only, no
// dependencies, so the server can use it without linking the platform layer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zv::wire {

/// Version of this format; a hello with another version is refused.
inline constexpr uint16_t kProtocolVersion = 1;
/// Channel of calls, instantiates and room events (reliable, ordered).
inline constexpr uint8_t kChannelReliable = 0;
/// Channel of stream frames (unreliable, sequenced).
inline constexpr uint8_t kChannelStream = 1;
/// Number of channels of a connection.
inline constexpr uint8_t kChannelCount = 2;
/// Largest message either side may send, in bytes.
inline constexpr uint32_t kMaxMessage = 64 * 1024;
/// Longest app id, game version, room name, template or call name, in bytes.
inline constexpr uint16_t kMaxName = 64;
/// Most arguments of one call.
inline constexpr uint8_t kMaxArgs = 8;
/// Views of actor A have ids A*kViewRange+1 .. A*kViewRange+kViewRange-1; ids below kViewRange are
/// scene views that exist on every client.
inline constexpr uint32_t kViewRange = 1000;
/// Most players of a room.
inline constexpr uint8_t kMaxPlayers = 2;
/// Most rooms in one pushed room list.
inline constexpr uint16_t kMaxListedRooms = 100;

/// Message types. Client to server below 64, server to client from 64.
enum class Msg : uint8_t {
    Hello = 1,        ///< u16 protocol, str appId, str gameVersion
    CreateRoom = 2,   ///< str name (empty: the server names it), u8 maxPlayers
    JoinRandom = 3,   ///< (nothing)
    JoinRoom = 4,     ///< str name
    LeaveRoom = 5,    ///< (nothing)
    CloseRoom = 6,    ///< (nothing); master only
    Call = 7,         ///< u32 viewId, u8 target, str method, u8 argc, args
    Instantiate = 8,  ///< u32 viewId, str template, 3 f32 position, 4 f32 rotation (x y z w)
    Destroy = 9,      ///< u32 viewId
    Frame = 10,       ///< u32 viewId, the rest of the packet is the frame
    Ping = 11,        ///< u32 token

    Welcome = 64,        ///< u32 clientId
    LobbyJoined = 65,    ///< (nothing)
    RoomList = 66,       ///< u16 count, count x (str name, u8 players, u8 maxPlayers, u8 open)
    RoomEntered = 67,    ///< u8 created, str name, u8 maxPlayers, u8 open, u32 you, u32 master, u8 n, n x u32
    Refused = 68,        ///< u8 request, u8 reason
    RoomLeft = 69,       ///< (nothing)
    PlayerEntered = 70,  ///< u32 actor
    PlayerLeft = 71,     ///< u32 actor, u32 master
    RoomOpen = 72,       ///< u8 open
    CallOut = 73,        ///< u32 sender, u32 viewId, u8 target, str method, u8 argc, args
    InstantiateOut = 74,  ///< u32 owner, u32 viewId, str template, 3 f32, 4 f32
    DestroyOut = 75,      ///< u32 viewId
    FrameOut = 76,        ///< u32 sender, u32 viewId, the rest of the packet is the frame
    Pong = 77,            ///< u32 token
    Bye = 78,             ///< u8 reason; the server disconnects right after
};

/// Who a call is for.
enum class Target : uint8_t { Others = 0, MasterClient = 1, All = 2 };

/// Which request a refusal answers.
enum class Request : uint8_t { Create = 1, JoinRandom = 2, Join = 3 };

/// Why a request was refused.
enum class Refusal : uint8_t {
    NameTaken = 1,      ///< create: a room of that name exists
    NoRoom = 2,         ///< join random: no open room with a free place
    NotFound = 3,       ///< join: no room of that name
    Closed = 4,         ///< join: the room is closed (its race started)
    Full = 5,           ///< join: the room is full
    AlreadyInRoom = 6,  ///< any: leave the current room first
    BadName = 7,        ///< create or join: the name is too long or has control characters
};

/// Why the server ended a connection.
enum class ByeReason : uint8_t {
    Version = 1,    ///< protocol version not spoken here
    AppId = 2,      ///< app id not served here
    Malformed = 3,  ///< a message that does not parse, or a message out of turn
    Oversize = 4,   ///< a message above kMaxMessage
    Flood = 5,      ///< more messages or bytes than the rate limit allows
    Shutdown = 6,   ///< the server is stopping
};

/// Kind of one call argument.
enum class ArgKind : uint8_t { Text = 1, Bytes = 2 };

/// One call argument: text or a byte array.
struct Arg {
    ArgKind kind = ArgKind::Text;  ///< what data holds
    std::vector<uint8_t> data;     ///< UTF-8 text or raw bytes

    /// A text argument.
    static Arg Text(const std::string& s) {
        return {ArgKind::Text, std::vector<uint8_t>(s.begin(), s.end())};
    }
    /// A byte-array argument.
    static Arg Bytes(std::vector<uint8_t> b) { return {ArgKind::Bytes, std::move(b)}; }
    /// The data as text.
    std::string text() const { return std::string(data.begin(), data.end()); }
};

/// Appends fields to a message.
class Writer {
  public:
    /// A message of the given type.
    explicit Writer(Msg type) {
        buf.reserve(64);
        buf.push_back(static_cast<uint8_t>(type));
    }
    /// The bytes written so far.
    std::vector<uint8_t> buf;

    /// One byte.
    Writer& U8(uint8_t v) {
        buf.push_back(v);
        return *this;
    }
    /// Two bytes, little-endian.
    Writer& U16(uint16_t v) { return U8(v & 0xff).U8(v >> 8); }
    /// Four bytes, little-endian.
    Writer& U32(uint32_t v) { return U16(v & 0xffff).U16(v >> 16); }
    /// A float as its four IEEE bytes.
    Writer& F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    /// Text (cut at 65535 bytes).
    Writer& Str(const std::string& s) {
        const uint16_t n = s.size() > 0xffff ? 0xffff : static_cast<uint16_t>(s.size());
        U16(n);
        buf.insert(buf.end(), s.begin(), s.begin() + n);
        return *this;
    }
    /// A byte array.
    Writer& Bytes(const uint8_t* p, size_t n) {
        U32(static_cast<uint32_t>(n));
        return Raw(p, n);
    }
    /// Bytes with no length (the rest of a frame).
    Writer& Raw(const uint8_t* p, size_t n) {
        if (n) buf.insert(buf.end(), p, p + n);
        return *this;
    }
    /// Call arguments: u8 count, then per argument u8 kind and the data (text or byte array).
    Writer& Args(const std::vector<Arg>& args) {
        U8(static_cast<uint8_t>(args.size()));
        for (const Arg& a : args) {
            U8(static_cast<uint8_t>(a.kind));
            if (a.kind == ArgKind::Text)
                Str(a.text());
            else
                Bytes(a.data.data(), a.data.size());
        }
        return *this;
    }
};

/// Reads fields of a message; any read past the end or any bad field clears ok() for good.
class Reader {
  public:
    /// Reads the n bytes at p (the type byte included).
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    /// False once anything failed.
    bool ok() const { return ok_; }
    /// True when everything read parsed and nothing is left over.
    bool Done() const { return ok_ && pos_ == n_; }
    /// Bytes not read yet.
    size_t Left() const { return ok_ ? n_ - pos_ : 0; }

    /// One byte.
    uint8_t U8() { return Need(1) ? p_[pos_++] : 0; }
    /// Two bytes.
    uint16_t U16() {
        const uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    /// Four bytes.
    uint32_t U32() {
        const uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    /// A float; not-a-number and infinities fail.
    float F32() {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        if (f != f || f > 3.0e38f || f < -3.0e38f) ok_ = false;
        return ok_ ? f : 0.0f;
    }
    /// Text of at most maxLen bytes.
    std::string Str(size_t maxLen) {
        const uint16_t n = U16();
        if (n > maxLen || !Need(n)) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_ + pos_), n);
        pos_ += n;
        return s;
    }
    /// A byte array of at most maxLen bytes.
    std::vector<uint8_t> Bytes(size_t maxLen) {
        const uint32_t n = U32();
        if (n > maxLen || !Need(n)) {
            ok_ = false;
            return {};
        }
        std::vector<uint8_t> b(p_ + pos_, p_ + pos_ + n);
        pos_ += n;
        return b;
    }
    /// Everything left (a frame).
    std::vector<uint8_t> Rest() {
        if (!ok_) return {};
        std::vector<uint8_t> b(p_ + pos_, p_ + n_);
        pos_ = n_;
        return b;
    }
    /// Call arguments as Writer::Args wrote them.
    std::vector<Arg> Args() {
        std::vector<Arg> out;
        const uint8_t n = U8();
        if (n > kMaxArgs) ok_ = false;
        for (uint8_t i = 0; ok_ && i < n; ++i) {
            Arg a;
            const uint8_t kind = U8();
            if (kind == static_cast<uint8_t>(ArgKind::Text)) {
                const std::string s = Str(kMaxMessage);
                a = Arg::Text(s);
            } else if (kind == static_cast<uint8_t>(ArgKind::Bytes)) {
                a = Arg::Bytes(Bytes(kMaxMessage));
            } else {
                ok_ = false;
            }
            if (ok_) out.push_back(std::move(a));
        }
        return ok_ ? out : std::vector<Arg>{};
    }

  private:
    bool Need(size_t k) {
        if (!ok_ || n_ - pos_ < k) ok_ = false;
        return ok_;
    }
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

/// True when a name is at most kMaxName bytes and has no control characters.
inline bool NameIsClean(const std::string& s) {
    if (s.size() > kMaxName) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace zv::wire
