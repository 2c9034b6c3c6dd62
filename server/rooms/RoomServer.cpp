/*
 * Runs a game room server over ENet and, when configured, WebSocket: it groups clients by app id
 * and version and relays calls, views and frames between the members of a room. Poll drives the
 * work; both transports end in OnReceive, which checks size, rate and greeting before a handler
 * sees the message. A client says hello, waits in its realm's lobby, enters a room and returns to
 * the lobby on leaving. Drop and OnGone destroy the Client, so nothing may touch it afterwards.
 * Until Start has opened the host, Poll and Shutdown return at once.
 */
#include "RoomServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <enet/enet.h>
#include <poll.h>

#include "engine/util/Log.h"

namespace zv::rooms {

using wire::ByeReason;
using wire::Msg;
using wire::Reader;
using wire::Refusal;
using wire::Request;
using wire::Writer;

namespace {

constexpr double kListPushInterval = 0.1;  // seconds between two pushes of a changed room list
constexpr double kHelloDeadline = 5.0;     // seconds a new connection has to say hello

std::string PeerAddress(const ENetPeer* peer) {
    char ip[64] = "?";
    enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

}  // namespace

RoomServer::RoomServer(ServerOptions options) : options_(std::move(options)) {}

RoomServer::~RoomServer() {
    if (host_) enet_host_destroy(host_);
}

bool RoomServer::Start() {
    static const bool initialised = enet_initialize() == 0;
    if (!initialised) {
        ZV_ERROR("rooms", "ENet could not be initialised");
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, options_.host.c_str()) != 0 &&
        enet_address_set_host(&address, options_.host.c_str()) != 0) {
        ZV_ERROR("rooms", "cannot resolve listen address %s", options_.host.c_str());
        return false;
    }
    address.port = options_.port;
    // The two zeros leave bandwidth unlimited. maxClients bounds ENet peers here and WebSocket
    // connections below separately, so with both transports on, 100 admits up to 100 of each.
    host_ = enet_host_create(&address, options_.maxClients, wire::kChannelCount, 0, 0);
    if (!host_) {
        ZV_ERROR("rooms", "cannot listen on %s:%u (address in use?)", options_.host.c_str(), options_.port);
        return false;
    }
    // ENet itself refuses to reassemble anything much larger than our cap; what lies between the cap and
    // this bound arrives and is answered by dropping its sender.
    host_->maximumPacketSize = wire::kMaxMessage * 2;
    if (!options_.wsHost.empty()) {
        WsOptions wo;
        wo.host = options_.wsHost;
        wo.port = options_.wsPort;
        wo.origins = options_.allowOrigins;
        wo.maxMessage = wire::kMaxMessage;
        wo.maxConnections = options_.maxClients;
        wo.silenceMs = options_.silenceMs;
        ws_ = std::make_unique<WsListener>(wo);
        if (!ws_->Start()) {
            ws_.reset();
            return false;
        }
    }
    return true;
}

uint16_t RoomServer::Port() const {
    return host_ ? host_->address.port : 0;
}

size_t RoomServer::RoomCount() const {
    size_t n = 0;
    for (const auto& [key, realm] : realms_) n += realm->rooms.size();
    return n;
}

// Reads the steady clock, so a change of the system time cannot disturb deadlines or rate limits;
// the value has meaning only as a difference.
double RoomServer::NowSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One turn of the server: waits up to waitMs for traffic, handles it, then does the periodic work
// and flushes. Lists are pushed after the messages so that this turn's room changes can go out in
// the same flush.
void RoomServer::Poll(uint32_t waitMs) {
    if (!host_) return;
    ENetEvent ev;
    int got = 0;
    if (ws_) {
        // Both transports: wait on the UDP socket and the TCP ones together, then serve what is ready.
        std::vector<pollfd> fds{{host_->socket, POLLIN, 0}};
        ws_->AddPollFds(fds);
        poll(fds.data(), fds.size(), static_cast<int>(waitMs));
        got = enet_host_service(host_, &ev, 0);
    } else {
        got = enet_host_service(host_, &ev, waitMs);
    }
    // Drain everything that arrived, then flush once.
    for (int handled = 0; got > 0 && handled < 100000; ++handled) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(ev.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                // OnGone clears peer->data, so events still arriving from a dropped peer find null
                // here and are skipped.
                auto* c = static_cast<Client*>(ev.peer->data);
                if (c) OnReceive(*c, ev.packet->data, ev.packet->dataLength, ev.channelID);
                // ENet hands a received packet to the caller, so it is freed even without a
                // client. OnReceive may have destroyed *c, so c is not used after it.
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                auto* c = static_cast<Client*>(ev.peer->data);
                if (c) OnGone(*c);
                break;
            }
            default:
                break;
        }
        got = enet_host_check_events(host_, &ev);
    }
    if (ws_) ws_->Service(*this, NowSeconds());
    PushLists();
    const double now = NowSeconds();
    if (now - lastSweep_ >= 1.0) {
        lastSweep_ = now;
        SweepSilentNewcomers(now);
    }
    enet_host_flush(host_);
    if (ws_) ws_->Flush(now);
}

