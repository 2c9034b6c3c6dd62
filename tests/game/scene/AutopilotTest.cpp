// The pilot on the whole game: the same seed gives the same runs, and a crash is taken through the save-me
// offer, the result page and into the next run with nothing but the player's input.
#include <gtest/gtest.h>

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotRun.h"
#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "hero/HeroController.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"

namespace {

struct Session {
    zv::Engine engine;
    Autopilot* pilot = nullptr;
    explicit Session(unsigned long long seed) {
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(seed);
        pilot = AutopilotRun::Attach(engine);
        StartGame(engine, ZV_CONTENT_DIR);
    }
    ~Session() {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    void Run(double seconds) {
        while (engine.time.time < seconds) engine.Step(1.0f / 60.0f);
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = engine.time.time + seconds;
        while (engine.time.time < end && !done()) engine.Step(1.0f / 60.0f);
        return done();
    }
};

TEST(Autopilot, SameSeedSameRun) {
    float score[2];
    glm::vec3 hero[2];
    for (int i = 0; i < 2; ++i) {
        Session s(42);
        s.Run(60.0);
        score[i] = Modules.scorePlayer;
        hero[i] =
            Modules.mainCharacter.Get() ? Modules.mainCharacter->transform.Position() : glm::vec3(-99.0f);
        EXPECT_EQ(Modules.statusGame, StatusGame::play);  // the tutorial done, the run going on
        EXPECT_GT(Modules.scorePlayer, 300.0f);
    }
    EXPECT_EQ(score[0], score[1]);
    EXPECT_EQ(hero[0], hero[1]);
}

TEST(Autopilot, PlaysThroughACrashTheOfferAndTheResultsIntoTheNextRun) {
    Session s(5);
    ASSERT_TRUE(
        s.RunUntil([] { return Modules.statusGame == StatusGame::play && Modules.gameGuide == "NO"; }, 90.0));
    s.Run(s.engine.time.time + 3.0);
    Modules.totalKey = 0;  // the offer cannot be paid: the pilot lets it go
    Modules.mainCharacter->GetComponent<HeroController>()->ColliderWithBarrier(TypeFalling::front);
    ASSERT_TRUE(s.RunUntil([] { return UiHooks::Shown(Modules.mesSaveMeBox.Get()); }, 5.0));
    ASSERT_TRUE(s.RunUntil(
        [] {
            return UiHooks::Shown(Modules.containAchievement.Get()) ||
                   UiHooks::Shown(Modules.containHighScore.Get()) ||
                   UiHooks::Shown(Modules.bonusFirstBox.Get());
        },
        10.0));
    EXPECT_EQ(s.pilot->stats.declined, 1);
    ASSERT_TRUE(s.RunUntil([] { return Modules.statusGame == StatusGame::play; }, 20.0));
    EXPECT_EQ(s.pilot->stats.runSeconds.size(), 1u);
    EXPECT_EQ(s.pilot->stats.crashFront, 1);
    // The first-run bonus on the way; what the pilot spent after the run took exactly the prices shown.
    EXPECT_GE(Modules.totalCoin + s.pilot->shopper.coinsSpent, 5000);
    EXPECT_EQ(s.pilot->shopper.coinsSpent, s.pilot->shopper.pricesCharged);
    EXPECT_EQ(s.pilot->shopper.wrongCharges, 0);
    EXPECT_EQ(AutopilotRun::Summary(*s.pilot, 500.0).rfind("autoplay: runs=1 median_run_s=", 0), 0u);
}

}  // namespace
