// The ENet client layer against the real zorvane-rooms: callbacks only from the pump, refusals mapped to
// their callbacks, views and frames stamped with their owner, promotion, and a refused hello.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rooms.h"
#include "server/rooms/RoomServerProcess.h"

namespace {

// Drives the ENet client directly against a real room server, with no game around it. Recorder
// turns the callbacks into a list of short texts, plus the views and frames received, and Client
// ties one recorder to one connection. Callbacks arrive only while a client is pumped, so every
// expectation is reached through PumpUntil, which must be given each client that has to hear or
// answer something.
struct Recorder : zv::RoomsListener {
    std::vector<std::string> events;
    std::vector<zv::NetworkView> views;
    std::vector<std::pair<int, std::vector<uint8_t>>> frames;
    // Means something only once "disconnected" is among the events; until then it holds its
    // initial value.
    zv::RoomsDisconnect cause{};
    void OnConnectedToMaster() override { events.push_back("connected"); }
    void OnJoinedLobby() override { events.push_back("lobby"); }
    void OnCreatedRoom() override { events.push_back("created"); }
    void OnJoinedRoom() override { events.push_back("joined"); }
    // The refusal is recorded as its number, so the tests pin the values themselves and not just
    // that a request failed.
    void OnJoinRandomFailed(zv::wire::Refusal r) override {
        events.push_back("random failed " + std::to_string(int(r)));
    }
    void OnCreateRoomFailed(zv::wire::Refusal r) override {
        events.push_back("create failed " + std::to_string(int(r)));
    }
    void OnJoinRoomFailed(zv::wire::Refusal r) override {
        events.push_back("join failed " + std::to_string(int(r)));
    }
    void OnLeftRoom() override { events.push_back("left"); }
    void OnPlayerEnteredRoom(int a) override { events.push_back("entered " + std::to_string(a)); }
    void OnPlayerLeftRoom(int a) override { events.push_back("player left " + std::to_string(a)); }
    void OnMasterClientSwitched(int a) override { events.push_back("master " + std::to_string(a)); }
    void OnDisconnected(zv::RoomsDisconnect c) override {
        events.push_back("disconnected");
        cause = c;
    }
    void OnNetworkInstantiate(const zv::NetworkView& v) override { views.push_back(v); }
    void OnStreamFrame(int sender, int, const std::vector<uint8_t>& f) override {
        frames.push_back({sender, f});
    }
    // Tells whether the event ever came, not when; a test that cares about order compares the
    // whole list.
    bool Has(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }
};

struct Client {
    zv::EnetRooms rooms;
    Recorder seen;
    Client(const std::string& address, const std::string& app = "zorvane") : rooms(address, app) {
        rooms.AddListener(&seen);
    }
    // The listener is taken off while both members are still alive; seen is declared after rooms
    // and would otherwise be destroyed first.
    ~Client() { rooms.RemoveListener(&seen); }
};

// Each round sleeps 2 ms, so the default gives 1000 rounds, a little over two seconds with the
// pumping itself. The condition runs before every round and once more at the end.
bool PumpUntil(std::vector<Client*> clients, const std::function<bool()>& done, int ms = 2000) {
    for (int i = 0; i < ms / 2 && !done(); ++i) {
        for (Client* c : clients) c->rooms.Pump();
        usleep(2000);
    }
    return done();
}

TEST(RoomsClient, RoomsViewsFramesAndPromotionThroughTheLayer) {
    zvtest::RoomServerProcess server;
    ASSERT_NE(server.Port(), 0);
    Client a(server.Address()), b(server.Address()), c(server.Address());
    for (Client* k : {&a, &b, &c}) ASSERT_TRUE(k->rooms.Connect("v1.0"));
    // Gives the server time to answer, so the empty list that follows shows that waiting alone
    // delivers nothing.
    usleep(50000);
    EXPECT_TRUE(a.seen.events.empty());  // nothing is delivered outside Pump
    ASSERT_TRUE(
        PumpUntil({&a, &b, &c}, [&] { return a.rooms.InLobby() && b.rooms.InLobby() && c.rooms.InLobby(); }));
    EXPECT_EQ(a.seen.events, (std::vector<std::string>{"connected", "lobby"}));
    EXPECT_FALSE(a.rooms.LeaveRoom());  // not in a room: nothing sent

    ASSERT_TRUE(a.rooms.CreateRoom("duel", 2));
    // Two clients are waited for: a has to be inside, and the new room must have reached b's lobby
    // list before b is asked about it.
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return a.rooms.InRoom() && b.rooms.RoomList().size() == 1; }));
    EXPECT_TRUE(a.seen.Has("created") && a.seen.Has("joined"));
    EXPECT_TRUE(a.rooms.IsMasterClient());
    EXPECT_EQ(b.rooms.RoomList()[0].name, "duel");
    ASSERT_TRUE(b.rooms.JoinRoom("duel"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return b.rooms.InRoom() && a.rooms.PlayerCount() == 2; }));
    EXPECT_FALSE(b.seen.Has("created"));
    EXPECT_TRUE(a.seen.Has("entered 2"));
    EXPECT_EQ(b.rooms.Players(), (std::vector<int>{1, 2}));

    // Refusals reach the callback of their request.
    c.rooms.JoinRoom("nowhere");
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.seen.Has("join failed 3"); }));
    c.rooms.CreateRoom("duel", 2);
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.seen.Has("create failed 1"); }));
    // The only room, duel, already holds its two players, so a random join finds nothing open and
    // is refused with 2. The name being taken gave 1, and an unknown room 3.
    c.rooms.JoinRandomRoom();
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.seen.Has("random failed 2"); }));

    // A view and its frames, stamped with the owner.
    const int view = a.rooms.Instantiate("PreSyncServer", glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(view, 1001);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.seen.views.size() == 1; }));
    EXPECT_EQ(b.seen.views[0].owner, 1);
    EXPECT_EQ(b.seen.views[0].position, glm::vec3(1, 2, 3));
    const std::vector<uint8_t> frame(2048, 9);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        // The condition itself sends, once per round, so several copies may arrive; only the first
        // is compared.
        a.rooms.SendFrame(view, frame);  // unreliable: send until one is through
        return !b.seen.frames.empty();
    }));
    EXPECT_EQ(b.seen.frames[0].first, 1);
    EXPECT_EQ(b.seen.frames[0].second, frame);
    EXPECT_FALSE(b.rooms.SendFrame(view, std::vector<uint8_t>(70000, 1)));  // above the cap: not sent

    // The master leaves; the joiner is promoted.
    ASSERT_TRUE(a.rooms.LeaveRoom());
    // The two events land at different clients, so both are pumped until each has its own.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.seen.Has("master 2") && a.seen.Has("left"); }));
    EXPECT_TRUE(b.seen.Has("player left 1"));
    EXPECT_TRUE(b.rooms.IsMasterClient());
    EXPECT_TRUE(a.rooms.InLobby());
    EXPECT_FALSE(a.rooms.InRoom());
}

// The server is started for another app id than the client's default. Connect still returns true,
// because the refusal comes only with the server's answer and shows up as a disconnect, without
// "connected" ever being reported.
TEST(RoomsClient, AHelloTheServiceRefusesEndsTheConnection) {
    zvtest::RoomServerProcess server({"--app-id", "someone-else"});
    ASSERT_NE(server.Port(), 0);
    Client a(server.Address());
    ASSERT_TRUE(a.rooms.Connect("v1.0"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.seen.Has("disconnected"); }));
    EXPECT_EQ(a.seen.cause, zv::RoomsDisconnect::ServerRefused);
    EXPECT_FALSE(a.seen.Has("connected"));
    EXPECT_FALSE(a.rooms.IsConnected());
}

}  // namespace
