/*
 * Serves WebSocket clients over non-blocking TCP sockets, from accept to close. Service accepts,
 * reads, runs the timers and frees ended connections; outgoing bytes only collect in a queue per
 * connection, which Flush writes, so the caller has to run both in turn. Errors and timeouts just
 * set flags on a connection (gone, closing, eof), and the last pass of Service is where it is
 * erased, so a Conn pointer stays valid through callbacks that call Send or Close. No lock guards
 * this state: calls have to come from one thread.
 */
#include "WsListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/util/Log.h"

namespace zv::rooms {

namespace {

constexpr size_t kReadChunk = 64 * 1024;        // bytes read from one connection per service
constexpr size_t kDroppableQueue = 256 * 1024;  // a stream frame is skipped above this backlog
constexpr double kCloseLinger = 1.0;            // seconds a closing connection has to take its last bytes

// Adds the flag to those already set, so the other file status flags survive.
void NonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Gives "ip:port" for log lines and OnWsOpen; a family other than IPv4 and IPv6 yields "?:0". An
// IPv6 address gets no brackets.
std::string AddressOf(const sockaddr_storage& sa) {
    char ip[INET6_ADDRSTRLEN] = "?";
    uint16_t port = 0;
    if (sa.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&sa);
        inet_ntop(AF_INET, &a->sin_addr, ip, sizeof ip);
        port = ntohs(a->sin_port);
    } else if (sa.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&sa);
        inet_ntop(AF_INET6, &a->sin6_addr, ip, sizeof ip);
        port = ntohs(a->sin6_port);
    }
    return std::string(ip) + ":" + std::to_string(port);
}

}  // namespace

WsListener::WsListener(WsOptions options) : options_(std::move(options)) {}

// Connections still open are cut without a close frame and without OnWsGone; call Close and Flush
// first for an orderly end.
WsListener::~WsListener() {
    for (auto& [id, c] : conns_)
        if (c->fd >= 0) close(c->fd);
    if (listenFd_ >= 0) close(listenFd_);
}

bool WsListener::Start() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(options_.port);
    if (getaddrinfo(options_.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        ZV_ERROR("rooms", "cannot resolve the WebSocket address %s", options_.host.c_str());
        return false;
    }
    // One host name can resolve to several addresses (IPv4 and IPv6); the first that both binds
    // and listens wins and ends the loop.
    for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int yes = 1;
        // Lets a restarted service bind its port while old connections still sit in TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 128) == 0) {
            listenFd_ = fd;
        } else {
            close(fd);
        }
    }
    freeaddrinfo(found);
    if (listenFd_ < 0) {
        ZV_ERROR("rooms", "cannot listen for WebSocket on %s:%u (%s)", options_.host.c_str(), options_.port,
                 std::strerror(errno));
        return false;
    }
    NonBlocking(listenFd_);
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    // With port 0 the system picks the port, so the real one is read back from the socket.
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                        : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return true;
}

void WsListener::AddPollFds(std::vector<pollfd>& fds) const {
    if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
    for (const auto& [id, c] : conns_) {
        // A finished socket would report itself ready at once on each poll and keep the caller
        // from ever waiting.
        if (c->eof) continue;
        // POLLOUT is asked for only with bytes queued: an idle socket is nearly always writable
        // and would wake the poll at once.
        const short ev = static_cast<short>(POLLIN | (c->out.size() > c->outPos ? POLLOUT : 0));
        fds.push_back({c->fd, ev, 0});
    }
}

WsListener::Conn* WsListener::Find(uint32_t id) {
    auto it = conns_.find(id);
    return it == conns_.end() ? nullptr : it->second.get();
}

void WsListener::Accept(double now) {
    // At most 64 accepts per pass, so a rush of new clients cannot hold up the connections already
    // being served.
    for (int i = 0; i < 64; ++i) {
        sockaddr_storage sa{};
        socklen_t len = sizeof sa;
        const int fd =
            accept4(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // A connection above the limit is accepted and then closed; left in the backlog it would
        // keep the listening socket readable and wake each poll.
        if (conns_.size() >= options_.maxConnections) {
            ZV_WARN("rooms", "WebSocket connection from %s refused: the service is full",
                    AddressOf(sa).c_str());
            close(fd);
            continue;
        }
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);  // race messages are small and urgent
        auto c = std::make_unique<Conn>();
        c->fd = fd;
        c->id = nextId_++;
        c->address = AddressOf(sa);
        c->since = c->heard = c->pinged = now;
        conns_[c->id] = std::move(c);
    }
}

