/*
 * Imitates a room service inside one process: clients call into a shared hub, which changes its
 * rooms at once and posts events to the queues of the clients concerned. Create and join requests
 * go through the hub's Answer, which runs them immediately or holds them until Release. Enter and
 * Remove are the two ways membership changes, and both end by sending new room lists to the
 * clients waiting in the lobby. The hub keeps plain pointers to its clients, so a client registers
 * on construction and takes itself out on destruction.
 */
#include "FakeRooms.h"

#include <algorithm>
#include <cstdio>

namespace zv {

FakeRooms::FakeRooms(FakeRoomsHub& hub) : hub_(hub) {
    hub_.clients_.push_back(this);
}

FakeRooms::~FakeRooms() {
    // Leaves the room first, so that no room keeps a pointer to this client and the other members
    // hear of it.
    if (linked_) hub_.Remove(*this, false);
    hub_.clients_.erase(std::remove(hub_.clients_.begin(), hub_.clients_.end(), this), hub_.clients_.end());
}

bool FakeRooms::Connect(const std::string& gameVersion) {
    if (linked_) return false;
    // The attempt itself counts as accepted, so the result is true and the failure arrives as an
    // event. linked_ stays false, so Connect may be tried again.
    if (hub_.refuseConnect_) {
        Ev e;
        e.kind = Ev::Disconnected;
        e.cause = RoomsDisconnect::CannotConnect;
        Post(std::move(e));
        return true;
    }
    linked_ = true;
    version_ = gameVersion;
    Ev c;
    c.kind = Ev::Connected;
    Post(std::move(c));
    Ev l;
    l.kind = Ev::LobbyJoined;
    Post(std::move(l));
    // Posted after LobbyJoined, so the first list reaches a client already told it is in the
    // lobby.
    hub_.SendList(*this);
    return true;
}

void FakeRooms::Disconnect() {
    if (!linked_) return;
    hub_.Remove(*this, false);
    linked_ = false;
    Ev e;
    e.kind = Ev::Disconnected;
    e.cause = RoomsDisconnect::ByClient;
    Post(std::move(e));
}

bool FakeRooms::CreateRoom(const std::string& name, int maxPlayers) {
    if (!InLobby() || !linked_) return false;
    hub_.Answer([this, name, maxPlayers] {
        // The answer may run much later, at Release, so the link and the room are checked again
        // here rather than relied on from the time of the call.
        if (!linked_) return;
        // A refusal set by the test comes before the real rules and uses up the request.
        if (hub_.TakeRefusal(wire::Request::Create, *this)) return;
        auto refuse = [this](wire::Refusal why) {
            Ev e;
            e.kind = Ev::Refused;
            e.request = wire::Request::Create;
            e.refusal = why;
            Post(std::move(e));
        };
        // Happens when two requests were held together and the first one already put the client in
        // a room.
        if (!room_.empty()) return refuse(wire::Refusal::AlreadyInRoom);
        std::string n = name;
        if (n.empty()) {
            char buf[32];
            // Built from the next sequence number, so the first room made by a new hub, if
            // unnamed, is room-000001.
            std::snprintf(buf, sizeof buf, "room-%06llx", static_cast<unsigned long long>(hub_.seq_));
            n = buf;
        }
        if (hub_.rooms_.count(n)) return refuse(wire::Refusal::NameTaken);
        auto& room = hub_.rooms_[n];
        room.version = version_;
        // The rising number records the order of creation, which random joining and the lists rely
        // on.
        room.seq = hub_.seq_++;
        // Out of range sizes are adjusted, not refused: 0 becomes 1.
        room.maxPlayers = std::clamp(maxPlayers, 1, static_cast<int>(wire::kMaxPlayers));
        hub_.Enter(*this, n, true);
    });
    return true;
}

bool FakeRooms::JoinRandomRoom() {
    if (!InLobby() || !linked_) return false;
    hub_.Answer([this] {
        if (!linked_) return;
        if (hub_.TakeRefusal(wire::Request::JoinRandom, *this)) return;
        const std::string* best = nullptr;
        uint64_t bestSeq = 0;
        // The map runs in name order, so the oldest room that fits has to be found by its sequence
        // number. Closed, full and other-version rooms are passed over.
        for (auto& [name, room] : hub_.rooms_) {
            if (room.version != version_ || !room.open ||
                static_cast<int>(room.members.size()) >= room.maxPlayers)
                continue;
            if (!best || room.seq < bestSeq) {
                best = &name;
                bestSeq = room.seq;
            }
        }
        if (!room_.empty() || !best) {
            Ev e;
            e.kind = Ev::Refused;
            e.request = wire::Request::JoinRandom;
            // Being in a room already is reported ahead of finding none.
            e.refusal = room_.empty() ? wire::Refusal::NoRoom : wire::Refusal::AlreadyInRoom;
            Post(std::move(e));
            return;
        }
        hub_.Enter(*this, *best, false);
    });
    return true;
}

bool FakeRooms::JoinRoom(const std::string& name) {
    if (!InLobby() || !linked_) return false;
    hub_.Answer([this, name] {
        if (!linked_) return;
        if (hub_.TakeRefusal(wire::Request::Join, *this)) return;
        auto it = hub_.rooms_.find(name);
        std::optional<wire::Refusal> why;
        // The first reason that applies is reported. A room of another version counts as not
        // found, so versions stay invisible to each other, and the later tests can use the
        // iterator because a missing room was ruled out before them.
        if (!room_.empty())
            why = wire::Refusal::AlreadyInRoom;
        else if (it == hub_.rooms_.end() || it->second.version != version_)
            why = wire::Refusal::NotFound;
        else if (!it->second.open)
            why = wire::Refusal::Closed;
        else if (static_cast<int>(it->second.members.size()) >= it->second.maxPlayers)
            why = wire::Refusal::Full;
        if (why) {
            Ev e;
            e.kind = Ev::Refused;
            e.request = wire::Request::Join;
            e.refusal = *why;
            Post(std::move(e));
            return;
        }
        hub_.Enter(*this, name, false);
    });
    return true;
}

bool FakeRooms::LeaveRoom() {
    if (!InRoom() || !linked_) return false;
    hub_.Remove(*this, true);
    return true;
}

bool FakeRooms::CloseRoom() {
    if (!InRoom() || !linked_) return false;
    auto it = hub_.rooms_.find(room_);
    // A client that is not the master, or a room already closed, changes nothing, yet the call
    // still returns true.
    if (it == hub_.rooms_.end() || it->second.master != actor_ || !it->second.open) return true;
    it->second.open = false;
    // The master gets this event too, unlike the view events, which skip their sender.
    for (FakeRooms* m : it->second.members) {
        Ev e;
        e.kind = Ev::RoomOpen;
        e.open = false;
        m->Post(std::move(e));
    }
    // The lists keep closed rooms and carry the open flag, so lobby clients need a fresh one.
    hub_.PushLists(version_);
    return true;
}

bool FakeRooms::Call(int viewId, const std::string& method, wire::Target target,
                     std::vector<wire::Arg> args) {
    if (!InRoom() || !linked_) return false;
    // The sender's actor number is stamped here, so receivers can tell who called.
    RoomCall call{actor_, viewId, target, method, std::move(args)};
    sentCalls.push_back(call);
    auto it = hub_.rooms_.find(room_);
    if (it == hub_.rooms_.end()) return true;
    for (FakeRooms* m : it->second.members) {
        // All includes the sender, and MasterClient reaches the sender when it is the master
        // itself.
        const bool to = target == wire::Target::All || (target == wire::Target::Others && m != this) ||
                        (target == wire::Target::MasterClient && m->actor_ == it->second.master);
        if (!to) continue;
        Ev e;
        e.kind = Ev::Call;
        e.call = call;
        m->Post(std::move(e));
    }
    return true;
}

int FakeRooms::Instantiate(const std::string& templ, const glm::vec3& position, const glm::quat& rotation) {
    if (!InRoom() || !linked_) return 0;
    auto it = hub_.rooms_.find(room_);
    if (it == hub_.rooms_.end()) return 0;
    const int id = NextViewId();
    // The recorded owner decides who may destroy the view or send frames for it, and lets Remove
    // find the views of a leaving player.
    it->second.views[id] = actor_;
    for (FakeRooms* m : it->second.members) {
        // The creator learns the id from the return value, so only the others get an event.
        if (m == this) continue;
        Ev e;
        e.kind = Ev::Instantiate;
        e.view = NetworkView{actor_, id, templ, position, rotation};
        m->Post(std::move(e));
    }
    return id;
}

bool FakeRooms::DestroyView(int viewId) {
    if (!InRoom() || !linked_) return false;
    auto it = hub_.rooms_.find(room_);
    if (it == hub_.rooms_.end()) return false;
    auto v = it->second.views.find(viewId);
    // An unknown view or one owned by another player is left alone, and the call still returns
    // true.
    if (v == it->second.views.end() || v->second != actor_) return true;
    it->second.views.erase(v);
    for (FakeRooms* m : it->second.members) {
        if (m == this) continue;
        Ev e;
        e.kind = Ev::Destroy;
        e.view.viewId = viewId;
        m->Post(std::move(e));
    }
    return true;
}

bool FakeRooms::SendFrame(int viewId, const std::vector<uint8_t>& frame) {
    if (!InRoom() || !linked_) return false;
    auto it = hub_.rooms_.find(room_);
    if (it == hub_.rooms_.end()) return false;
    auto v = it->second.views.find(viewId);
    // Here a view that is unknown or not owned gives false, and the frame is not counted.
    if (v == it->second.views.end() || v->second != actor_) return false;
    ++framesSent;
    for (FakeRooms* m : it->second.members) {
        if (m == this) continue;
        Ev e;
        e.kind = Ev::Frame;
        e.actor = actor_;
        e.view.viewId = viewId;
        e.frame = frame;
        m->Post(std::move(e));
    }
    return true;
}

// ---- hub ----

void FakeRoomsHub::Answer(std::function<void()> fn) {
    // Held answers keep their order; nothing of the request is checked or changed until they run.
    if (holding_)
        held_.push_back(std::move(fn));
    else
        fn();
}

void FakeRoomsHub::Release() {
    // Cleared first, so requests made from now on are answered at once. Each held answer is taken
    // off the queue before it runs.
    holding_ = false;
    while (!held_.empty()) {
        auto fn = std::move(held_.front());
        held_.pop_front();
        fn();
    }
}

bool FakeRoomsHub::TakeRefusal(wire::Request request, FakeRooms& c) {
    auto it = refusals_.find(request);
    if (it == refusals_.end()) return false;
    Ev e;
    e.kind = Ev::Refused;
    e.request = request;
    e.refusal = it->second;
    // Removed once used, so one RefuseNext refuses one request.
    refusals_.erase(it);
    c.Post(std::move(e));
    return true;
}

void FakeRoomsHub::Enter(FakeRooms& c, const std::string& name, bool created) {
    Room& room = rooms_[name];
    c.room_ = name;
    // Numbers only go up within a room: if player 2 leaves, the next to enter is 3, so an old
    // number never means a new player.
    c.actor_ = room.nextActor++;
    // The first to enter an empty room, its creator, becomes master.
    if (room.members.empty()) room.master = c.actor_;
    room.members.push_back(&c);
    Ev e;
    e.kind = Ev::Entered;
    e.created = created;
    e.name = name;
    e.maxPlayers = room.maxPlayers;
    e.open = room.open;
    e.actor = c.actor_;
    e.master = room.master;
    // The newcomer is already a member here, so its own number is in the list.
    for (FakeRooms* m : room.members) e.actors.push_back(m->actor_);
    c.Post(std::move(e));
    for (FakeRooms* m : room.members) {
        if (m == &c) continue;
        Ev pe;
        pe.kind = Ev::PlayerEntered;
        pe.actor = c.actor_;
        m->Post(std::move(pe));
    }
    PushLists(room.version);
}

void FakeRoomsHub::Remove(FakeRooms& c, bool tell) {
    if (c.room_.empty()) return;
    auto it = rooms_.find(c.room_);
    // Copied before the fields are cleared, because the clean-up and the list update below still
    // need them.
    const std::string version = c.version_;
    const int actor = c.actor_;
    c.room_.clear();
    c.actor_ = 0;
    if (it != rooms_.end()) {
        Room& room = it->second;
        room.members.erase(std::remove(room.members.begin(), room.members.end(), &c), room.members.end());
        // The leaver's views go first, so the remaining members get each Destroy before the
        // PlayerLeft event.
        for (auto v = room.views.begin(); v != room.views.end();) {
            if (v->second != actor) {
                ++v;
                continue;
            }
            for (FakeRooms* m : room.members) {
                Ev d;
                d.kind = Ev::Destroy;
                d.view.viewId = v->first;
                m->Post(std::move(d));
            }
            v = room.views.erase(v);
        }
        if (room.members.empty()) {
            // A room lasts only as long as it has members; its name is free again afterwards.
            rooms_.erase(it);
        } else {
            // Members are kept in order of entry, so the longest present takes over: with 1, 2 and
            // 3 in the room, 2 follows 1. This comes before the loop because each PlayerLeft
            // carries the new master.
            if (room.master == actor) room.master = room.members.front()->actor_;
            for (FakeRooms* m : room.members) {
                Ev pl;
                pl.kind = Ev::PlayerLeft;
                pl.actor = actor;
                pl.master = room.master;
                m->Post(std::move(pl));
            }
        }
    }
    // Set when the client leaves by request and returns to the lobby. Disconnect and DropClient
    // post their own Disconnected event instead.
    if (tell) {
        Ev l;
        l.kind = Ev::Left;
        c.Post(std::move(l));
        Ev lobby;
        lobby.kind = Ev::LobbyJoined;
        c.Post(std::move(lobby));
    }
    // Comes last, so the counts are up to date and a client back in the lobby gets its list after
    // LobbyJoined.
    PushLists(version);
}

void FakeRoomsHub::DropClient(FakeRooms& client) {
    if (!client.linked_) return;
    // Done with the client still linked, as in Disconnect; the others see an ordinary departure.
    Remove(client, false);
    client.linked_ = false;
    Ev e;
    e.kind = Ev::Disconnected;
    e.cause = RoomsDisconnect::Timeout;
    client.Post(std::move(e));
}

void FakeRoomsHub::SendList(FakeRooms& c) {
    std::vector<std::pair<uint64_t, RoomInfo>> rooms;
    for (const auto& [name, room] : rooms_)
        if (room.version == c.version_)
            rooms.push_back({room.seq, RoomInfo{name, static_cast<int>(room.members.size()), room.maxPlayers,
                                                room.open}});
    // Puts the rooms in order of creation, as the map gives them by name.
    std::sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Ev e;
    e.kind = Ev::List;
    for (auto& [seq, info] : rooms) e.list.push_back(info);
    c.Post(std::move(e));
}

void FakeRoomsHub::PushLists(const std::string& version) {
    for (FakeRooms* c : clients_)
        if (c->linked_ && c->room_.empty() && c->version_ == version) SendList(*c);
}

bool FakeRoomsHub::RoomIsOpen(const std::string& name) const {
    auto it = rooms_.find(name);
    return it != rooms_.end() && it->second.open;
}

int FakeRoomsHub::RoomPlayers(const std::string& name) const {
    auto it = rooms_.find(name);
    // An unknown room counts as having no players.
    return it == rooms_.end() ? 0 : static_cast<int>(it->second.members.size());
}

}  // namespace zv