void RoomServer::SweepSilentNewcomers(double now) {
    // Collected first, since Drop erases from clients_ and would invalidate the running iterator.
    std::vector<Client*> late;
    for (auto& [id, c] : clients_)
        if (!c->greeted && now - c->connectedAt > kHelloDeadline) late.push_back(c.get());
    for (Client* c : late) Drop(*c, ByeReason::Malformed, "no hello in time");
}

// Drops each client with a Bye, then keeps both transports running for up to 0.3 s until no
// connection is left. The clients are already gone from clients_ by then, so incoming packets are
// just freed.
void RoomServer::Shutdown() {
    if (!host_) return;
    std::vector<Client*> all;
    for (auto& [id, c] : clients_) all.push_back(c.get());
    for (Client* c : all) Drop(*c, ByeReason::Shutdown, nullptr);
    // Give the goodbyes a moment to be delivered and acknowledged (at most a third of a second).
    const double until = NowSeconds() + 0.3;
    ENetEvent ev;
    while (NowSeconds() < until) {
        if (ws_) {
            ws_->Flush(NowSeconds());
            ws_->Service(*this, NowSeconds());
        }
        bool anyConnected = ws_ && ws_->Pending();
        for (size_t i = 0; i < host_->peerCount; ++i)
            anyConnected |= host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
        if (!anyConnected) break;
        if (enet_host_service(host_, &ev, 10) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(ev.packet);
    }
    enet_host_flush(host_);
}

// Shared start for both transports. Rate buckets begin full, which allows a burst at once. The
// Client sits behind a unique_ptr, so the returned reference and the pointers kept in rooms,
// lobbies and peer->data stay valid when clients_ grows.
RoomServer::Client& RoomServer::AddClient(std::string address) {
    auto c = std::make_unique<Client>();
    c->id = nextClientId_++;
    c->address = std::move(address);
    const double now = NowSeconds();
    c->connectedAt = now;
    c->messages = {options_.messageBurst, now};
    c->bytes = {options_.byteBurst, now};
    Client& ref = *c;
    clients_[c->id] = std::move(c);
    return ref;
}

void RoomServer::OnConnect(ENetPeer* peer) {
    Client& c = AddClient(PeerAddress(peer));
    c.peer = peer;
    peer->data = &c;
    // Limit 0 takes ENet's default; with minimum and maximum equal, a reliable packet
    // unacknowledged for silenceMs ends the peer, whatever its round-trip time.
    enet_peer_timeout(peer, 0, options_.silenceMs, options_.silenceMs);
}

// Maps a connection id through the client id to the Client. Null once OnGone has removed the
// entry, which is how late events for a dropped connection are ignored.
RoomServer::Client* RoomServer::WsClient(uint32_t ws) {
    auto it = wsClients_.find(ws);
    if (it == wsClients_.end()) return nullptr;
    auto c = clients_.find(it->second);
    return c == clients_.end() ? nullptr : c->second.get();
}

void RoomServer::OnWsOpen(uint32_t id, const std::string& address) {
    Client& c = AddClient("ws " + address);
    c.ws = id;
    wsClients_[id] = c.id;
}

void RoomServer::OnWsMessage(uint32_t id, const uint8_t* data, size_t size) {
    // One ordered stream carries both channels' messages; frames are told apart by their type.
    if (Client* c = WsClient(id)) OnReceive(*c, data, size, wire::kChannelReliable);
}

void RoomServer::OnWsControl(uint32_t id, size_t size) {
    Client* c = WsClient(id);
    if (c && !Allow(*c, size + 2)) Drop(*c, ByeReason::Flood, "rate limit exceeded (control frames)");
}

void RoomServer::OnWsGone(uint32_t id, const char* why) {
    if (Client* c = WsClient(id)) {
        ZV_LOG("rooms", "client %u (%s) left: %s", c->id, c->address.c_str(), why);
        OnGone(*c);
    }
}

void RoomServer::OnWsRefused(uint32_t id, ws::CloseCode code, const char* why) {
    Client* c = WsClient(id);
    if (!c) return;
    Drop(*c, code == ws::CloseCode::TooBig ? ByeReason::Oversize : ByeReason::Malformed, why, code);
}

void RoomServer::OnGone(Client& c) {
    RemoveFromRoom(c, false);
    if (Realm* realm = c.realm) {
        realm->lobby.erase(&c);
        if (realm->lobby.empty() && realm->rooms.empty()) {
            const std::string key = realm->key;
            realms_.erase(key);
        }
    }
    if (c.peer) c.peer->data = nullptr;
    if (c.ws) wsClients_.erase(c.ws);
    clients_.erase(c.id);
}

// Says goodbye, forgets the client and closes the connection. c dangles on return, so callers must
// leave at once, as the "return Drop(...)" statements do. A shutdown is neither counted as a drop
// nor logged as one.
void RoomServer::Drop(Client& c, ByeReason why, const char* detail, ws::CloseCode wsCode) {
    if (why != ByeReason::Shutdown) {
        ++stats_.dropped;
        ZV_WARN("rooms", "dropping client %u (%s): %s", c.id, c.address.c_str(), detail ? detail : "");
    }
    Writer w(Msg::Bye);
    w.U8(static_cast<uint8_t>(why));
    Send(c, w);
    // Saved before OnGone frees c. Clearing peer->data there also keeps the later disconnect event
    // from ending the same client twice.
    ENetPeer* peer = c.peer;
    const uint32_t wsId = c.ws;
    OnGone(c);  // c is gone from here on
    // The _later form lets queued packets, the Bye among them, go out before the disconnect.
    if (peer) enet_peer_disconnect_later(peer, 0);
    if (wsId && ws_) {
        if (why == ByeReason::Shutdown) wsCode = ws::CloseCode::GoingAway;
        if (why == ByeReason::Oversize) wsCode = ws::CloseCode::TooBig;
        ws_->Close(wsId, wsCode);
    }
}

// Token buckets for messages and bytes, refilled by elapsed time and capped at the burst. With
// rate 10 and burst 20, a bucket at 4 holds 9 after half a second and 20 after two. The cost is
// taken even when the answer is false; a balance of exactly 0 still passes.
bool RoomServer::Allow(Client& c, size_t bytes) {
    const double now = NowSeconds();
    auto refill = [now](Bucket& b, double rate, double burst) {
        b.tokens = std::min(burst, b.tokens + (now - b.last) * rate);
        b.last = now;
    };
    refill(c.messages, options_.messagesPerSecond, options_.messageBurst);
    refill(c.bytes, options_.bytesPerSecond, options_.byteBurst);
    c.messages.tokens -= 1;
    c.bytes.tokens -= static_cast<double>(bytes);
    return c.messages.tokens >= 0 && c.bytes.tokens >= 0;
}

// Size is tested before data[0] is read, and the rate before any parsing. Malformed input ends the
// connection, whereas a well-formed request that cannot be met is refused or ignored.
void RoomServer::OnReceive(Client& c, const uint8_t* data, size_t size, uint8_t channel) {
    if (size > wire::kMaxMessage) return Drop(c, ByeReason::Oversize, "message above 64 KB");
    if (size == 0) return Drop(c, ByeReason::Malformed, "empty message");
    if (!Allow(c, size)) return Drop(c, ByeReason::Flood, "rate limit exceeded");
    const auto type = static_cast<Msg>(data[0]);
    if (!c.greeted && type != Msg::Hello) return Drop(c, ByeReason::Malformed, "message before hello");
    // Taken before the channel test, so a frame is accepted on either channel; WebSocket messages
    // arrive labelled reliable.
    if (type == Msg::Frame) return Frame(c, data, size);
    if (channel != wire::kChannelReliable)
        return Drop(c, ByeReason::Malformed, "message on the frame channel");
    Reader r(data, size);
    r.U8();
    switch (type) {
        case Msg::Hello:
            return Hello(c, r);
        case Msg::CreateRoom:
            return Create(c, r);
        case Msg::JoinRandom:
            return JoinRandom(c, r);
        case Msg::JoinRoom:
            return Join(c, r);
        case Msg::LeaveRoom:
            if (!r.Done()) return Drop(c, ByeReason::Malformed, "bad leave");
            return Leave(c);
        case Msg::CloseRoom:
            if (!r.Done()) return Drop(c, ByeReason::Malformed, "bad close");
            return Close(c);
        case Msg::Call:
            return Call(c, r);
        case Msg::Instantiate:
            return Instantiate(c, r);
        case Msg::Destroy:
            return DestroyView(c, r);
        case Msg::Ping: {
            const uint32_t token = r.U32();
            if (!r.Done()) return Drop(c, ByeReason::Malformed, "bad ping");
            Writer w(Msg::Pong);
            w.U32(token);
            return Send(c, w);
        }
        default:
            return Drop(c, ByeReason::Malformed, "unknown message type");
    }
}

// Admits a client to the lobby of its realm, creating the realm for the first arrival. An empty
// appIds set serves each non-empty app id. A second hello counts as malformed.
void RoomServer::Hello(Client& c, Reader& r) {
    const uint16_t protocol = r.U16();
    const std::string appId = r.Str(wire::kMaxName);
    const std::string version = r.Str(wire::kMaxName);
    if (!r.Done() || c.greeted) return Drop(c, ByeReason::Malformed, "bad hello");
    if (protocol != wire::kProtocolVersion) return Drop(c, ByeReason::Version, "other protocol version");
    if (appId.empty() || (!options_.appIds.empty() && !options_.appIds.count(appId)))
        return Drop(c, ByeReason::AppId, "app id not served");
    // Clients meet only clients of the same app id and game version.
    const std::string key = appId + '\n' + version;
    auto& realm = realms_[key];
    if (!realm) {
        realm = std::make_unique<Realm>();
        realm->key = key;
    }
    c.greeted = true;
    c.realm = realm.get();
    Writer w(Msg::Welcome);
    w.U32(c.id);
    Send(c, w);
    Send(c, Writer(Msg::LobbyJoined));
    realm->lobby.insert(&c);
    // Sent at once, because PushLists stays quiet until some room changes.
    SendList(c);
}

void RoomServer::Refuse(Client& c, Request req, Refusal why) {
    Writer w(Msg::Refused);
    w.U8(static_cast<uint8_t>(req)).U8(static_cast<uint8_t>(why));
    Send(c, w);
}

void RoomServer::Create(Client& c, Reader& r) {
    std::string name = r.Str(0xffff);
    const uint8_t maxPlayers = r.U8();
    if (!r.Done()) return Drop(c, ByeReason::Malformed, "bad create");
    if (c.room) return Refuse(c, Request::Create, Refusal::AlreadyInRoom);
    if (!wire::NameIsClean(name)) return Refuse(c, Request::Create, Refusal::BadName);
    Realm& realm = *c.realm;
    if (name.empty()) {
        // Generated names never collide with typed ones that happen to look alike: try the next.
        do {
            char buf[32];
            // Sequence 26 gives "room-00001a". The number is used up here, and the room takes a
            // further one as seq; gaps do not matter, since seq serves for ordering.
            std::snprintf(buf, sizeof buf, "room-%06llx", static_cast<unsigned long long>(nextRoomSeq_++));
            name = buf;
        } while (realm.rooms.count(name));
    }
    if (realm.rooms.count(name)) return Refuse(c, Request::Create, Refusal::NameTaken);
    auto room = std::make_unique<Room>();
    room->name = name;
    room->realm = &realm;
    room->seq = nextRoomSeq_++;
    room->maxPlayers = std::clamp<uint8_t>(maxPlayers, 1, wire::kMaxPlayers);
    Room& ref = *room;
    realm.rooms[name] = std::move(room);
    Enter(c, ref, true);
}

// Puts the player in the open, visible room with the lowest seq that has a free place: with seq 4
// full and 7 and 9 free, 7 is chosen. The rooms are keyed by name, so the scan covers them all.
void RoomServer::JoinRandom(Client& c, Reader& r) {
    if (!r.Done()) return Drop(c, ByeReason::Malformed, "bad join random");
    if (c.room) return Refuse(c, Request::JoinRandom, Refusal::AlreadyInRoom);
    Room* best = nullptr;
    for (auto& [name, room] : c.realm->rooms) {
        if (!room->open || !room->visible || room->members.size() >= room->maxPlayers) continue;
        if (!best || room->seq < best->seq) best = room.get();  // the longest waiting room first
    }
    if (!best) return Refuse(c, Request::JoinRandom, Refusal::NoRoom);
    Enter(c, *best, false);
}

void RoomServer::Join(Client& c, Reader& r) {
    const std::string name = r.Str(0xffff);
    if (!r.Done()) return Drop(c, ByeReason::Malformed, "bad join");
    if (c.room) return Refuse(c, Request::Join, Refusal::AlreadyInRoom);
    if (!wire::NameIsClean(name) || name.empty()) return Refuse(c, Request::Join, Refusal::BadName);
    auto it = c.realm->rooms.find(name);
    if (it == c.realm->rooms.end()) return Refuse(c, Request::Join, Refusal::NotFound);
    Room& room = *it->second;
    if (!room.open) return Refuse(c, Request::Join, Refusal::Closed);
    if (room.members.size() >= room.maxPlayers) return Refuse(c, Request::Join, Refusal::Full);
    Enter(c, room, false);
}

// Common end of Create, JoinRandom and Join, which have checked that c has no room and that a
// place is free. Actor numbers count up and are not reused within a room, so view ids derived from
// them stay distinct too.
void RoomServer::Enter(Client& c, Room& room, bool created) {
    c.realm->lobby.erase(&c);
    c.room = &room;
    c.actor = room.nextActor++;
    if (room.members.empty()) room.master = c.actor;
    room.members.push_back(&c);
    room.realm->listDirty = true;

    Writer w(Msg::RoomEntered);
    w.U8(created ? 1 : 0)
        .Str(room.name)
        .U8(room.maxPlayers)
        .U8(room.open ? 1 : 0)
        .U32(c.actor)
        .U32(room.master);
    w.U8(static_cast<uint8_t>(room.members.size()));
    for (const Client* m : room.members) w.U32(m->actor);
    Send(c, w);
    // Views made before this player came exist for it too, in the order they were made.
    for (const auto& [id, v] : room.views) {
        Writer iw(Msg::InstantiateOut);
        iw.U32(v.owner).U32(id).Str(v.templ);
        for (float f : v.pos) iw.F32(f);
        for (float f : v.rot) iw.F32(f);
        Send(c, iw);
    }
    Writer pe(Msg::PlayerEntered);
    pe.U32(c.actor);
    for (Client* m : room.members)
        if (m != &c) Send(*m, pe);
}

// Takes c out of its room, along with its views, and names a new master if needed; tellClient is
// false when the connection is ending. It must run while c is still alive, and does nothing
// without a room.
void RoomServer::RemoveFromRoom(Client& c, bool tellClient) {
    Room* room = c.room;
    if (!room) return;
    const uint32_t actor = c.actor;
    // Removed first, so that none of the broadcasts below reach the leaver.
    room->members.erase(std::remove(room->members.begin(), room->members.end(), &c), room->members.end());
    c.room = nullptr;
    c.actor = 0;
    // The leaver's views go with it.
    for (auto it = room->views.begin(); it != room->views.end();) {
        if (it->second.owner != actor) {
            ++it;
            continue;
        }
        Writer d(Msg::DestroyOut);
        d.U32(it->first);
        for (Client* m : room->members) Send(*m, d);
        it = room->views.erase(it);
    }
    Realm& realm = *room->realm;
    realm.listDirty = true;
    if (room->members.empty()) {
        const std::string name = room->name;
        realm.rooms.erase(name);  // room is freed here
    } else {
        if (room->master == actor) {
            // The lowest remaining actor takes over, the player longest in the room: if master 1
            // leaves 2, 5 and 7 behind, 2 is next.
            uint32_t next = room->members.front()->actor;
            for (const Client* m : room->members) next = std::min(next, m->actor);
            room->master = next;
        }
        Writer pl(Msg::PlayerLeft);
        pl.U32(actor).U32(room->master);
        for (Client* m : room->members) Send(*m, pl);
    }
    if (tellClient) {
        Send(c, Writer(Msg::RoomLeft));
        Send(c, Writer(Msg::LobbyJoined));
        realm.lobby.insert(&c);
        SendList(c);
    }
}

void RoomServer::Leave(Client& c) {
    if (!c.room) {
        ++stats_.ignored;
        return;
    }
    RemoveFromRoom(c, true);
}

// Shuts the room to newcomers and tells the members, who stay inside. Closing twice changes
// nothing and sends nothing.
void RoomServer::Close(Client& c) {
    if (!c.room || c.room->master != c.actor) {
        ++stats_.ignored;
        ZV_LOG("rooms", "client %u asked to close a room it is not master of; ignored", c.id);
        return;
    }
    if (!c.room->open) return;
    c.room->open = false;
    c.room->realm->listDirty = true;
    Writer w(Msg::RoomOpen);
    w.U8(0);
    for (Client* m : c.room->members) Send(*m, w);
}

// Relays a remote call, adding the sender's actor. The arguments are decoded and encoded again, so
// members receive what the Reader accepted and not raw bytes. target is range-checked before the
// cast below.
void RoomServer::Call(Client& c, Reader& r) {
    const uint32_t viewId = r.U32();
    const uint8_t target = r.U8();
    const std::string method = r.Str(wire::kMaxName);
    const std::vector<wire::Arg> args = r.Args();
    if (!r.Done() || target > static_cast<uint8_t>(wire::Target::All) || method.empty())
        return Drop(c, ByeReason::Malformed, "bad call");
    if (!c.room) {
        ++stats_.ignored;
        return;
    }
    Writer w(Msg::CallOut);
    w.U32(c.actor).U32(viewId).U8(target).Str(method).Args(args);
    Room& room = *c.room;
    for (Client* m : room.members) {
        const bool self = m == &c;
        bool to = false;
        switch (static_cast<wire::Target>(target)) {
            case wire::Target::Others:
                to = !self;
                break;
            case wire::Target::MasterClient:
                to = m->actor == room.master;
                break;
            case wire::Target::All:
                to = true;
                break;
        }
        if (to) {
            Send(*m, w);
            ++stats_.callsForwarded;
        }
    }
}

// Registers a view under its maker and announces it to the others; Enter replays it to later
// arrivals.
void RoomServer::Instantiate(Client& c, Reader& r) {
    const uint32_t viewId = r.U32();
    View v;
    v.templ = r.Str(wire::kMaxName);
    for (float& f : v.pos) f = r.F32();
    for (float& f : v.rot) f = r.F32();
    if (!r.Done() || v.templ.empty()) return Drop(c, ByeReason::Malformed, "bad instantiate");
    // Tested before the id: without a room c.actor is 0, so the range test would drop the
    // connection.
    if (!c.room) {
        ++stats_.ignored;
        return;
    }
    // Each actor owns one block of ids. If kViewRange were 1000, actor 3 could use 3001 to 3999:
    // 3000 leaves remainder 0 and 4001 belongs to actor 4. Clients can thus pick ids without
    // asking the server.
    if (viewId / wire::kViewRange != c.actor || viewId % wire::kViewRange == 0)
        return Drop(c, ByeReason::Malformed, "view id outside the sender's range");
    if (c.room->views.count(viewId)) return Drop(c, ByeReason::Malformed, "view id in use");
    v.owner = c.actor;
    Writer w(Msg::InstantiateOut);
    w.U32(v.owner).U32(viewId).Str(v.templ);
    for (float f : v.pos) w.F32(f);
    for (float f : v.rot) w.F32(f);
    c.room->views[viewId] = std::move(v);
    for (Client* m : c.room->members)
        if (m != &c) Send(*m, w);
}

void RoomServer::DestroyView(Client& c, Reader& r) {
    const uint32_t viewId = r.U32();
    if (!r.Done()) return Drop(c, ByeReason::Malformed, "bad destroy");
    if (!c.room) {
        ++stats_.ignored;
        return;
    }
    auto it = c.room->views.find(viewId);
    if (it == c.room->views.end() || it->second.owner != c.actor) {
        ++stats_.ignored;
        return;
    }
    c.room->views.erase(it);
    Writer w(Msg::DestroyOut);
    w.U32(viewId);
    for (Client* m : c.room->members)
        if (m != &c) Send(*m, w);
}

// Relays a frame as opaque bytes, looking no further than the view id. Frames for a missing view
// are ignored instead of punished, since a frame on its own channel can arrive after the view's
// destruction.
void RoomServer::Frame(Client& c, const uint8_t* data, size_t size) {
    if (size < 5) return Drop(c, ByeReason::Malformed, "bad frame");
    ++stats_.framesIn;
    // Little-endian id after the type byte: 01 02 00 00 gives 513. The last byte is widened first,
    // as shifting an int by 24 could reach its sign bit.
    const uint32_t viewId =
        data[1] | (data[2] << 8) | (data[3] << 16) | (static_cast<uint32_t>(data[4]) << 24);
    if (!c.room) {
        ++stats_.ignored;
        return;
    }
    auto it = c.room->views.find(viewId);
    if (it == c.room->views.end() || it->second.owner != c.actor) {
        ++stats_.ignored;  // a frame for a view that is gone or not the sender's
        return;
    }
    // FrameOut: type, sender, view, then the frame as it came. One packet serves every receiver.
    ENetPacket* packet = nullptr;
    for (Client* m : c.room->members) {
        if (m == &c) continue;
        if (m->ws) {
            // Four bytes longer for the sender's actor: a 25-byte frame becomes 29, with the view
            // id landing at offset 5.
            std::vector<uint8_t> out(size + 4);
            out[0] = static_cast<uint8_t>(Msg::FrameOut);
            for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<uint8_t>(c.actor >> (8 * i));
            std::copy(data + 1, data + size, out.begin() + 5);
            if (ws_ && ws_->Send(m->ws, out.data(), out.size(), true)) ++stats_.framesForwarded;
            continue;
        }
        if (!packet) {
            // Made when the first ENet receiver turns up. The flag lets a frame above the MTU
            // travel as unreliable fragments; without it ENet would send the fragments reliably.
            packet = enet_packet_create(nullptr, size + 4, ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
            uint8_t* p = packet->data;
            p[0] = static_cast<uint8_t>(Msg::FrameOut);
            for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<uint8_t>(c.actor >> (8 * i));
            std::copy(data + 1, data + size, p + 5);
        }
        if (enet_peer_send(m->peer, wire::kChannelStream, packet) == 0) ++stats_.framesForwarded;
    }
    // Each accepted send raises the reference count and ENet frees the packet at the last release;
    // at 0 no peer took it, so it is freed here.
    if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Lists visible rooms oldest first, closed and full ones included, so the cap at kMaxListedRooms
// cuts off the newest. The member count fits a byte because joining stops at maxPlayers.
void RoomServer::SendList(Client& c) {
    std::vector<const Room*> rooms;
    for (const auto& [name, room] : c.realm->rooms)
        if (room->visible) rooms.push_back(room.get());
    std::sort(rooms.begin(), rooms.end(), [](const Room* a, const Room* b) { return a->seq < b->seq; });
    if (rooms.size() > wire::kMaxListedRooms) rooms.resize(wire::kMaxListedRooms);
    Writer w(Msg::RoomList);
    w.U16(static_cast<uint16_t>(rooms.size()));
    for (const Room* room : rooms)
        w.Str(room->name)
            .U8(static_cast<uint8_t>(room->members.size()))
            .U8(room->maxPlayers)
            .U8(room->open ? 1 : 0);
    Send(c, w);
}

// Sends changed lists to lobbies at most once per kListPushInterval. listDirty stays set
// meanwhile, so several changes merge into one list: a room opened 0.03 s after a push is
// announced about 0.07 s later.
void RoomServer::PushLists() {
    const double now = NowSeconds();
    if (now - lastListPush_ < kListPushInterval) return;
    lastListPush_ = now;
    for (auto& [key, realm] : realms_) {
        if (!realm->listDirty) continue;
        realm->listDirty = false;
        for (Client* c : realm->lobby) SendList(*c);
    }
}

// Queues an encoded message on the client's transport. A WebSocket client has no channels, so its
// Send just learns whether the message was meant for the reliable one.
void RoomServer::Send(Client& c, const Writer& w, uint8_t channel) {
    if (c.ws) {
        if (ws_) ws_->Send(c.ws, w.buf.data(), w.buf.size(), channel != wire::kChannelReliable);
        return;
    }
    const uint32_t flags = channel == wire::kChannelReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(w.buf.data(), w.buf.size(), flags);
    // A packet that ENet refuses still belongs to the caller; an accepted one belongs to ENet.
    if (enet_peer_send(c.peer, channel, packet) != 0) enet_packet_destroy(packet);
}

}  // namespace zv::rooms
