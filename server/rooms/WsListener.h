#pragma once
// The room service's WebSocket endpoint: a TCP listener, the opening handshakes, and the binary
// messages of each connection, so a browser (which cannot speak UDP) reaches the same rooms as the ENet
// clients. Non-blocking sockets served from RoomServer::Poll; one thread. Every message is one room
// wire message, exactly as on ENet.
#include <poll.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "WebSocket.h"

namespace zv::rooms {

/// What the listener may take.
struct WsOptions {
    std::string host = "127.0.0.1";      ///< address to listen on
    uint16_t port = 0;                   ///< TCP port (0: any free port)
    std::set<std::string> origins;       ///< allowed page origins ("*": any); requests without Origin pass
    size_t maxMessage = 64 * 1024;       ///< largest message a client may send
    size_t maxConnections = 4000;        ///< connections at once, handshaking ones included
    uint32_t silenceMs = 10000;          ///< a connection that sends nothing (not even a pong) is dropped
    double handshakeSeconds = 5.0;       ///< time to complete the opening handshake
    size_t maxQueued = 4 * 1024 * 1024;  ///< unsent bytes of one connection before it counts as stalled
};

/// Callbacks of the listener, all made from Service.
class WsEvents {
  public:
    virtual ~WsEvents() = default;
    /// A connection completed its handshake.
    virtual void OnWsOpen(uint32_t id, const std::string& address) = 0;
    /// A binary message arrived.
    virtual void OnWsMessage(uint32_t id, const uint8_t* data, size_t size) = 0;
    /// A control frame arrived (counted against the sender's rate).
    virtual void OnWsControl(uint32_t id, size_t size) = 0;
    /// An open connection ended on its own (closed, broken, silent or stalled); not called for Close.
    virtual void OnWsGone(uint32_t id, const char* why) = 0;
    /// An open connection broke the protocol (unmasked, oversize, text...): the service says why it
    /// drops it and then calls Close with the code given.
    virtual void OnWsRefused(uint32_t id, ws::CloseCode code, const char* why) = 0;
};

/// The listener and its connections.
class WsListener {
  public:
    /// A listener that listens once Start succeeds.
    explicit WsListener(WsOptions options);
    ~WsListener();
    WsListener(const WsListener&) = delete;
    WsListener& operator=(const WsListener&) = delete;

    /// Binds and listens; false (with a log line) when the address cannot be bound.
    bool Start();
    /// The bound TCP port.
    uint16_t Port() const { return port_; }
    /// Adds the sockets to wait on to a poll set.
    void AddPollFds(std::vector<pollfd>& fds) const;
    /// Accepts, reads, answers handshakes, delivers messages, pings and drops silent connections.
    void Service(WsEvents& events, double now);
    /// Queues one binary message; a droppable one (a stream frame) is skipped when the connection is
    /// behind. False when it was not queued.
    bool Send(uint32_t id, const uint8_t* data, size_t size, bool droppable);
    /// Sends what is queued and closes the connection with a close frame; no OnWsGone follows.
    void Close(uint32_t id, ws::CloseCode code);
    /// Writes what the sockets take now.
    void Flush(double now);
    /// True while some connection still has bytes to send.
    bool Pending() const;

  private:
    struct Conn {
        int fd = -1;
        uint32_t id = 0;
        std::string address;
        bool open = false;       // handshake done
        bool closing = false;    // close when the queue is written (or after a moment)
        bool gone = false;       // ended on its own: reported once, then closed
        bool eof = false;        // the socket is finished: neither read nor written again
        bool closeSent = false;  // our close frame is queued
        const char* goneWhy = "";
        double since = 0, heard = 0, pinged = 0, closingSince = 0;
        std::string request;
        std::unique_ptr<ws::FrameReader> reader;
        std::vector<uint8_t> out;
        size_t outPos = 0;
    };
    void Accept(double now);
    void Read(Conn& c, WsEvents& events, double now);
    void Queue(Conn& c, const std::vector<uint8_t>& bytes);
    void Write(Conn& c);
    Conn* Find(uint32_t id);

    WsOptions options_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    uint32_t nextId_ = 1;
    double now_ = 0;
    std::unordered_map<uint32_t, std::unique_ptr<Conn>> conns_;
};

}  // namespace zv::rooms