// Appends to the unsent bytes, which run from outPos to the end of out. The buffer is rewound only
// once all of it was sent, so the sent part stays in memory until then. The limit counts unsent
// bytes only; passing it drops the whole queue and marks the connection gone, which Service
// reports later.
void WsListener::Queue(Conn& c, const std::vector<uint8_t>& bytes) {
    if (c.outPos > 0 && c.outPos == c.out.size()) {
        c.out.clear();
        c.outPos = 0;
    }
    c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    if (c.out.size() - c.outPos > options_.maxQueued && !c.gone) {
        // A client that takes nothing while its queue grows is stalled: it goes like a silent one.
        c.gone = true;
        c.goneWhy = "stalled (its unsent messages grew too large)";
        c.out.clear();
        c.outPos = 0;
    }
}

void WsListener::Write(Conn& c) {
    while (c.outPos < c.out.size()) {
        // A send may take only part of the queue, so outPos advances by what went and the loop
        // tries again. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
        if (n > 0) {
            c.outPos += static_cast<size_t>(n);
            continue;
        }
        // The socket is full or the call was interrupted: the rest stays queued for the next
        // Flush.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        c.eof = true;
        if (!c.gone) {
            c.gone = true;
            c.goneWhy = "connection lost";
        }
        c.out.clear();
        c.outPos = 0;
        return;
    }
}

// Does one recv and handles whatever it completes: first the opening request, later any number of
// frames.
void WsListener::Read(Conn& c, WsEvents& events, double now) {
    uint8_t buf[kReadChunk];
    const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        // The peer is gone: nothing more is read or written (and the socket is not polled again).
        c.eof = true;
        if (!c.gone) {
            c.gone = true;
            c.goneWhy = "connection closed without a close frame";
        }
        return;
    }
    if (n < 0) return;
    // Any bytes count as a sign of life, even half a frame, which is why a pong needs no timer
    // code of its own.
    c.heard = now;
    if (c.closing) return;  // what a closing connection still sends is not read
    if (!c.open) {
        // The request may arrive in pieces, so it is collected and parsed again from its start on
        // each read until it is complete.
        c.request.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        const ws::Handshake h = ws::ReadHandshake(c.request, options_.origins);
        if (!h.complete) return;
        Queue(c, std::vector<uint8_t>(h.response.begin(), h.response.end()));
        if (!h.accepted) {
            ZV_WARN("rooms", "WebSocket handshake from %s refused: %s", c.address.c_str(), h.reason.c_str());
            c.closing = true;
            c.closingSince = now;
            return;
        }
        c.open = true;
        c.reader = std::make_unique<ws::FrameReader>(options_.maxMessage);
        // A client may send its first frames right behind the request. Those bytes are already in
        // this read and would be lost if they were not handed to the reader here.
        c.reader->Feed(reinterpret_cast<const uint8_t*>(c.request.data()) + h.consumed,
                       c.request.size() - h.consumed);
        c.request.clear();
        c.request.shrink_to_fit();
        // Reported before the loop below runs, so the handler knows the id before its first
        // message arrives.
        events.OnWsOpen(c.id, c.address);
    } else {
        c.reader->Feed(buf, static_cast<size_t>(n));
    }
    using R = ws::FrameReader::Result;
    for (;;) {
        // Checked before each frame, because a callback may have called Close, or a queued pong
        // may have marked the client as stalled.
        if (c.closing || c.gone) return;
        const R r = c.reader->Next();
        if (r == R::NeedMore) return;
        const std::vector<uint8_t>& m = c.reader->message();
        switch (r) {
            case R::Message:
                events.OnWsMessage(c.id, m.data(), m.size());
                break;
            case R::Ping:
                events.OnWsControl(c.id, m.size());
                if (!c.closing) Queue(c, ws::EncodeFrame(ws::Op::Pong, m.data(), m.size()));
                break;
            case R::Pong:
                events.OnWsControl(c.id, m.size());
                break;
            case R::Close:
                // Answered with a close of our own; the connection then ends like any other.
                Queue(c, ws::EncodeClose(ws::CloseCode::Normal));
                // Keeps Service from queueing a second close frame, with the Policy code, when it
                // reports this end.
                c.closeSent = true;
                c.gone = true;
                c.goneWhy = "closed by the client";
                return;
            case R::Error:
                events.OnWsRefused(c.id, c.reader->error(), c.reader->reason());
                // The handler is expected to call Close itself; this covers one that did not.
                if (!c.closing) Close(c.id, c.reader->error());
                return;
            case R::NeedMore:
                return;
        }
    }
}

