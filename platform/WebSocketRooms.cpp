/*
 * Runs a room connection over one browser WebSocket. Connect opens the socket and registers the
 * callbacks; the browser then reports through OnOpen, which greets the service with a Hello, and
 * OnMessage, which settles Bye and Pong itself and passes the rest to PostMessage. Messages leave
 * through SendWire, and a live connection that ends goes through Close, which posts the
 * Disconnected event. socket_ is above 0 while a connection exists, and open_ tells that the
 * browser has finished opening it.
 */
#include "WebSocketRooms.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include "engine/util/Log.h"

namespace zv {

namespace {

constexpr double kPingEveryMs = 2000.0;                   // a wire ping measures the round trip this often
constexpr unsigned long long kStreamBacklog = 64 * 1024;  // stream frames wait for nothing above this

}  // namespace

// The browser calls these between frames, on the main thread.
struct WebSocketCallbacks {
    // self is the raw pointer Connect registered, so the WebSocketRooms object has to stay at its
    // address for as long as its socket can still call back.
    static EM_BOOL Open(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        static_cast<WebSocketRooms*>(self)->OnOpen();
        return EM_TRUE;
    }
    static EM_BOOL Message(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        static_cast<WebSocketRooms*>(self)->OnMessage(e->data, e->numBytes, e->isText);
        return EM_TRUE;
    }
    static EM_BOOL Close(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
        static_cast<WebSocketRooms*>(self)->OnClose(e->code);
        return EM_TRUE;
    }
    static EM_BOOL Error(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        // The browser says no more than "error"; a close event follows and ends the connection.
        ZV_WARN("rooms", "the WebSocket to %s reported an error",
                static_cast<WebSocketRooms*>(self)->url_.c_str());
        return EM_TRUE;
    }
};

WebSocketRooms::WebSocketRooms(std::string url, std::string appId)
    : url_(std::move(url)), appId_(std::move(appId)) {}

// Closes with code 1000 (normal closure) and, unlike Close, posts no Disconnected event.
WebSocketRooms::~WebSocketRooms() {
    if (socket_ > 0) {
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);
    }
}

bool WebSocketRooms::IsUrl(const std::string& url) {
    const size_t scheme = url.rfind("ws://", 0) == 0 ? 5 : url.rfind("wss://", 0) == 0 ? 6 : 0;
    if (scheme == 0 || url.size() <= scheme) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '<' || c == '>' || c == '\\')
            return false;
    return true;
}

// True means that the outcome arrives as an event, false that nothing was started. A malformed
// address therefore returns true with a CannotConnect event already posted, while a second call on
// a live socket, or a browser that refuses the socket, returns false without an event.
bool WebSocketRooms::Connect(const std::string& gameVersion) {
    if (socket_ > 0) return false;  // connecting or connected already
    version_ = gameVersion;
    if (!IsUrl(url_)) {
        ZV_WARN("rooms", "the room service address %s is not a ws:// or wss:// address", url_.c_str());
        Event e;
        e.kind = Event::Disconnected;
        e.cause = RoomsDisconnect::CannotConnect;
        Post(std::move(e));
        return true;
    }
    EmscriptenWebSocketCreateAttributes attrs;
    emscripten_websocket_init_create_attributes(&attrs);
    attrs.url = url_.c_str();
    attrs.protocols = nullptr;
    const EMSCRIPTEN_WEBSOCKET_T s = emscripten_websocket_new(&attrs);
    if (s <= 0) {
        ZV_WARN("rooms", "the browser would not open a WebSocket to %s", url_.c_str());
        return false;
    }
    socket_ = s;
    open_ = false;
    byeSeen_ = false;
    // Registering after creation misses nothing, because the browser delivers socket events only
    // after this code has returned to it.
    emscripten_websocket_set_onopen_callback(s, this, &WebSocketCallbacks::Open);
    emscripten_websocket_set_onmessage_callback(s, this, &WebSocketCallbacks::Message);
    emscripten_websocket_set_onclose_callback(s, this, &WebSocketCallbacks::Close);
    emscripten_websocket_set_onerror_callback(s, this, &WebSocketCallbacks::Error);
    return true;
}

void WebSocketRooms::OnOpen() {
    // Has to come before the Hello, since SendWire refuses to send while open_ is false.
    open_ = true;
    wire::Writer w(wire::Msg::Hello);
    w.U16(wire::kProtocolVersion).Str(appId_).Str(version_);
    SendWire(w.buf, false);
}

