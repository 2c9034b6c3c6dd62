#pragma once
// An in-process room service for tests: a hub that any number of FakeRooms clients (usually two) talk
// to, with the service's rules (lobby, list, rooms of two, master and promotion, close, calls stamped
// with the sender, views destroyed on leave). Everything a client sends reaches the others' queues at
// once, in order, and is delivered by their next Pump. Tests can inject pings, refusals, answers held
// back and released later, a refused connection and dropped connections.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rooms.h"

namespace zv {

class FakeRoomsHub;

/// One client of the fake hub.
class FakeRooms : public Rooms {
  public:
    /// A client of hub (which must outlive it).
    explicit FakeRooms(FakeRoomsHub& hub);
    ~FakeRooms() override;

    bool Connect(const std::string& gameVersion) override;
    void Disconnect() override;
    bool CreateRoom(const std::string& name, int maxPlayers) override;
    bool JoinRandomRoom() override;
    bool JoinRoom(const std::string& name) override;
    bool LeaveRoom() override;
    bool CloseRoom() override;
    bool Call(int viewId, const std::string& method, wire::Target target,
              std::vector<wire::Arg> args) override;
    int Instantiate(const std::string& templ, const glm::vec3& position, const glm::quat& rotation) override;
    bool DestroyView(int viewId) override;
    bool SendFrame(int viewId, const std::vector<uint8_t>& frame) override;
    int Ping() const override { return ping_; }

    /// Sets the ping this client reports, in milliseconds.
    void SetPing(int ms) { ping_ = ms; }
    /// Every call this client sent, in order (what the hub saw).
    std::vector<RoomCall> sentCalls;
    /// Frames this client sent.
    int framesSent = 0;

  private:
    friend class FakeRoomsHub;
    using Ev = Event;
    FakeRoomsHub& hub_;
    int ping_ = 40;
    bool linked_ = false;  // connected at the hub (answers may still be queued)
    std::string version_;
    std::string room_;  // the room the hub has it in
    int actor_ = 0;
};

/// The fake service.
class FakeRoomsHub {
  public:
    /// Holds every answer (room entered, refusals) until Release; other traffic flows.
    void HoldAnswers(bool hold) { holding_ = hold; }
    /// Sends the held answers, in order.
    void Release();
    /// Refuses the next request of that kind with that reason.
    void RefuseNext(wire::Request request, wire::Refusal reason) { refusals_[request] = reason; }
    /// Refuses new connections (they end with CannotConnect).
    void RefuseConnections(bool refuse) { refuseConnect_ = refuse; }
    /// Drops a client as a lost connection would: it sees Timeout, the others see it leave.
    void DropClient(FakeRooms& client);
    /// Rooms that exist now.
    size_t RoomCount() const { return rooms_.size(); }
    /// Whether a room is open (false also when it does not exist).
    bool RoomIsOpen(const std::string& name) const;
    /// Players in a room.
    int RoomPlayers(const std::string& name) const;

  private:
    friend class FakeRooms;
    using Ev = FakeRooms::Event;
    struct Room {
        std::string version;
        uint64_t seq = 0;
        int maxPlayers = 2;
        bool open = true;
        int nextActor = 1;
        int master = 0;
        std::vector<FakeRooms*> members;
        std::map<int, int> views;  // view id -> owner
    };
    void Answer(std::function<void()> fn);
    bool TakeRefusal(wire::Request request, FakeRooms& c);
    void Enter(FakeRooms& c, const std::string& name, bool created);
    void Remove(FakeRooms& c, bool tell);
    void PushLists(const std::string& version);
    void SendList(FakeRooms& c);

    std::vector<FakeRooms*> clients_;
    std::map<std::string, Room> rooms_;
    std::map<wire::Request, wire::Refusal> refusals_;
    std::deque<std::function<void()>> held_;
    bool holding_ = false;
    bool refuseConnect_ = false;
    uint64_t seq_ = 1;
};

}  // namespace zv