void WsListener::Service(WsEvents& events, double now) {
    now_ = now;
    if (listenFd_ >= 0) Accept(now);
    // The ids are copied so that the last pass can erase from conns_ while it walks them.
    std::vector<uint32_t> ids;
    ids.reserve(conns_.size());
    for (const auto& [id, c] : conns_) ids.push_back(id);
    for (uint32_t id : ids) {
        Conn* c = Find(id);
        if (!c) continue;
        // Up to four reads of 64 KiB, so one busy client gets at most 256 KiB per pass before the
        // next has its turn.
        for (int i = 0; i < 4 && !c->eof && !c->gone && !c->closing; ++i) {
            pollfd p{c->fd, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
            Read(*c, events, now);
            c = Find(id);
            if (!c) break;
        }
    }
    // Timers: handshakes that take too long, silent connections, pings to idle ones.
    const double pingEvery = options_.silenceMs / 4000.0;
    const double silence = options_.silenceMs / 1000.0;
    for (uint32_t id : ids) {
        Conn* c = Find(id);
        if (!c) continue;
        if (!c->open && !c->closing && now - c->since > options_.handshakeSeconds) {
            ZV_WARN("rooms", "WebSocket connection from %s sent no handshake in time", c->address.c_str());
            c->closing = true;
            c->closingSince = now - kCloseLinger;  // nothing to send: closed right away
        } else if (c->open && !c->closing && !c->gone) {
            if (now - c->heard > silence) {
                c->gone = true;
                c->goneWhy = "silent";
            } else if (now - c->pinged >= pingEvery && now - c->heard >= pingEvery) {
                c->pinged = now;
                Queue(*c, ws::EncodeFrame(ws::Op::Ping, nullptr, 0));
            }
        }
    }
    // Ends reported once, then connections whose last bytes went (or who had their moment) are closed.
    for (uint32_t id : ids) {
        Conn* c = Find(id);
        if (!c) continue;
        // closing is set before the callback, so an end is reported once. A connection that never
        // finished its handshake ends without any event.
        if (c->gone && !c->closing) {
            c->closing = true;
            c->closingSince = now;
            if (c->open) {
                if (!c->closeSent && !c->eof) Queue(*c, ws::EncodeClose(ws::CloseCode::Policy));
                events.OnWsGone(id, c->goneWhy);
            }
            c = Find(id);
            if (!c) continue;
        }
        const bool drained = c->out.size() == c->outPos;
        // Service does not write, so a close frame queued here waits for Flush, and a later pass
        // frees the connection. A peer that does not take it is cut after kCloseLinger.
        if (c->closing && (c->eof || drained || now - c->closingSince > kCloseLinger)) {
            shutdown(c->fd, SHUT_RDWR);
            close(c->fd);
            conns_.erase(id);
        }
    }
}

// A connection that is not open, or already ending, takes nothing. With 300 KiB unsent a droppable
// message is refused, while others still queue up to maxQueued.
bool WsListener::Send(uint32_t id, const uint8_t* data, size_t size, bool droppable) {
    Conn* c = Find(id);
    if (!c || !c->open || c->closing || c->gone) return false;
    if (droppable && c->out.size() - c->outPos > kDroppableQueue) return false;
    Queue(*c, ws::EncodeFrame(ws::Op::Binary, data, size));
    return true;
}

// Only queues the close frame and marks the connection; the socket is closed by a later Service. A
// second call does nothing, so the first code stands.
void WsListener::Close(uint32_t id, ws::CloseCode code) {
    Conn* c = Find(id);
    if (!c || c->closing) return;
    if (c->open && !c->closeSent && !c->eof) Queue(*c, ws::EncodeClose(code));
    c->closeSent = true;
    c->closing = true;  // closed by the service: no OnWsGone
    // Close has no time argument, so the linger starts from the time last given to Service or
    // Flush.
    c->closingSince = now_;
}

void WsListener::Flush(double now) {
    now_ = now;
    for (auto& [id, c] : conns_)
        if (!c->eof) Write(*c);
}

bool WsListener::Pending() const {
    for (const auto& [id, c] : conns_)
        if (!c->eof && c->out.size() > c->outPos) return true;
    return false;
}

}  // namespace zv::rooms