void WebSocketRooms::OnMessage(const uint8_t* data, size_t size, bool text) {
    // A message that still arrives after Close is dropped here.
    if (socket_ <= 0) return;
    if (text || size == 0) {
        ZV_WARN("rooms", "ignored a text or empty message from the room service");
        return;
    }
    const auto type = static_cast<wire::Msg>(data[0]);
    if (type == wire::Msg::Bye) {
        byeSeen_ = true;
        // The reason byte is optional: a Bye of one byte is logged as reason 0.
        ZV_WARN("rooms", "the room service ended the connection (reason %u)", size > 1 ? data[1] : 0);
        Close(RoomsDisconnect::ServerRefused);
        return;
    }
    // A Pong is the type byte and a 4-byte token, lowest byte first: 2C 01 00 00 gives 44 + 256 =
    // 300. A Pong of another length falls through to PostMessage.
    if (type == wire::Msg::Pong && size == 5) {
        const uint32_t token =
            data[1] | (data[2] << 8) | (data[3] << 16) | (static_cast<uint32_t>(data[4]) << 24);
        // Only the answer to the newest ping counts, as each ping raises pingToken_. Clearing
        // pingSentMs_ makes a repeated Pong harmless to the measurement. Sent at 5000.0 and
        // answered at 5042.7, rttMs_ becomes 42.
        if (token == pingToken_ && pingSentMs_ > 0) {
            rttMs_ = static_cast<int>(emscripten_get_now() - pingSentMs_);
            pingSentMs_ = 0;
        }
        return;
    }
    if (!PostMessage(data, size))
        ZV_WARN("rooms", "ignored a message from the room service that does not parse");
}

// Reached when the connection ends without this side having closed it, as Close zeroes socket_
// first. A socket that had opened reports Timeout, one that never did CannotConnect.
void WebSocketRooms::OnClose(unsigned code) {
    if (socket_ <= 0) return;
    ZV_LOG("rooms", "the room service connection closed (code %u)", code);
    Close(byeSeen_ ? RoomsDisconnect::ServerRefused
                   : (open_ ? RoomsDisconnect::Timeout : RoomsDisconnect::CannotConnect));
}

// The test of socket_ lets each connection post one Disconnected event at most. Both fields are
// reset before Post, so the state already reads as disconnected when the event goes out and a new
// Connect is accepted.
void WebSocketRooms::Close(RoomsDisconnect cause) {
    if (socket_ <= 0) return;
    emscripten_websocket_close(socket_, 1000, "");
    emscripten_websocket_delete(socket_);
    socket_ = 0;
    open_ = false;
    Event e;
    e.kind = Event::Disconnected;
    e.cause = cause;
    Post(std::move(e));
}

void WebSocketRooms::Disconnect() {
    if (socket_ <= 0) return;
    Close(RoomsDisconnect::ByClient);
}

void WebSocketRooms::Poll() {
    // Messages were queued by the browser's callbacks between frames; here only the round trip is kept
    // measured.
    if (!open_ || !IsConnected()) return;
    const double now = emscripten_get_now();
    if (now - lastPingMs_ >= kPingEveryMs) {
        // Moved on even when the send fails, so the next try waits the full interval instead of
        // repeating on every Poll.
        lastPingMs_ = now;
        wire::Writer w(wire::Msg::Ping);
        w.U32(++pingToken_);
        // The time is kept only for a ping that really went out.
        if (SendWire(w.buf, false)) pingSentMs_ = now;
    }
}

bool WebSocketRooms::SendWire(const std::vector<uint8_t>& message, bool stream) {
    if (socket_ <= 0 || !open_) return false;
    if (stream) {
        // A stream frame is worth nothing late: skipped while the socket is behind, like ENet drops one.
        unsigned long long backlog = 0;
        emscripten_websocket_get_buffered_amount(socket_, &backlog);
        // Applies to stream frames alone; other messages queue however long the backlog is.
        // Exactly 65536 waiting bytes still let a frame through, 65537 do not.
        if (backlog > kStreamBacklog) return false;
    }
    return emscripten_websocket_send_binary(socket_, const_cast<uint8_t*>(message.data()),
                                            static_cast<uint32_t>(message.size())) ==
           EMSCRIPTEN_RESULT_SUCCESS;
}

}  // namespace zv

#endif  // __EMSCRIPTEN__
