// The result of a race as bookkeeping: the win milestones over (wins before, milestone paid before), the
// loss, the cap at 100 wins and a second result in the same race; and the live-view stream's rules
// (a frame only when one is waiting, none above the ping limit, bad frames dropped).
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "fakes/FakeRooms.h"
#include "online/OnlineService.h"
#include "online/RunEffectViewEnemy.h"
#include "online/SendViewEnemyNew.h"
#include "progress/SaveLoadData.h"

namespace {

// Checks the result view and the live-picture stream on bare components, without loading the game
// scene. RaceBook sets the counters in Modules, calls ResetView and StartView, and reads back what
// was credited and saved. Stream builds on it with two clients in one room: a writer takes
// pictures and sends them through the game's client, and the other client collects the raw bytes.
// Those bytes reach the reader only when a test hands them over with ReceiveFrame.
struct RaceBook : ::testing::Test {
    zv::Engine engine;
    RunEffectViewEnemy* view = nullptr;
    void SetUp() override {
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        Modules.engine = &engine;
        view = engine.CreateObject("PanelViewEnemy")->AddComponent<RunEffectViewEnemy>();
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    // The saved text has fields parted by semicolons. The second is the milestone paid so far and
    // the third the number of wins, so 1;2;10 stands for milestone 2 after ten wins.
    static std::string Saved() { return SaveLoadData::LoadData("SaveBonusWinFirst", true); }
};

TEST_F(RaceBook, AWinPaysTheMilestoneItReachesWithTheOnesSkipped) {
    struct Case {
        int totalBefore, bonusBefore;
        int coins, bonusAfter;
        std::string title, saved;  // saved "" = nothing written
    };
    // A win pays for the milestone it reaches and for lower ones still unpaid: 1000 at 3 wins,
    // 5000 at 10 and 10000 at 30. With 29 wins before and milestone 1 paid, the thirtieth gives
    // 5000 + 10000 = 15000, and the title names only the highest.
    const Case cases[] = {
        {0, 0, 0, 0, "", "1;0;1"},
        {2, 0, 1000, 1, "WIN 3 TIMES", "1;1;3"},
        {3, 1, 0, 1, "", "1;1;4"},  // the fourth win pays nothing
        {8, 1, 0, 1, "", "1;1;9"},
        {9, 0, 6000, 2, "WIN 10 TIMES", "1;2;10"},  // a restored profile: 3 and 10 at once
        {9, 1, 5000, 2, "WIN 10 TIMES", "1;2;10"},
        {15, 2, 0, 2, "", "1;2;16"},
        {29, 0, 16000, 3, "WIN 30 TIMES", "1;3;30"},
        {29, 1, 15000, 3, "WIN 30 TIMES", "1;3;30"},
        {29, 2, 10000, 3, "WIN 30 TIMES", "1;3;30"},
        {29, 3, 0, 3, "", "1;3;30"},
        {99, 3, 0, 3, "", "1;3;100"},
        {100, 3, 0, 3, "", ""},  // past 100 nothing counts and nothing is saved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wins before " + std::to_string(c.totalBefore) + ", milestone " +
                     std::to_string(c.bonusBefore));
        // Without this, what an earlier row saved would still be there, and a row that expects
        // nothing written could not be told apart.
        SaveLoadData::DeleteVar("SaveBonusWinFirst");
        SaveLoadData::DeleteVar("SaveCoin");
        Modules.totalWin = c.totalBefore;
        Modules.bonusWin = c.bonusBefore;
        Modules.bonusFirst = 1;
        Modules.totalCoin = 500;
        Modules.winNow = 0;
        // The view takes one result until it is reset, so every row needs its own reset before
        // StartView.
        view->ResetView();
        view->StartView(true);
        // This holds for the row with 100 wins too: winNow still rises there, though the saved
        // total does not.
        EXPECT_EQ(Modules.winNow, 1);
        EXPECT_EQ(view->bonusCoins, c.coins);
        EXPECT_EQ(view->stringTitle, c.title);
        EXPECT_EQ(Modules.bonusWin, c.bonusAfter);
        EXPECT_EQ(Saved(), c.saved);
        // The reward is credited and saved with its paid mark, not when the banner shows.
        EXPECT_EQ(Modules.totalCoin, 500 + c.coins);
        EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), c.coins ? std::to_string(500 + c.coins) : "");
    }
}

// The first result stands until ResetView. With two wins before, a win let through by mistake
// would show as a third win and pay 1000, which is just what happens after the reset.
TEST_F(RaceBook, OneResultPerRace) {
    Modules.totalWin = 2;
    view->ResetView();
    view->StartView(false);
    view->StartView(true);  // the room clean-up after a result, say
    view->CountLossQuietly();
    EXPECT_EQ(Modules.loseNow, 1);
    EXPECT_EQ(Modules.winNow, 0);
    EXPECT_EQ(Modules.totalWin, 2);
    EXPECT_EQ(Saved(), "") << "a loss saves nothing";
    view->ResetView();  // the next race decides again
    view->StartView(true);
    EXPECT_EQ(Modules.winNow, 1);
    EXPECT_EQ(Modules.totalCoin, 1000);
}

