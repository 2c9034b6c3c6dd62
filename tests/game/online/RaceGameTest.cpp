// Online races in the whole game scene against a scripted opponent on the in-process hub: who wins when
// the heroes crash, the opponent leaving or vanishing, this client losing its connection, leaving the
// track, the result's presentation and banking the run's coins exactly once.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "fakes/FakeDevice.h"
#include "fakes/FakeRooms.h"
#include "game/online/OnlineFixture.h"
#include "hero/HeroController.h"
#include "online/OnlineService.h"
#include "online/RunEffectViewEnemy.h"
#include "online/SendViewEnemyNew.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"

using zv::wire::Arg;
using zv::wire::Target;

namespace {

// Plays whole races in the running game scene and ends each by one cause: the opponent leaving, a
// crash, leaving the track or a dropped connection. The game's client and Bob's meet on one hub;
// StartRace walks both through the handshake until the run is on, and a test then reads the
// counters, the result box and the coins. Whoever leaves the room first loses, so the order of a
// crash and a LeaveRoom is what most of the checks turn on. Time is simulated: nothing moves
// unless Step is called, directly or through Run and RunUntil.
struct Race : ::testing::Test {
    zv::Engine engine;
    zv::FakeDevice device;
    zv::FakeRoomsHub hub;
    zv::FakeRooms mine{hub}, theirs{hub};
    std::unique_ptr<Opponent> bob;
    // Counted by watch on Bob's client, so it tells when the game's departure has reached him, not
    // when the game asked to leave.
    int bobSawUsLeave = 0;
    int bobView = 0;
    struct Watch : zv::RoomsListener {
        Race& r;
        explicit Watch(Race& race) : r(race) {}
        void OnPlayerLeftRoom(int) override { ++r.bobSawUsLeave; }
    } watch{*this};

    // The device, the store and the online service are put in place before StartGame, so the scene
    // already finds them while it loads.
    void SetUp() override {
        Modules = {};
        Modules.device = &device;
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        // A fixed seed keeps the random choices of the run the same from one execution to the
        // next.
        engine.random.Seed(5);
        OnlineService::Set(&mine);
        StartGame(engine, ZV_CONTENT_DIR);
        // The limit is game time: 120 seconds are at most 7200 steps of one sixtieth.
        ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene() == "MainGame"; }, 120.0f));
        Run(0.3f);
        ASSERT_NE(Page(), nullptr);
        Modules.namePlayOnline = "Ann";
        Modules.gameGuide = "NO";
        bob = std::make_unique<Opponent>(theirs);
        theirs.AddListener(&watch);
        theirs.Connect("v1.0");
        Run(0.1f);
    }
    // The client holds a pointer to watch, and the globals point at mine, the device and the
    // engine's prefs. All of these die with the fixture, so they are detached here before the next
    // test starts.
    void TearDown() override {
        theirs.RemoveListener(&watch);
        bob.reset();
        OnlineService::Set(nullptr);
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    // One frame of the game, then one delivery round for Bob. His pump comes second so that he can
    // hear in the same step what the game has just sent.
    void Step() {
        engine.Step(1.0f / 60.0f);
        theirs.Pump();
    }
    // The step count is cut to a whole number: 1.5 seconds give 90 steps, and less than a sixtieth
    // gives none.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) Step();
    }
    // The condition is tested before each step and once more at the end, so one that already holds
    // costs no step. It may be called many times and should only look, not change anything.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) Step();
        return done();
    }
    PageMainGame* Page() const {
        zv::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<PageMainGame>() : nullptr;
    }
    HeroController* Hero() const {
        zv::GameObject* h = Modules.mainCharacter.Get();
        return h ? h->GetComponent<HeroController>() : nullptr;
    }
    // Page() is not checked for null here; SetUp has asserted it before a test body runs.
    RunEffectViewEnemy* View() const { return Page()->panelViewEnemy->GetComponent<RunEffectViewEnemy>(); }
    zv::GameObject* ResultBox() const { return Page()->resultOnlineBox.Get(); }

    /// The find-opponent flow up to both runs on: the game waits in its room, Bob joins and answers
    /// the handshake as a joiner does.
    void StartRace() {
        // Opening the box starts the game's own search. The hub has no room yet, so the game ends
        // up in one of its own, where Bob can join it at random.
        UiHooks::Open(Page()->findOpponentsBox.Get());
        ASSERT_TRUE(RunUntil([&] { return mine.InRoom(); }, 5.0f));
        ASSERT_TRUE(theirs.JoinRandomRoom());
        ASSERT_TRUE(RunUntil([&] { return theirs.InRoom(); }, 2.0f));
        bob->Send("AskJoinRoom", Target::MasterClient, {Arg::Text("Bob")});
        ASSERT_TRUE(RunUntil([&] { return bob->Count("SendSyncServer") == 1; }, 8.0f));
        // Bob's view exists before SendSyncClient goes out, since the game looks for it when that
        // call arrives. The id is kept for tests that send frames on it.
        bobView = theirs.Instantiate("PreSyncClient", glm::vec3(0), glm::quat(1, 0, 0, 0));
        bob->Send("SendSyncClient", Target::MasterClient);
        ASSERT_TRUE(RunUntil([&] { return bob->Count("SendStartGame") == 1; }, 2.0f));
        ASSERT_TRUE(RunUntil([] { return Modules.statusGame == StatusGame::play; }, 10.0f));
        ASSERT_TRUE(Modules.startViewOnline);
    }
    /// OKAY on the result dialog.
    void Okay() {
        ASSERT_TRUE(UiHooks::Shown(ResultBox()));
        ASSERT_TRUE(UiHooks::Click(ResultBox()->FindDeep("ButtonOkay")));
        // Half a second lets the effects of the click settle before the caller reads coins and
        // status.
        Run(0.5f);
    }
};

