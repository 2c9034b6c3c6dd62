/*
 * Keeps the client's view of a room service and carries requests to it and events back. Requests
 * are written as wire messages and sent; their outcome comes back later as a message, which
 * PostMessage parses into an Event. Pump, meant to run once a frame, polls the transport, then
 * takes the queued events in order: Apply updates the room state first, and Deliver then tells the
 * listeners, so callbacks see the new state. The ENet client at the end supplies the transport on
 * desktop and reports its own failures through the same queue, as a Disconnected event.
 */
#include "rooms.h"

#include <algorithm>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <enet/enet.h>
#endif

#include "engine/util/Log.h"

namespace zv {

using wire::Msg;
using wire::Reader;
using wire::Writer;

// Null and a listener already in the list are ignored, so nobody is told twice. Listeners are
// called in the order they were added.
void Rooms::AddListener(RoomsListener* l) {
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void Rooms::RemoveListener(RoomsListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

// Each actor has a block of kViewRange numbers to itself, so clients can number views without
// asking the service. Actor 3 gets 3 * kViewRange + 1 first and 3 * kViewRange + kViewRange - 1
// last, after which the count starts again at 1. Offset 0 is not handed out.
int Rooms::NextViewId() {
    if (nextView_ >= static_cast<int>(wire::kViewRange)) nextView_ = 1;
    return localActor_ * static_cast<int>(wire::kViewRange) + nextView_++;
}

void Rooms::Pump() {
    Poll();
    // Only what was there when the pump began: answers to requests made in a callback come next frame.
    size_t n = queue_.size();
    // The count alone is not enough: a callback that pumps again would take events out of the
    // queue, and the empty check keeps this loop from popping one that is gone.
    while (n-- > 0 && !queue_.empty()) {
        Event e = std::move(queue_.front());
        queue_.pop_front();
        Apply(e);
        Deliver(e);
    }
}

void Rooms::Apply(Event& e) {
    switch (e.kind) {
        case Event::Connected:
            connected_ = true;
            break;
        case Event::LobbyJoined:
            // A lobby message counts only while connected.
            inLobby_ = connected_;
            break;
        case Event::List:
            roomList_ = e.list;
            break;
        case Event::Entered:
            inLobby_ = false;
            inRoom_ = true;
            roomName_ = e.name;
            maxPlayers_ = e.maxPlayers;
            roomOpen_ = e.open;
            localActor_ = e.actor;
            master_ = e.master;
            players_ = e.actors;
            // View numbers start afresh in each room; they are built on the actor number just
            // received.
            nextView_ = 1;
            break;
        case Event::Left:
            // inLobby_ stays false here: leaving a room does not put the client back in the lobby
            // until a LobbyJoined event arrives, and creating or joining is refused until then.
            inRoom_ = false;
            roomName_.clear();
            players_.clear();
            localActor_ = master_ = maxPlayers_ = 0;
            roomOpen_ = false;
            break;
        case Event::PlayerEntered:
            // The player may be in the list that came with Entered already, so it is added only
            // when absent.
            if (inRoom_ && std::find(players_.begin(), players_.end(), e.actor) == players_.end())
                players_.push_back(e.actor);
            break;
        case Event::PlayerLeft:
            players_.erase(std::remove(players_.begin(), players_.end(), e.actor), players_.end());
            // Has to be compared before master_ is overwritten in the next statement. Deliver
            // reads the flag to decide whether to call OnMasterClientSwitched.
            e.created = master_ != e.master;  // reused: the master changed
            master_ = e.master;
            break;
        case Event::RoomOpen:
            roomOpen_ = e.open;
            break;
        case Event::Disconnected:
            // The connection may end at any stage, so lobby, room and list state are all cleared
            // here; no Left event is needed first.
            connected_ = inLobby_ = inRoom_ = roomOpen_ = false;
            roomName_.clear();
            players_.clear();
            roomList_.clear();
            localActor_ = master_ = maxPlayers_ = 0;
            break;
        default:
            break;
    }
}

void Rooms::Deliver(const Event& e) {
    // Works on a copy, as a callback may add or remove listeners and so invalidate iterators of
    // the real list. A listener removed meanwhile is skipped by the check below, and one added
    // meanwhile first hears the next event.
    const std::vector<RoomsListener*> targets = listeners_;
    for (RoomsListener* l : targets) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        switch (e.kind) {
            case Event::Connected:
                l->OnConnectedToMaster();
                break;
            case Event::LobbyJoined:
                l->OnJoinedLobby();
                break;
            case Event::List:
                l->OnRoomListUpdate(roomList_);
                break;
            case Event::Entered:
                if (e.created) l->OnCreatedRoom();
                // A room left again inside OnCreatedRoom is not joined any more.
                if (inRoom_) l->OnJoinedRoom();
                break;
            case Event::Refused:
                // Any request other than JoinRandom and Create is reported as a failed join by
                // name.
                if (e.request == wire::Request::JoinRandom)
                    l->OnJoinRandomFailed(e.refusal);
                else if (e.request == wire::Request::Create)
                    l->OnCreateRoomFailed(e.refusal);
                else
                    l->OnJoinRoomFailed(e.refusal);
                break;
            case Event::Left:
                l->OnLeftRoom();
                break;
            case Event::PlayerEntered:
                l->OnPlayerEnteredRoom(e.actor);
                break;
            case Event::PlayerLeft:
                l->OnPlayerLeftRoom(e.actor);
                if (e.created) l->OnMasterClientSwitched(e.master);
                break;
            case Event::Call:
                l->OnRoomCall(e.call);
                break;
            case Event::Instantiate:
                l->OnNetworkInstantiate(e.view);
                break;
            case Event::Destroy:
                l->OnNetworkDestroy(e.view.viewId);
                break;
            case Event::Frame:
                l->OnStreamFrame(e.actor, e.view.viewId, e.frame);
                break;
            case Event::Disconnected:
                l->OnDisconnected(e.cause);
                break;
            default:
                break;
        }
    }
}

// Turns one message into an Event and queues it; listeners hear of it only from Pump. Returns
// false, with nothing queued, for an empty message, an unknown type or one whose contents do not
// satisfy the reader's final check.
bool Rooms::PostMessage(const uint8_t* data, size_t size) {
    if (size == 0) return false;
    Reader r(data, size);
    const auto type = static_cast<Msg>(r.U8());
    Event e;
    switch (type) {
        case Msg::Welcome:
            // Read only to move past it; the value is not used.
            r.U32();
            e.kind = Event::Connected;
            break;
        case Msg::LobbyJoined:
            e.kind = Event::LobbyJoined;
            break;
        case Msg::RoomList: {
            e.kind = Event::List;
            const uint16_t n = r.U16();
            // Stopping at the first failed read matters: a short message that claims 65535 rooms
            // would otherwise fill the list with that many entries.
            for (uint16_t i = 0; i < n && r.ok(); ++i) {
                RoomInfo info;
                info.name = r.Str(wire::kMaxName);
                info.playerCount = r.U8();
                info.maxPlayers = r.U8();
                info.isOpen = r.U8() != 0;
                e.list.push_back(std::move(info));
            }
            break;
        }
        case Msg::RoomEntered: {
            e.kind = Event::Entered;
            e.created = r.U8() != 0;
            e.name = r.Str(wire::kMaxName);
            e.maxPlayers = r.U8();
            e.open = r.U8() != 0;
            e.actor = static_cast<int>(r.U32());
            e.master = static_cast<int>(r.U32());
            const uint8_t n = r.U8();
            for (uint8_t i = 0; i < n && r.ok(); ++i) e.actors.push_back(static_cast<int>(r.U32()));
            break;
        }
        case Msg::Refused:
            e.kind = Event::Refused;
            e.request = static_cast<wire::Request>(r.U8());
            e.refusal = static_cast<wire::Refusal>(r.U8());
            break;
        case Msg::RoomLeft:
            e.kind = Event::Left;
            break;
        case Msg::PlayerEntered:
            e.kind = Event::PlayerEntered;
            e.actor = static_cast<int>(r.U32());
            break;
        case Msg::PlayerLeft:
            e.kind = Event::PlayerLeft;
            e.actor = static_cast<int>(r.U32());
            e.master = static_cast<int>(r.U32());
            break;
        case Msg::RoomOpen:
            e.kind = Event::RoomOpen;
            e.open = r.U8() != 0;
            break;
        case Msg::CallOut:
            e.kind = Event::Call;
            e.call.sender = static_cast<int>(r.U32());
            e.call.viewId = static_cast<int>(r.U32());
            e.call.target = static_cast<wire::Target>(r.U8());
            e.call.method = r.Str(wire::kMaxName);
            e.call.args = r.Args();
            break;
        case Msg::InstantiateOut: {
            e.kind = Event::Instantiate;
            e.view.owner = static_cast<int>(r.U32());
            e.view.viewId = static_cast<int>(r.U32());
            e.view.templ = r.Str(wire::kMaxName);
            for (int i = 0; i < 3; ++i) e.view.position[i] = r.F32();
            float q[4];
            for (float& f : q) f = r.F32();
            // The wire order is x, y, z, w but this constructor takes w first: the values 0, 0, 0,
            // 1 give quat(1, 0, 0, 0), which is no rotation.
            e.view.rotation = glm::quat(q[3], q[0], q[1], q[2]);
            break;
        }
        case Msg::DestroyOut:
            e.kind = Event::Destroy;
            e.view.viewId = static_cast<int>(r.U32());
            break;
        case Msg::FrameOut:
            e.kind = Event::Frame;
            e.actor = static_cast<int>(r.U32());
            e.view.viewId = static_cast<int>(r.U32());
            e.frame = r.Rest();
            break;
        // A Pong is checked but makes no event, so it returns before Post.
        case Msg::Pong:
            r.U32();
            return r.Done();
        default:
            return false;
    }
    if (!r.Done()) return false;
    Post(std::move(e));
    return true;
}

// True means only that the request was sent. The room is entered when the service's answer passes
// through Pump, either as Entered or as Refused.
bool WireRooms::CreateRoom(const std::string& name, int maxPlayers) {
    if (!InLobby()) return false;
    Writer w(Msg::CreateRoom);
    // The limit travels as one byte, so it is clamped first: 0 becomes 1 and 300 becomes 255,
    // where a bare cast would turn 300 into 44.
    w.Str(name).U8(static_cast<uint8_t>(std::clamp(maxPlayers, 1, 255)));
    return SendWire(w.buf, false);
}

bool WireRooms::JoinRandomRoom() {
    return InLobby() && SendWire(Writer(Msg::JoinRandom).buf, false);
}

bool WireRooms::JoinRoom(const std::string& name) {
    if (!InLobby()) return false;
    Writer w(Msg::JoinRoom);
    w.Str(name);
    return SendWire(w.buf, false);
}

bool WireRooms::LeaveRoom() {
    return InRoom() && SendWire(Writer(Msg::LeaveRoom).buf, false);
}

bool WireRooms::CloseRoom() {
    return InRoom() && SendWire(Writer(Msg::CloseRoom).buf, false);
}

bool WireRooms::Call(int viewId, const std::string& method, wire::Target target,
                     std::vector<wire::Arg> args) {
    if (!InRoom()) return false;
    Writer w(Msg::Call);
    w.U32(static_cast<uint32_t>(viewId)).U8(static_cast<uint8_t>(target)).Str(method).Args(args);
    // The size is known only once the arguments are written, hence the check on the finished
    // buffer.
    if (w.buf.size() > wire::kMaxMessage) {
        ZV_WARN("rooms", "call %s is above 64 KB; not sent", method.c_str());
        return false;
    }
    return SendWire(w.buf, false);
}

// Returns the new view's id, or 0 when not in a room or when sending fails; 0 cannot clash with a
// real id, as NextViewId starts at offset 1. A failed send still uses up its number.
int WireRooms::Instantiate(const std::string& templ, const glm::vec3& position, const glm::quat& rotation) {
    if (!InRoom()) return 0;
    const int id = NextViewId();
    Writer w(Msg::Instantiate);
    w.U32(static_cast<uint32_t>(id)).Str(templ);
    for (int i = 0; i < 3; ++i) w.F32(position[i]);
    // Same x, y, z, w order that PostMessage reads back.
    w.F32(rotation.x).F32(rotation.y).F32(rotation.z).F32(rotation.w);
    return SendWire(w.buf, false) ? id : 0;
}

bool WireRooms::DestroyView(int viewId) {
    if (!InRoom()) return false;
    Writer w(Msg::Destroy);
    w.U32(static_cast<uint32_t>(viewId));
    return SendWire(w.buf, false);
}

bool WireRooms::SendFrame(int viewId, const std::vector<uint8_t>& frame) {
    // The 5 bytes are the message type (1) and the view id (4) that go in front of the frame.
    if (!InRoom() || frame.size() + 5 > wire::kMaxMessage) return false;
    Writer w(Msg::Frame);
    w.U32(static_cast<uint32_t>(viewId)).Raw(frame.data(), frame.size());
    return SendWire(w.buf, true);
}

// ---- ENet client (desktop only: a browser cannot speak UDP) ----
#ifndef __EMSCRIPTEN__

namespace {

ENetHost* AsHost(void* p) {
    return static_cast<ENetHost*>(p);
}
ENetPeer* AsPeer(void* p) {
    return static_cast<ENetPeer*>(p);
}

}  // namespace

EnetRooms::EnetRooms(std::string address, std::string appId)
    : address_(std::move(address)), appId_(std::move(appId)) {}

// Tells the service at once and then frees the host. The peer goes first because it lives inside
// the host. No Disconnected event is posted here.
EnetRooms::~EnetRooms() {
    if (peer_) enet_peer_disconnect_now(AsPeer(peer_), 0);
    if (host_) enet_host_destroy(AsHost(host_));
}

// Only starts connecting; the result shows up in later calls of Poll. False means that nothing was
// started and no event will come, whereas true promises that a failure is reported as
// Disconnected.
bool EnetRooms::Connect(const std::string& gameVersion) {
    if (host_) return false;  // connecting or connected already
    // Runs once for the program; a failure is remembered, and later calls return false as well.
    static const bool initialised = enet_initialize() == 0;
    if (!initialised) return false;
    version_ = gameVersion;
    ENetAddress addr{};
    const size_t colon = address_.rfind(':');
    const std::string hostName = address_.substr(0, colon);
    // "host:9000" gives the host name "host" and port 9000. Without a colon substr takes the whole
    // text and the port is 8471.
    addr.port =
        colon == std::string::npos ? 8471 : static_cast<uint16_t>(std::atoi(address_.c_str() + colon + 1));
    // A numeric address is tried first, which spares a name lookup.
    if (enet_address_set_host_ip(&addr, hostName.c_str()) != 0 &&
        enet_address_set_host(&addr, hostName.c_str()) != 0) {
        ZV_WARN("rooms", "cannot resolve the room service address %s", address_.c_str());
        Event e;
        e.kind = Event::Disconnected;
        e.cause = RoomsDisconnect::CannotConnect;
        Post(std::move(e));
        return true;
    }
    ENetHost* host = enet_host_create(nullptr, 1, wire::kChannelCount, 0, 0);
    if (!host) return false;
    host->maximumPacketSize = wire::kMaxMessage * 2;
    ENetPeer* peer = enet_host_connect(host, &addr, wire::kChannelCount, 0);
    if (!peer) {
        enet_host_destroy(host);
        return false;
    }
    // With these limits in milliseconds ENet gives up on a silent peer after 5 to 10 seconds; 0
    // keeps its default for the retry limit.
    enet_peer_timeout(peer, 0, 5000, 10000);
    host_ = host;
    peer_ = peer;
    transportUp_ = false;
    byeSeen_ = false;
    return true;
}

// Drops the transport and queues the Disconnected event. Callers that have already parted from the
// peer set peer_ to null first, so it is not reset again. With host_ null, Connect may be called
// anew and Poll does nothing. The room state is cleared only when Pump applies the event, after
// those queued before it.
void EnetRooms::Close(RoomsDisconnect cause) {
    if (peer_) enet_peer_reset(AsPeer(peer_));
    if (host_) enet_host_destroy(AsHost(host_));
    host_ = peer_ = nullptr;
    transportUp_ = false;
    Event e;
    e.kind = Event::Disconnected;
    e.cause = cause;
    Post(std::move(e));
}

void EnetRooms::Disconnect() {
    if (!host_) return;
    if (transportUp_) {
        enet_peer_disconnect_now(AsPeer(peer_), 0);  // tells the service at once, then forgets the peer
        peer_ = nullptr;
    }
    Close(RoomsDisconnect::ByClient);
}

void EnetRooms::Poll() {
    if (!host_) return;
    ENetEvent ev;
    // The zero timeout keeps the frame from waiting. Further events are fetched with
    // enet_host_check_events, which only takes what has already been received.
    int got = enet_host_service(AsHost(host_), &ev, 0);
    while (got > 0 && host_) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // Set before Send, which refuses to send while the transport is down. This is not
                // yet the connected state the listeners hear of; that follows the Welcome message.
                transportUp_ = true;
                Writer w(Msg::Hello);
                w.U16(wire::kProtocolVersion).Str(appId_).Str(version_);
                Send(w);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                // An empty packet must not have its first byte read, so it goes to PostMessage,
                // which refuses it.
                if (!ev.packet->dataLength || static_cast<Msg>(ev.packet->data[0]) != Msg::Bye) {
                    if (!PostMessage(ev.packet->data, ev.packet->dataLength))
                        ZV_WARN("rooms", "ignored a message from the room service that does not parse");
                } else {
                    byeSeen_ = true;
                    ZV_WARN("rooms", "the room service ended the connection (reason %u)",
                            ev.packet->dataLength > 1 ? ev.packet->data[1] : 0);
                    // Freed here because the return below skips the shared call after the branch.
                    enet_packet_destroy(ev.packet);
                    // Say goodbye back and end here; nothing more comes on this connection.
                    enet_peer_disconnect_now(AsPeer(peer_), 0);
                    peer_ = nullptr;
                    Close(RoomsDisconnect::ServerRefused);
                    return;
                }
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const bool wasUp = transportUp_;
                peer_ = nullptr;  // ENet has reset it
                // Losing a peer that never came up means the service could not be reached; one
                // that was up counts as a timeout.
                Close(byeSeen_ ? RoomsDisconnect::ServerRefused
                               : (wasUp ? RoomsDisconnect::Timeout : RoomsDisconnect::CannotConnect));
                return;
            }
            default:
                break;
        }
        got = enet_host_check_events(AsHost(host_), &ev);
    }
    if (host_) enet_host_flush(AsHost(host_));
}

