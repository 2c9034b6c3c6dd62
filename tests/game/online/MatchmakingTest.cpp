// Matchmaking on the in-process hub: the find-opponent flow, late answers, timers after a clean-up, the
// calls an opponent may forge, the name check and the room browser.
#include "fakes/FakeRooms.h"
#include "game/online/OnlineFixture.h"

using zv::wire::Arg;
using zv::wire::Request;
using zv::wire::Target;

namespace {

struct Matchmaking : OnlineFixture {
    zv::FakeRoomsHub hub;
    zv::FakeRooms mine{hub}, theirs{hub};
    std::unique_ptr<Opponent> bob;

    void SetUp() override {
        Build(mine);
        bob = std::make_unique<Opponent>(theirs);
        opponent = bob.get();
        theirs.Connect("v1.0");
        Frame();
    }
    void TearDown() override {
        opponent = nullptr;
        bob.reset();
        OnlineFixture::TearDown();
    }
    // Opens the find-opponent dialog and lets the game wait in a room of its own.
    void GameWaitsInItsRoom() {
        UiHooks::Open(parts.findOpponent);
        ASSERT_TRUE(Until([&] { return mine.InRoom(); }, 5.0f));
        ASSERT_TRUE(mine.IsMasterClient());
    }
    // The opponent joins the game's room at random and introduces itself, as a joiner does.
    void OpponentJoins() {
        ASSERT_TRUE(theirs.JoinRandomRoom());
        ASSERT_TRUE(Until([&] { return theirs.InRoom(); }, 2.0f));
        bob->Send("AskJoinRoom", Target::MasterClient, {Arg::Text("Bob")});
        ASSERT_TRUE(Until([&] { return bob->Count("SendJoinRoom") == 1; }, 2.0f));
    }
};

TEST_F(Matchmaking, FailedRandomJoinCreatesThenCountdownAndHandshakeStartTheRace) {
    GameWaitsInItsRoom();
    EXPECT_EQ(Modules.listNamePlayer, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(UiHooks::Shown(Find().iconLoading.Get()));

    OpponentJoins();
    EXPECT_EQ(bob->Last("SendJoinRoom")->args.at(0).text(), "Ann;Bob");
    EXPECT_EQ(bob->Last("SendJoinRoom")->sender, mine.LocalActor());
    EXPECT_EQ(Modules.listNamePlayer, (std::vector<std::string>{"Ann", "Bob"}));

    // Two players: avatars go out (none here), then "3", "2", "1", "0" a second apart.
    ASSERT_TRUE(Until([&] { return bob->Count("SendSyncServer") == 1; }, 6.0f));
    EXPECT_EQ(bob->Count("SendNullAvatar"), 1);
    EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_FALSE(hub.RoomIsOpen(mine.RoomName()));  // closed for the race
    ASSERT_EQ(bob->views.size(), 1u);
    EXPECT_EQ(bob->views[0].templ, "PreSyncServer");
    EXPECT_EQ(bob->views[0].viewId / 1000, mine.LocalActor());

    // The joiner answers as the handshake wants; the master starts both runs.
    theirs.Instantiate("PreSyncClient", glm::vec3(0), glm::quat(1, 0, 0, 0));
    bob->Send("SendSyncClient", Target::MasterClient);
    ASSERT_TRUE(Until([&] { return runsStarted == 1; }, 2.0f));
    EXPECT_TRUE(Modules.startViewOnline);
    EXPECT_EQ(bob->Count("SendStartGame"), 1);
    EXPECT_NE(Manager().syncRead.Get(), nullptr);
    EXPECT_EQ(Manager().syncRead->name, "PreSyncClient(Clone)");
    EXPECT_FALSE(UiHooks::Shown(parts.findOpponent));
    // A second start or handshake round changes nothing.
    Manager().StartGame();
    Run(1.0f);
    EXPECT_EQ(bob->Count("SendSyncServer"), 1);
    EXPECT_EQ(runsStarted, 1);
}

TEST_F(Matchmaking, TheGameJoiningAWaitingRoomIntroducesItselfAndWaitsForTheMaster) {
    theirs.CreateRoom("", 2);
    ASSERT_TRUE(Until([&] { return theirs.InRoom(); }, 2.0f));
    UiHooks::Open(parts.findOpponent);
    ASSERT_TRUE(Until([&] { return bob->Count("AskJoinRoom") == 1; }, 5.0f));
    EXPECT_FALSE(mine.IsMasterClient());
    EXPECT_EQ(bob->Last("AskJoinRoom")->args.at(0).text(), "Ann");
    bob->Send("SendJoinRoom", Target::Others, {Arg::Text("Bob;Ann")});
    Run(0.2f);
    EXPECT_EQ(Modules.listNamePlayer, (std::vector<std::string>{"Bob", "Ann"}));
    // The joiner counts down too but does not start anything itself.
    Run(4.5f);
    EXPECT_EQ(countdown.back(), "0");
    EXPECT_EQ(bob->Count("SendSyncServer") + bob->Count("SendStartGame"), 0);
    // The master's handshake and start reach it.
    theirs.Instantiate("PreSyncServer", glm::vec3(0), glm::quat(1, 0, 0, 0));
    bob->Send("SendSyncServer", Target::Others);
    ASSERT_TRUE(Until([&] { return bob->Count("SendSyncClient") == 1; }, 2.0f));
    ASSERT_EQ(bob->views.size(), 1u);
    EXPECT_EQ(bob->views[0].templ, "PreSyncClient");
    EXPECT_EQ(Manager().syncRead->name, "PreSyncServer(Clone)");
    bob->Send("SendStartGame", Target::All);
    ASSERT_TRUE(Until([&] { return runsStarted == 1; }, 2.0f));
}

// The dialog names the opponent by its place in the room (the master first), so two players who chose
// the same name still see each other's.
TEST_F(Matchmaking, TheOpponentIsNamedEvenWhenBothPlayersShareAName) {
    auto enemyName = [&] { return UiHooks::Text(parts.findOpponent->FindDeep("NameEnemy")); };
    GameWaitsInItsRoom();
    EXPECT_EQ(enemyName(), "");
    ASSERT_TRUE(theirs.JoinRandomRoom());
    ASSERT_TRUE(Until([&] { return theirs.InRoom(); }, 2.0f));
    bob->Send("AskJoinRoom", Target::MasterClient, {Arg::Text("Ann")});
    ASSERT_TRUE(Until([&] { return bob->Count("SendJoinRoom") == 1; }, 2.0f));
    EXPECT_EQ(Modules.listNamePlayer, (std::vector<std::string>{"Ann", "Ann"}));
    Run(1.2f);
    EXPECT_EQ(UiHooks::Text(parts.findOpponent->FindDeep("NameMine")), "Ann");
    EXPECT_EQ(enemyName(), "Ann");
}

TEST_F(Matchmaking, TheJoinerNamesTheMasterAsItsOpponent) {
    theirs.CreateRoom("", 2);
    ASSERT_TRUE(Until([&] { return theirs.InRoom(); }, 2.0f));
    UiHooks::Open(parts.findOpponent);
    ASSERT_TRUE(Until([&] { return bob->Count("AskJoinRoom") == 1; }, 5.0f));
    bob->Send("SendJoinRoom", Target::Others, {Arg::Text("Ann;Ann")});
    Run(1.2f);
    EXPECT_EQ(UiHooks::Text(parts.findOpponent->FindDeep("NameEnemy")), "Ann");
}

TEST_F(Matchmaking, ACreateCompletingAfterTheDialogClosedIsLeftAtOnce) {
    hub.HoldAnswers(true);
    UiHooks::Open(parts.findOpponent);
    Run(0.2f);
    hub.Release();  // the random join fails ...
    hub.HoldAnswers(true);
    Run(0.2f);  // ... and the create it asks for waits
    Find().ButtonCloseBox();
    EXPECT_TRUE(Find().isClose);
    hub.Release();
    Run(0.5f);
    EXPECT_FALSE(mine.InRoom());
    EXPECT_EQ(hub.RoomCount(), 0u);
    EXPECT_TRUE(mine.InLobby());  // the connection stays
}

TEST_F(Matchmaking, ARoomAskedForByTheBrowserIsKeptWhenItComesLate) {
    UiHooks::Open(parts.network);
    Run(0.2f);
    auto* roomInput = Browser().inputNameRoom->GetComponent<zv::TextInput>();
    roomInput->SetText("  Arena ");  // the room keeps the spaces, the saved name does not
    hub.HoldAnswers(true);
    Browser().ButtonCreateRoom();
    Find().isClose = true;  // a find-opponent dialog closed meanwhile has no say over it
    hub.Release();
    ASSERT_TRUE(Until([&] { return mine.InRoom(); }, 2.0f));
    Run(0.5f);
    EXPECT_TRUE(mine.InRoom());
    EXPECT_EQ(mine.RoomName(), "  Arena ");
    EXPECT_EQ(Modules.nameRoomOnline, "Arena");
    EXPECT_TRUE(UiHooks::Shown(parts.room));
    EXPECT_EQ(UiHooks::Text(parts.room->FindDeep("TextTitleMessage")), "  Arena  (1/2)");
}

TEST_F(Matchmaking, LeavingDuringTheCountdownCancelsItsTimers) {
    GameWaitsInItsRoom();
    OpponentJoins();
    ASSERT_TRUE(Until([&] { return countdown.size() >= 2; }, 3.0f));  // "3", "2" shown
    theirs.LeaveRoom();
    ASSERT_TRUE(Until([&] { return !mine.InRoom(); }, 2.0f));
    EXPECT_FALSE(Find().IsInvoking());
    EXPECT_FALSE(UiHooks::Shown(parts.findOpponent));
    EXPECT_TRUE(Modules.listNamePlayer.empty());
    Run(5.0f);
    EXPECT_EQ(bob->Count("SendSyncServer"), 0);
    EXPECT_EQ(runsStarted, 0);
    EXPECT_EQ(hub.RoomCount(), 0u);
}

TEST_F(Matchmaking, ACountdownEndingWithoutTwoPlayersStartsNothing) {
    // Alone in the room: the end of a count (however it came to run) is no start.
    GameWaitsInItsRoom();
    Find().countTime = 1;
    Find().RunCountTime();
    Run(0.2f);
    EXPECT_TRUE(hub.RoomIsOpen(mine.RoomName()));
    EXPECT_FALSE(Manager().handshakeDone);
    // Out of the room again: still nothing, and nothing is sent.
    OpponentJoins();
    theirs.LeaveRoom();
    ASSERT_TRUE(Until([&] { return !mine.InRoom(); }, 2.0f));
    const size_t sent = mine.sentCalls.size();
    Find().countTime = 1;
    Find().RunCountTime();
    Run(0.2f);
    EXPECT_EQ(bob->Count("SendSyncServer"), 0);
    EXPECT_EQ(mine.sentCalls.size(), sent);
}

// Calls the opponent sends while not the master (or to a client that is not the master): ignored, and
// the game keeps its room and its list.
TEST_F(Matchmaking, CallsForgedByTheJoinerAreIgnored) {
    GameWaitsInItsRoom();
    OpponentJoins();
    Find().CancelTimers();  // hold the countdown; this is about the calls
    struct Case {
        const char* method;
        std::vector<Arg> args;
    };
    const Case cases[] = {
        {"SendKickPlayer", {Arg::Text("Ann")}},
        {"SendJoinRoom", {Arg::Text("Mallory;Eve;Trent")}},
        {"SendSyncServer", {}},
        {"SendStartGame", {}},
        {"SendSyncClient", {}},                          // no handshake is running
        {"AskJoinRoom", {Arg::Text("Third")}},           // the room holds two already
        {"SendSyncAvatar", {Arg::Bytes({1, 2, 3, 4})}},  // not a picture
        {"SendSyncAvatar", {Arg::Text("x")}},            // wrong argument kind
        {"NoSuchCall", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method);
        bob->Send(k.method, Target::All, k.args);
        Run(0.2f);
        EXPECT_TRUE(mine.InRoom());
        EXPECT_TRUE(theirs.InRoom());
        EXPECT_EQ(Modules.listNamePlayer, (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_EQ(runsStarted, 0);
        EXPECT_FALSE(Modules.startViewOnline);
        EXPECT_TRUE(Modules.fbEnemyAvatar.empty());
        for (const auto& c : mine.sentCalls) EXPECT_NE(c.method, "SendStartGame");
        EXPECT_TRUE(hub.RoomIsOpen(mine.RoomName()));
    }
}

TEST_F(Matchmaking, AKickReachesOnlyTheNamedJoinerAndTheMasterStays) {
    // The opponent is master here; a kick naming someone else is not for the game.
    theirs.CreateRoom("Arena", 2);
    ASSERT_TRUE(Until([&] { return theirs.InRoom(); }, 2.0f));
    UiHooks::Open(parts.findOpponent);
    ASSERT_TRUE(Until([&] { return mine.InRoom(); }, 5.0f));
    Find().CancelTimers();
    bob->Send("SendKickPlayer", Target::Others, {Arg::Text("Someone")});
    Run(0.3f);
    EXPECT_TRUE(mine.InRoom());
    bob->Send("SendKickPlayer", Target::Others, {Arg::Text("Ann")});
    ASSERT_TRUE(Until([&] { return !mine.InRoom(); }, 2.0f));
    EXPECT_TRUE(theirs.InRoom());
    EXPECT_EQ(hub.RoomPlayers("Arena"), 1);
}

TEST_F(Matchmaking, TheMasterKickingStaysInItsOpenRoom) {
    GameWaitsInItsRoom();
    OpponentJoins();
    Find().CancelTimers();
    Manager().KickPlayer();
    ASSERT_TRUE(Until([&] { return bob->Count("SendKickPlayer") == 1; }, 1.0f));
    EXPECT_EQ(bob->Last("SendKickPlayer")->args.at(0).text(), "Bob");
    theirs.LeaveRoom();  // the kicked player leaves, as its game does
    Run(0.5f);
    EXPECT_TRUE(mine.InRoom());
    EXPECT_TRUE(hub.RoomIsOpen(mine.RoomName()));
    EXPECT_EQ(Modules.listNamePlayer, std::vector<std::string>{"Ann"});
}

TEST_F(Matchmaking, TheOpponentsAvatarIsShownAndAStartOutsideTheMenuIsIgnored) {
    GameWaitsInItsRoom();
    OpponentJoins();
    Find().CancelTimers();
    zv::Picture face;
    face.width = face.height = 64;
    face.rgba.assign(64 * 64 * 4, 200);
    bob->Send("SendSyncAvatar", Target::Others, {Arg::Bytes(zv::EncodeJpeg(face, 90))});
    Run(0.2f);
    EXPECT_FALSE(Modules.fbEnemyAvatar.empty());
    auto* img = Find().enemyAvatar->GetComponent<zv::Image>();
    ASSERT_NE(img->picture, nullptr);
    EXPECT_EQ(img->picture->width, NetworkMagnager::kAvatarSize);
    // Sending its own avatar: a 128 x 128 JPEG.
    NetworkMagnager::myPicture = face;
    Modules.fbMyAvatar = "me";
    Manager().SyncAvatar();
    ASSERT_TRUE(Until([&] { return bob->Count("SendSyncAvatar") == 1; }, 1.0f));
    zv::Picture got;
    ASSERT_TRUE(zv::DecodeJpeg(bob->Last("SendSyncAvatar")->args.at(0).data, got));
    EXPECT_EQ(got.width, 128);
    EXPECT_EQ(got.height, 128);
    NetworkMagnager::myPicture = {};
    // A start while a run is already going is not a start.
    Modules.statusGame = StatusGame::play;
    mine.Call(NetworkMagnager::kViewId, "SendStartGame", Target::All, {});
    Run(0.2f);
    EXPECT_EQ(runsStarted, 0);
}

TEST_F(Matchmaking, TheNameCheckKeepsOnlyNamesTheSaveStoreCanHold) {
    UiHooks::Open(parts.network);
    Run(0.2f);
    auto* play = Browser().inputNamePlay->GetComponent<zv::TextInput>();
    auto* placeholder = play->placeholder.Get();
    const glm::vec4 origin = placeholder->color;
    struct Case {
        const char* typed;
        const char* saved;  // nullptr: refused
    };
    const Case cases[] = {
        {"  Play42 ", "Play42"}, {"a-b.c,d/e", "a-b.c,d/e"}, {"", nullptr},           {"   ", nullptr},
        {"Ann;Bob", nullptr},    {"Ann Lee", nullptr},       {"Zo\xc3\xab", nullptr}, {"<b>", nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        Modules.namePlayOnline = "Ann";
        play->SetText(k.typed);
        Browser().ButtonJoinRandom();
        if (k.saved) {
            EXPECT_EQ(Modules.namePlayOnline, k.saved);
            EXPECT_EQ(SaveLoadData::LoadData("NetworkNamePlay", true), k.saved);  // it loads back
            EXPECT_EQ(placeholder->color, origin);
        } else {
            EXPECT_EQ(Modules.namePlayOnline, "Ann");
            EXPECT_EQ(placeholder->color, Browser().flashColor);
            Run(1.2f);
            EXPECT_EQ(placeholder->color, origin);
        }
        Run(0.2f);
        mine.LeaveRoom();
        Run(0.2f);
    }
}

TEST_F(Matchmaking, TheBrowserListsAtMostTenRoomsAndReportsRefusals) {
    std::vector<std::unique_ptr<zv::FakeRooms>> others;
    for (int i = 0; i < 12; ++i) {
        others.push_back(std::make_unique<zv::FakeRooms>(hub));
        others.back()->Connect("v1.0");
        others.back()->Pump();
        others.back()->CreateRoom("Room" + std::to_string(i), 2);
    }
    UiHooks::Open(parts.network);
    Run(3.5f);
    zv::GameObject* list = Browser().contentListRoom.Get();
    int rows = 0;
    for (size_t i = 0; i < list->ChildCount(); ++i)
        if (list->Child(i)->name == "Item(Clone)" && list->Child(i)->activeSelf()) ++rows;
    EXPECT_EQ(rows, 10);
    EXPECT_FALSE(UiHooks::Shown(list->FindChild("TextNoRooms")));
    // A taken name is refused with the browser's message; the browser stays open.
    Browser().inputNameRoom->GetComponent<zv::TextInput>()->SetText("Room3");
    Browser().ButtonCreateRoom();
    Run(0.2f);
    EXPECT_TRUE(UiHooks::Shown(Browser().quickMessageBox.Get()));
    EXPECT_EQ(UiHooks::Text(Browser().textContentMessage.Get()),
              "Room name already exists, please enter another name!");
    EXPECT_TRUE(UiHooks::Shown(parts.network));
    Run(1.2f);
    EXPECT_FALSE(UiHooks::Shown(Browser().quickMessageBox.Get()));
    // A closed room: the join is refused with the race message.
    hub.RefuseNext(Request::Join, zv::wire::Refusal::Closed);
    Browser().ButtonJoinSelect("Room1");
    Run(0.2f);
    EXPECT_EQ(UiHooks::Text(Browser().textContentMessage.Get()),
              "The race was started in this room, please choose another room!");
}

TEST_F(Matchmaking, ALostConnectionDuringARaceCountsAFailureAndCleansUp) {
    GameWaitsInItsRoom();
    OpponentJoins();
    ASSERT_TRUE(Until([&] { return bob->Count("SendSyncServer") == 1; }, 6.0f));
    bob->Send("SendSyncClient", Target::MasterClient);
    ASSERT_TRUE(Until([&] { return runsStarted == 1; }, 2.0f));
    hub.DropClient(mine);
    Run(0.2f);
    EXPECT_EQ(Modules.failNow, 1);
    EXPECT_EQ(Manager().syncWrite.Get(), nullptr);
    EXPECT_TRUE(Modules.listNamePlayer.empty());
    EXPECT_FALSE(mine.IsConnected());
}

}  // namespace