// Two sums reach the total at different moments: the 1000 reward when Bob leaves, the 37 run coins
// only at OKAY. From a total of 0 it would read 1000 under the banner and 1037 afterwards.
TEST_F(Race, TheOpponentLeavingWinsAndTheRunIsBankedOnceByOkay) {
    Modules.totalWin = 2;  // this win is the third: the 3-win reward
    StartRace();
    Run(1.5f);
    // Bob's live picture reaches the panel; a broken frame keeps it.
    zv::Picture pic{60, 80, std::vector<uint8_t>(60 * 80 * 4, 200)};
    theirs.SendFrame(bobView, zv::EncodeJpeg(pic, 70));
    Run(0.1f);
    auto* live = Page()->panelViewEnemy->FindDeep("ImageCheck")->GetComponent<zv::Image>();
    ASSERT_NE(live->picture, nullptr);
    EXPECT_FALSE(UiHooks::Shown(Page()->panelViewEnemy->FindDeep("ImageLoading")));
    // Three bytes are no complete JPEG, so decoding fails and the earlier picture has to stay.
    theirs.SendFrame(bobView, {1, 2, 3});
    Run(0.1f);
    EXPECT_NE(live->picture, nullptr);
    // A second stream object of Bob's makes no second reader.
    const int second = theirs.Instantiate("PreSyncClient", glm::vec3(0), glm::quat(1, 0, 0, 0));
    Run(0.1f);
    int copies = 0;
    // The comparison adds 0 or 1 for each root object, which makes copies the number of readers
    // created for Bob.
    for (zv::GameObject* root : engine.Roots()) copies += root->name == "PreSyncClient(Clone)";
    EXPECT_EQ(copies, 1);
    const uint64_t version = live->picture->version;
    theirs.SendFrame(second, zv::EncodeJpeg(pic, 70));
    Run(0.1f);
    EXPECT_EQ(live->picture->version, version) << "frames of the ignored copy are not shown";
    EXPECT_GT(mine.framesSent, 0) << "the game films its own run too";

    Modules.coinPlayer = 37;
    // Taken before Bob leaves, because the reward is already in the total once the win is decided.
    const int coinsBefore = Modules.totalCoin;
    theirs.LeaveRoom();
    Run(0.1f);
    EXPECT_EQ(UiHooks::Text(View()->textMessage.Get()), "YOU\nWIN");
    EXPECT_EQ(Modules.winNow, 1);
    EXPECT_EQ(Modules.totalCoin, coinsBefore + 1000) << "the reward is credited when the win is decided";
    EXPECT_FALSE(mine.InRoom());
    ASSERT_TRUE(RunUntil([&] { return UiHooks::Shown(ResultBox()); }, 3.0f));
    EXPECT_EQ(Modules.statusGame, StatusGame::stop) << "the winner's run stops with the result";
    EXPECT_FALSE(Modules.startViewOnline);
    zv::GameObject* banner = Modules.panelTextEffectWinLose.Get();
    EXPECT_TRUE(UiHooks::Shown(banner));
    EXPECT_EQ(UiHooks::Text(banner->Child(1)->Child(1)), "WIN 3 TIMES");
    EXPECT_EQ(UiHooks::Text(banner->Child(1)->Child(2)), "+1000 coins");
    EXPECT_EQ(Modules.totalCoin, coinsBefore + 1000) << "the banner only shows the reward";
    Run(0.5f);
    EXPECT_TRUE(UiHooks::Shown(banner->Child(1)->Child(2))) << "the banner shows over the stopped run";
    Run(5.0f);  // nothing else ends the run meanwhile
    EXPECT_EQ(Modules.totalCoin, coinsBefore + 1000);
    Okay();
    EXPECT_EQ(Modules.totalCoin, coinsBefore + 1000 + 37);
    EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), std::to_string(coinsBefore + 1037));
    EXPECT_EQ(Modules.statusGame, StatusGame::menu);
    // A second banking could also come late, so the total is read again after five more seconds.
    Run(5.0f);
    EXPECT_EQ(Modules.totalCoin, coinsBefore + 1037);
}

