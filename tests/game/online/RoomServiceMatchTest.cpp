// Matchmaking against the real zorvane-rooms on a loopback port, through the ENet client.
#include "game/online/OnlineFixture.h"
#include "server/rooms/RoomServerProcess.h"

using zv::wire::Arg;
using zv::wire::Target;

namespace {

// Runs the game's matchmaking against a real room server process, with an ENet client for the game
// and another for the scripted opponent. SetUp needs the server up before either client is made,
// and it returns only when the opponent is in the lobby. From there the tests open the
// find-opponent box and follow the room from creation to the start of the race, or to its end when
// the server stops.
struct RealService : OnlineFixture {
    zvtest::RoomServerProcess server;
    std::unique_ptr<zv::EnetRooms> mine, theirs;
    std::unique_ptr<Opponent> bob;
    void SetUp() override {
        ASSERT_NE(server.Port(), 0) << "zorvane-rooms did not start";
        mine = std::make_unique<zv::EnetRooms>(server.Address(), "zorvane");
        theirs = std::make_unique<zv::EnetRooms>(server.Address(), "zorvane");
        Build(*mine);
        bob = std::make_unique<Opponent>(*theirs);
        opponent = bob.get();
        theirs->Connect("v1.0");
        ASSERT_TRUE(Until([&] { return theirs->InLobby(); }, 3.0f, true));
    }
    // Bob works through theirs and the base fixture points at Bob, so the pointer is cleared and
    // Bob destroyed before the rest is taken down.
    void TearDown() override {
        opponent = nullptr;
        bob.reset();
        OnlineFixture::TearDown();
    }
};

TEST_F(RealService, FindOpponentFlowFromFailedRandomJoinToTheStartOfTheRace) {
    UiHooks::Open(parts.findOpponent);
    ASSERT_TRUE(Until([&] { return mine->InRoom(); }, 5.0f, true));
    EXPECT_TRUE(mine->IsMasterClient());
    EXPECT_FALSE(mine->RoomName().empty());  // the service named it
    // The opponent sees the room in the lobby list and joins it at random.
    ASSERT_TRUE(Until([&] { return theirs->RoomList().size() == 1; }, 3.0f, true));
    ASSERT_TRUE(theirs->JoinRandomRoom());
    ASSERT_TRUE(Until([&] { return theirs->InRoom(); }, 3.0f, true));
    EXPECT_EQ(theirs->RoomName(), mine->RoomName());
    bob->Send("AskJoinRoom", Target::MasterClient, {Arg::Text("Bob")});
    ASSERT_TRUE(Until([&] { return bob->Count("SendJoinRoom") == 1; }, 3.0f, true));
    EXPECT_EQ(bob->Last("SendJoinRoom")->args.at(0).text(), "Ann;Bob");
    EXPECT_EQ(bob->Last("SendJoinRoom")->sender, mine->MasterActor());

    ASSERT_TRUE(Until([&] { return bob->Count("SendSyncServer") == 1; }, 8.0f, true));
    EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "0"}));
    // The room is closed by the time the race is being set up, so no further player can be matched
    // into it.
    EXPECT_FALSE(theirs->RoomIsOpen());
    ASSERT_EQ(bob->views.size(), 1u);  // the view came before the call that needs it
    theirs->Instantiate("PreSyncClient", glm::vec3(0), glm::quat(1, 0, 0, 0));
    bob->Send("SendSyncClient", Target::MasterClient);
    ASSERT_TRUE(Until([&] { return runsStarted == 1 && bob->Count("SendStartGame") == 1; }, 3.0f, true));
    EXPECT_EQ(Manager().syncRead->name, "PreSyncClient(Clone)");

    // The opponent crashes out (leaves): the game leaves too; its views go.
    theirs->LeaveRoom();
    ASSERT_TRUE(Until([&] { return !mine->InRoom(); }, 3.0f, true));
    EXPECT_EQ(Manager().syncWrite.Get(), nullptr);
    EXPECT_EQ(Manager().syncRead.Get(), nullptr);
    // Leaving the room ends only the race; the connection stays up for another search.
    EXPECT_TRUE(mine->IsConnected());
}

TEST_F(RealService, TheServiceGoingAwayEndsTheRoomAsALostConnection) {
    UiHooks::Open(parts.findOpponent);
    ASSERT_TRUE(Until([&] { return mine->InRoom(); }, 5.0f, true));
    Modules.startViewOnline = true;  // as in a race
    server.Stop();
    // Here real time counts, as the loss has to be noticed over the network: 150 rounds of 20 ms
    // allow about three seconds.
    for (int i = 0; i < 150 && mine->IsConnected(); ++i) {
        Frame();
        usleep(20000);
    }
    ASSERT_FALSE(mine->IsConnected());
    EXPECT_EQ(Modules.failNow, 1);
    EXPECT_FALSE(UiHooks::Shown(parts.findOpponent));
}

}  // namespace