struct Stream : RaceBook {
    zv::FakeRoomsHub hub;
    zv::FakeRooms mine{hub}, theirs{hub};
    SendViewEnemyNew* writer = nullptr;
    SendViewEnemyNew* reader = nullptr;
    zv::Image* shown = nullptr;
    int captures = 0;
    std::vector<std::vector<uint8_t>> received;
    struct Catch : zv::RoomsListener {
        Stream& s;
        // The frames are kept as they came, undecoded, so tests can count them and pass them on to
        // the reader.
        explicit Catch(Stream& st) : s(st) {}
        void OnStreamFrame(int, int, const std::vector<uint8_t>& f) override { s.received.push_back(f); }
    } catcher{*this};

    void SetUp() override {
        RaceBook::SetUp();
        OnlineService::Set(&mine);
        OnlineService::Get(engine);  // the engine pumps the game's client from now on
        mine.Connect("v1.0");
        theirs.Connect("v1.0");
        // Requests are answered through the pumps, so steps are needed between connecting,
        // creating and joining; the room must exist before the other client asks for it by name.
        Steps(2);
        mine.CreateRoom("r", 2);
        Steps(2);
        theirs.JoinRoom("r");
        Steps(2);
        theirs.AddListener(&catcher);
        // Stands in for the screen capture and counts its calls. Each picture gets its own shade,
        // 40 times the count cut to a byte: the sixth is 240, the seventh 280 - 256 = 24. The
        // source is static and holds this fixture, so TearDown has to clear it.
        SendViewEnemyNew::captureSource = [this](int w, int h, zv::Picture& out) {
            ++captures;
            out.width = w;
            out.height = h;
            out.rgba.assign(static_cast<size_t>(w) * h * 4, static_cast<uint8_t>(40 * captures));
            return true;
        };
        writer = engine.CreateObject("Writer")->AddComponent<SendViewEnemyNew>();
        writer->viewId = mine.Instantiate("PreSyncServer", glm::vec3(0), glm::quat(1, 0, 0, 0));
        ASSERT_NE(writer->viewId, 0);
        writer->CallStart();
        shown = engine.CreateObject("Live")->AddComponent<zv::Image>();
        reader = engine.CreateObject("Reader")->AddComponent<SendViewEnemyNew>();
        // The role and the target image are set before CallStart, so the component starts out as a
        // reader.
        reader->isWriting = false;
        reader->myImage = &shown->gameObject();
        reader->CallStart();
        Modules.startViewOnline = true;
    }
    // The base class goes last, since it clears the store and Modules for everything built on top.
    void TearDown() override {
        theirs.RemoveListener(&catcher);
        SendViewEnemyNew::captureSource = nullptr;
        OnlineService::Set(nullptr);
        RaceBook::TearDown();
    }
    void Steps(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            engine.Step(dt);
            theirs.Pump();
        }
    }
};

TEST_F(Stream, TenPicturesASecondEachSentOnceAndOnlyTheNewest) {
    Steps(60);  // one second at 60 frames
    // Ten pictures are due in the second; one more or less is allowed for where the interval falls
    // against the frames.
    EXPECT_GE(captures, 9);
    EXPECT_LE(captures, 11);
    EXPECT_EQ(mine.framesSent, captures) << "one frame per picture taken, none between";
    EXPECT_EQ(static_cast<int>(received.size()), captures);
    // Coarse frames: two pictures between sends; only the newest goes.
    const int before = mine.framesSent;
    // A quarter second holds at least two picture intervals of a tenth, yet three such steps must
    // add three sends, not six.
    Steps(3, 0.25f);
    EXPECT_EQ(mine.framesSent - before, 3);
    // The reader shows what arrives.
    reader->ReceiveFrame(received.back());
    ASSERT_NE(shown->picture, nullptr);
    EXPECT_EQ(shown->picture->width, 60);
    EXPECT_EQ(shown->picture->height, 80);
    EXPECT_EQ(reader->framesShown, 1);
}

// The limit itself still passes: at 500 pictures are taken, at 501 none. Clearing startViewOnline
// stops them whatever the ping.
TEST_F(Stream, NothingIsTakenAboveTheUpperPingOrOutsideARace) {
    mine.SetPing(501);
    Steps(60);
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(mine.framesSent, 0);
    mine.SetPing(500);
    Steps(30);
    EXPECT_GT(captures, 0);
    const int taken = captures;
    Modules.startViewOnline = false;
    Steps(30);
    EXPECT_EQ(captures, taken);
}

TEST_F(Stream, AFrameThatDoesNotDecodeKeepsTheLastPicture) {
    // Twelve steps are 0.2 seconds, enough for at least one picture at ten a second.
    Steps(12);
    ASSERT_FALSE(received.empty());
    reader->ReceiveFrame(received.back());
    ASSERT_NE(shown->picture, nullptr);
    const auto* last = shown->picture.get();
    const uint64_t version = last->version;
    // A copy, because last points at the live picture and comparing that with itself would prove
    // nothing.
    const std::vector<uint8_t> pixels = last->rgba;
    // It begins with the JPEG start marker, ff d8, so a look at the first two bytes alone would
    // let it through.
    reader->ReceiveFrame({0xff, 0xd8, 0x00, 0x13});
    reader->ReceiveFrame({});
    // This one decodes properly and is refused only for being one pixel too wide, 61 instead of
    // 60.
    zv::Picture big{61, 80, std::vector<uint8_t>(61 * 80 * 4, 9)};
    reader->ReceiveFrame(zv::EncodeJpeg(big, 70));  // not the size of the view
    EXPECT_EQ(reader->framesDropped, 3);
    EXPECT_EQ(shown->picture.get(), last);
    EXPECT_EQ(shown->picture->version, version);
    EXPECT_EQ(shown->picture->rgba, pixels);
}

}  // namespace
