/*
 * Drives the advert manager with a fake ad facility through loading, showing, closing and paying,
 * and checks the HouseAds facility by itself. Requests and answers travel through engine steps: a
 * load is asked for on one frame and answered on a later one, so tests must step before they look
 * at the result. The global Modules ties the parts together by carrying the engine, the facility,
 * the hooks and the run-end counter, and it has to be reset between tests. The remaining tests
 * cover the pace of adverts over run ends, the logged event texts and the sizes of video rewards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ads.h"
#include "ads/AdsManager.h"
#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"
#include "fakes/FakeAds.h"

namespace {

// Gives each test an engine, a fake facility and a manager whose first loads have already been
// answered.
struct AdsFixture : ::testing::Test {
    zv::Engine engine;
    zv::FakeAds fake;
    AdsManager* ads = nullptr;
    void SetUp() override {
        // Modules is global, so whatever an earlier test left in it is cleared before the new
        // engine and fake go in.
        Modules = {};
        engine.SetPrefsPath("");  // game overs save coins: never into a real profile
        Modules.engine = &engine;
        Modules.ads = &fake;
        engine.System<zv::UiSystem>();
        ads = AdsManager::Build(engine);
        engine.Step(1.0f / 60.0f);  // start: three loads asked for
        engine.Step(1.0f / 60.0f);  // answers arrive on a later frame
    }
    // Modules holds pointers to this fixture's engine and fake, so it is cleared before those
    // members are destroyed.
    void TearDown() override { Modules = {}; }
    // Steps at 60 frames a second, dropping any part of a frame: Run(0.1f) is six frames.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) engine.Step(1.0f / 60.0f);
    }
};

}  // namespace

TEST_F(AdsFixture, BannerShowsOnceLoadedAndInterstitialCloseComesAfterThreeSeconds) {
    EXPECT_EQ(fake.loads.size(), 3u);
    EXPECT_TRUE(UiHooks::Shown(ads->banner.Get()));
    ads->ShowInterstitial();
    ASSERT_TRUE(UiHooks::Shown(ads->interstitial.Get()));
    Run(1.0f);
    EXPECT_FALSE(UiHooks::Shown(ads->interClose.Get()));
    ads->CloseInterstitial();  // too early
    EXPECT_TRUE(UiHooks::Shown(ads->interstitial.Get()));
    // 1.0 + 2.2 = 3.2 s since it was shown, just past the three seconds after which closing is
    // allowed.
    Run(2.2f);
    EXPECT_TRUE(UiHooks::Shown(ads->interClose.Get()));
    ads->CloseInterstitial();
    EXPECT_FALSE(UiHooks::Shown(ads->interstitial.Get()));
    Run(0.1f);  // closed: the next one is asked for at once
    EXPECT_EQ(fake.loads.back().first, zv::AdKind::interstitial);
    // A game over before it loaded shows nothing and asks again.
    fake.loaded[1] = false;
    const size_t before = fake.loads.size();
    // Goes through the hook instead of calling the manager directly, so this also checks that the
    // hook is connected.
    Modules.hooks.showInterstitial();
    EXPECT_FALSE(UiHooks::Shown(ads->interstitial.Get()));
    EXPECT_EQ(fake.loads.size(), before + 1);
}

TEST_F(AdsFixture, RewardedPaysOnlyWhenWatchedToTheEnd) {
    // Shortened so that closing after 1.0 s is clearly early and 2.2 s is clearly past the end.
    ads->rewardSeconds = 2.0f;
    int paid = 0;
    ASSERT_TRUE(ads->ShowVideoReward([&] { ++paid; }));
    Run(1.0f);
    ads->CloseRewarded();
    EXPECT_EQ(paid, 0);
    Run(0.1f);
    ASSERT_TRUE(fake.IsLoaded(zv::AdKind::rewarded));  // closing asked for the next video
    ASSERT_TRUE(ads->ShowVideoReward([&] { ++paid; }));
    // The refused request must not be kept for later either: paid is still 1 after the running
    // video ends.
    EXPECT_FALSE(ads->ShowVideoReward([&] { ++paid; }));  // one at a time
    Run(2.2f);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(UiHooks::Shown(ads->rewarded.Get()));
    // The second value is true for the video that ran to its end.
    EXPECT_EQ(fake.closes.back(), std::make_pair(zv::AdKind::rewarded, true));
}

TEST(AdsManagerMissing, NoFacilityNeverCrashesAGameOver) {
    zv::Engine engine;
    // No ad facility is set after this reset; only the engine is. The manager must still build,
    // step and take the game-over hook, and a video request is answered with false.
    Modules = {};
    Modules.engine = &engine;
    engine.System<zv::UiSystem>();
    AdsManager* ads = AdsManager::Build(engine);
    engine.Step(1.0f / 60.0f);
    Modules.hooks.showInterstitial();
    EXPECT_FALSE(ads->ShowVideoReward([] {}));
    EXPECT_FALSE(UiHooks::Shown(ads->interstitial.Get()));
    // The engine is local to this test, so the global pointer to it is dropped before it goes out
    // of scope.
    Modules = {};
}

TEST(HouseAds, AnswersOnALaterPollAndRefusesMalformedUnits) {
    zv::HouseAds house;
    house.Initialize("zorvane");
    std::vector<std::pair<zv::AdKind, zv::AdEvent>> seen;
    // Keeps just the kind and the event; the text and the number are ignored.
    auto handler = [&](zv::AdKind k, zv::AdEvent e, const std::string&, double) { seen.emplace_back(k, e); };
    house.Load(zv::AdKind::banner, "zorvane/1");
    // A unit without a slash is refused, but the refusal also arrives through Poll as
    // failedToLoad, in the order of the requests.
    house.Load(zv::AdKind::interstitial, "no-slash");
    house.Poll(handler);  // the frame of the request: nothing yet
    EXPECT_TRUE(seen.empty());
    house.Poll(handler);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, zv::AdEvent::loaded);
    EXPECT_EQ(seen[1].second, zv::AdEvent::failedToLoad);
    EXPECT_TRUE(house.IsLoaded(zv::AdKind::banner));
    EXPECT_FALSE(house.Creative(zv::AdKind::banner).textKey.empty());
    // The failed load leaves nothing to show for this kind, while the banner loaded beside it can
    // be shown.
    EXPECT_FALSE(house.Show(zv::AdKind::interstitial));
    EXPECT_TRUE(house.Show(zv::AdKind::banner));
}

TEST(AdsPace, CounterRunsByItsPeriodAndPicksTheRunEndsThatShowAnAdvert) {
    struct Case {
        int period;
        std::vector<int> counter;  // after each of five run ends
        std::string due;           // "x": that run end shows the interstitial
    };
    const std::vector<Case> cases = {
        {2, {1, 0, 1, 0, 1}, "x.x.x"},   // the default: every other run end
        {1, {0, 0, 0, 0, 0}, "xxxxx"},   // one or less: the counter stays at 0
        {0, {0, 0, 0, 0, 0}, "xxxxx"},   //
        {-3, {0, 0, 0, 0, 0}, "xxxxx"},  //
        {3, {1, 2, 0, 1, 2}, "x..x."},   //
    };
    // The reset puts the counter back to its start for each period. With period 3 it reads 1, 2,
    // 0, 1, 2 after the five ends, and an advert is due on the first and fourth, the ends that
    // move it to 1.
    for (const Case& c : cases) {
        Modules = {};
        Modules.timeShowInterstitial = c.period;
        std::string due;
        for (size_t i = 0; i < c.counter.size(); ++i) {
            // The call both answers and advances the counter, so it must be made exactly once per
            // run end.
            due += Modules.CheckShowAds() ? 'x' : '.';
            EXPECT_EQ(Modules.runTimeShowInterstitial, c.counter[i]) << "period " << c.period << " end " << i;
        }
        EXPECT_EQ(due, c.due) << "period " << c.period;
    }
    Modules = {};
}

TEST_F(AdsFixture, GameOversShowTheInterstitialAtThePaceOfTheCounter) {
    int shown = 0;
    for (int run = 0; run < 4; ++run) {
        const size_t before = fake.shown.size();
        Modules.HandleGameOver();
        const bool up = UiHooks::Shown(ads->interstitial.Get());
        shown += up;
        // The default period of 2 makes runs 0 and 2 show the advert and runs 1 and 3 skip it.
        EXPECT_EQ(up, run % 2 == 0) << "run " << run;
        EXPECT_EQ(fake.shown.size(), before + (up ? 1u : 0u));
        if (up) {
            // Long enough for closing to be accepted; an earlier close would be ignored and leave
            // the advert up into the next run.
            Run(3.2f);
            ads->CloseInterstitial();
            Run(0.1f);  // the next one loads
        }
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(AdsFixture, EveryEventIsLoggedWithItsFixedText) {
    using zv::AdEvent;
    using zv::AdKind;
    struct Case {
        AdKind kind;
        AdEvent event;
        const char* line;
    };
    const std::vector<Case> cases = {
        {AdKind::banner, AdEvent::loaded, "HandleAdLoaded event received"},
        {AdKind::banner, AdEvent::failedToLoad,
         "HandleFailedToReceiveAd event received with message: no fill"},
        {AdKind::banner, AdEvent::opened, "HandleAdOpened event received"},
        {AdKind::banner, AdEvent::closed, "HandleAdClosed event received"},
        {AdKind::banner, AdEvent::leftApplication, "HandleAdLeftApplication event received"},
        {AdKind::interstitial, AdEvent::leftApplication, "HandleAdLeftApplication event received"},
        {AdKind::rewarded, AdEvent::loaded, "HandleRewardBasedVideoLoaded event received"},
        {AdKind::rewarded, AdEvent::failedToLoad,
         "HandleRewardBasedVideoFailedToLoad event received with message: no fill"},
        {AdKind::rewarded, AdEvent::opened, "HandleRewardBasedVideoOpened event received"},
        {AdKind::rewarded, AdEvent::started, "HandleRewardBasedVideoStarted event received"},
        {AdKind::rewarded, AdEvent::closed, "HandleRewardBasedVideoClosed event received"},
        {AdKind::rewarded, AdEvent::leftApplication, "HandleRewardBasedVideoLeftApplication event received"},
    };
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so it has to be removed before this test
    // returns.
    zv::Log::SetSink([&](zv::LogLevel, const std::string& l) { lines.push_back(l); });
    for (const Case& c : cases) {
        // Emptied for each case, since several events share one text and an old line could
        // otherwise match.
        lines.clear();
        // Queues the event in the fake; the step that follows delivers it to the manager, which
        // logs it.
        fake.pending.emplace_back(c.kind, c.event);
        engine.Step(1.0f / 60.0f);
        bool found = false;  // a close also delivers the answer of the load it asked for
        // Looks for the text anywhere in the line, so anything logged around it does not matter.
        for (const std::string& l : lines) found = found || l.find(c.line) != std::string::npos;
        EXPECT_TRUE(found) << c.line;
    }
    zv::Log::SetSink(nullptr);
}

TEST_F(AdsFixture, VideoRewardsFollowTheMarkedKindAndItsRange) {
    std::set<int> skis, keys;
    for (int i = 0; i < 200; ++i) {
        Modules.itemBonusViewAds = "Skis";
        // Back to 10 on each pass, so the difference is one reward and the total stays far from
        // the cap.
        const int s0 = Modules.totalSkis = 10;
        Modules.RewardKeysSkis();
        skis.insert(Modules.totalSkis - s0);
        Modules.itemBonusViewAds = "Key";
        const int k0 = Modules.totalKey = 10;
        Modules.RewardKeysSkis();
        keys.insert(Modules.totalKey - k0);
    }
    // Equality of sets checks both sides: no other amount was drawn, and both 1 and 2 did come up
    // in 200 draws.
    EXPECT_EQ(skis, (std::set<int>{1, 2}));  // (1, 3): the upper bound is never drawn
    EXPECT_EQ(keys, (std::set<int>{1}));
    // Capped at the most hoverboards one can hold, and saved.
    Modules.itemBonusViewAds = "Skis";
    // A fixed reward of 2 makes the cap exact: 9998 + 2 would be 10000, and 9999 is kept.
    Modules.numberSkisBonus = {2.0f, 2.4f};  // rounds to (2, 2): always 2
    Modules.totalSkis = 9998;
    Modules.RewardKeysSkis();
    EXPECT_EQ(Modules.totalSkis, 9999);
    // The double-coins mark is paid by the results page, not here.
    Modules.itemBonusViewAds = "DoubleCoins";
    // Taken before the call, so that all three totals can be shown to stay unchanged under this
    // mark.
    const int coins = Modules.totalCoin, keysNow = Modules.totalKey;
    Modules.RewardKeysSkis();
    EXPECT_EQ(Modules.totalSkis, 9999);
    EXPECT_EQ(Modules.totalKey, keysNow);
    EXPECT_EQ(Modules.totalCoin, coins);
}