bool EnetRooms::Send(const Writer& w) {
    return SendWire(w.buf, false);
}

bool EnetRooms::SendRaw(const std::vector<uint8_t>& bytes, uint8_t channel) {
    if (!transportUp_ || !peer_) return false;
    const uint32_t flags =
        channel == wire::kChannelReliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (enet_peer_send(AsPeer(peer_), channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    enet_host_flush(AsHost(host_));
    return true;
}

// Reliable messages are flushed at once. Stream messages are not: they wait for the next Poll, and
// may get lost on the way.
bool EnetRooms::SendWire(const std::vector<uint8_t>& message, bool stream) {
    if (!stream) {
        if (!transportUp_ || !peer_) return false;
        ENetPacket* packet = enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet owns the packet once this succeeds; after a failure it is still ours to destroy.
        if (enet_peer_send(AsPeer(peer_), wire::kChannelReliable, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        enet_host_flush(AsHost(host_));
        return true;
    }
    if (!peer_) return false;
    // Without this flag ENet would send a frame too big for one datagram as reliable fragments,
    // and a lost one would hold up those after it.
    ENetPacket* packet =
        enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    if (enet_peer_send(AsPeer(peer_), wire::kChannelStream, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// ENet's mean round trip time in milliseconds, 0 without a peer.
int EnetRooms::Ping() const {
    return peer_ ? static_cast<int>(AsPeer(peer_)->roundTripTime) : 0;
}

#endif  // !__EMSCRIPTEN__

}  // namespace zv