// The crash itself settles the race: the game leaves the room within the half second, and Bob's
// later departure cannot turn the loss into a win. The 12 coins stay out of the total until OKAY.
TEST_F(Race, TheFirstToCrashLosesEvenWithTheLongerSaveMeDelay) {
    StartRace();
    Run(1.0f);
    Modules.coinPlayer = 12;
    const int coinsBefore = Modules.totalCoin;
    Hero()->ColliderWithBarrier(TypeFalling::policeCatch);  // caught: the offer would come after 3 s
    Run(0.5f);
    theirs.LeaveRoom();  // Bob crashes half a second later
    Run(0.2f);
    EXPECT_EQ(bobSawUsLeave, 1) << "Bob saw us leave first: Bob wins";
    EXPECT_EQ(Modules.loseNow, 1);
    EXPECT_EQ(Modules.winNow, 0);
    EXPECT_EQ(UiHooks::Text(View()->textMessage.Get()), "YOU\nLOSE");
    ASSERT_TRUE(RunUntil([&] { return UiHooks::Shown(ResultBox()); }, 3.0f));
    zv::GameObject* banner = Modules.panelTextEffectWinLose.Get();
    EXPECT_FALSE(UiHooks::Shown(banner->Child(1)->Child(2))) << "a loss shows the headline only";
    Run(4.0f);  // past the save-me delay: no offer, no game over
    EXPECT_FALSE(UiHooks::Shown(Modules.mesSaveMeBox.Get()));
    EXPECT_EQ(Modules.totalCoin, coinsBefore);
    Okay();
    EXPECT_EQ(Modules.totalCoin, coinsBefore + 12);
    EXPECT_EQ(Modules.loseNow, 1);
}

// No step runs between Bob's LeaveRoom and the crash, so the game meets both in the frames that
// follow. Bob was out first, hence a win and no loss, with the 20 coins banked by OKAY alone.
TEST_F(Race, AWinArrivingJustAfterOurOwnCrashStillBanksTheRunOnce) {
    StartRace();
    Run(1.0f);
    Modules.coinPlayer = 20;
    const int coinsBefore = Modules.totalCoin;
    theirs.LeaveRoom();  // Bob left first, the news is on its way
    Hero()->ColliderWithBarrier(TypeFalling::front);
    Run(0.2f);
    EXPECT_EQ(Modules.winNow, 1);
    EXPECT_EQ(Modules.loseNow, 0);
    ASSERT_TRUE(RunUntil([&] { return UiHooks::Shown(ResultBox()); }, 3.0f));
    Run(3.0f);  // the crash's save-me offer never comes: the result ended the run
    EXPECT_FALSE(UiHooks::Shown(Modules.mesSaveMeBox.Get()));
    EXPECT_EQ(Modules.totalCoin, coinsBefore);
    Okay();
    EXPECT_EQ(Modules.totalCoin, coinsBefore + 20);
}

TEST_F(Race, LeavingTheTrackLosesTheRaceAsAnOrdinaryGameOver) {
    StartRace();
    Run(1.0f);
    // Only the sideways place is forced off the track; z keeps its value so that the hero stays at
    // the same point along the run.
    Modules.mainCharacter->transform.SetPosition(
        glm::vec3(25.0f, 0.0f, Modules.mainCharacter->transform.Position().z));
    Run(0.3f);
    EXPECT_EQ(bobSawUsLeave, 1) << "the opponent wins";
    EXPECT_FALSE(mine.InRoom());
    EXPECT_EQ(Modules.loseNow, 1);
    EXPECT_FALSE(Modules.startViewOnline);
    EXPECT_NE(Modules.statusGame, StatusGame::play);
    Run(3.0f);
    EXPECT_FALSE(UiHooks::Shown(ResultBox())) << "the game over pages follow instead";
    // The game over that follows must not count the same loss again.
    EXPECT_EQ(Modules.loseNow, 1);
}

TEST_F(Race, ALostConnectionMidRunIsAFailureAndALoss) {
    StartRace();
    Run(1.0f);
    // Only the game's client is cut off. Bob keeps his connection and sees an ordinary departure,
    // while the game counts both a failure and a loss.
    hub.DropClient(mine);
    Run(0.2f);
    EXPECT_EQ(Modules.failNow, 1);
    EXPECT_EQ(Modules.loseNow, 1);
    EXPECT_EQ(bobSawUsLeave, 1) << "Bob stays and wins";
    ASSERT_TRUE(RunUntil([&] { return UiHooks::Shown(ResultBox()); }, 3.0f));
    Okay();
    EXPECT_EQ(Modules.statusGame, StatusGame::menu);
}

}  // namespace
