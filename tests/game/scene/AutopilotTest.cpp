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
    explicit Session(unsigned long long seed, bool viewless = false) {
        Modules = {};
        engine.viewless = viewless;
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

uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;  // FNV-1a
    return h;
}

// The hash of a seeded 60 s session: the hero's place, the score and the coins once a second. A change
// of gameplay, track or pilot that moves it is deliberate: update the constant with the change.
constexpr uint64_t kSessionHashSeed42 = 0x2882559ed38fd42ull;

TEST(Autopilot, SameSeedSameRun) {
    // The third session is the headless game's (nothing drawn, view-only work skipped): play is the same.
    float score[3];
    glm::vec3 hero[3];
    uint64_t hash[3];
    for (int i = 0; i < 3; ++i) {
        Session s(42, i == 2);
        uint64_t h = 1469598103934665603ull;
        while (s.engine.time.time < 60.0) {
            s.engine.Step(1.0f / 60.0f);
            if (s.engine.time.frameCount % 60 != 0) continue;
            const glm::vec3 p =
                Modules.mainCharacter.Get() ? Modules.mainCharacter->transform.Position() : glm::vec3(0.0f);
            h = Mix(h, &p, sizeof p);
            h = Mix(h, &Modules.scorePlayer, sizeof Modules.scorePlayer);
            h = Mix(h, &Modules.coinPlayer, sizeof Modules.coinPlayer);
        }
        hash[i] = h;
        score[i] = Modules.scorePlayer;
        hero[i] =
            Modules.mainCharacter.Get() ? Modules.mainCharacter->transform.Position() : glm::vec3(-99.0f);
        EXPECT_EQ(Modules.statusGame, StatusGame::play);  // the tutorial done, the run going on
        EXPECT_GT(Modules.scorePlayer, 300.0f);
    }
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(score[0], score[i]);
        EXPECT_EQ(hero[0], hero[i]);
        EXPECT_EQ(hash[0], hash[i]);
    }
    EXPECT_EQ(hash[0], kSessionHashSeed42) << std::hex << "session hash 0x" << hash[0];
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
    // The run under way counts too, as cut off.
    s.Run(s.engine.time.time + 1.0);
    const std::string summary = AutopilotRun::Summary(*s.pilot, 500.0);
    EXPECT_EQ(summary.rfind("autoplay: runs=2 median_run_s=", 0), 0u) << summary;
    EXPECT_NE(summary.find(" cut_off=1 "), std::string::npos) << summary;
}

TEST(Autopilot, AClumsyPilotLosesRunsAndTheSummaryCountsThem) {
    Session s(3);
    s.pilot->skill = 0.0f;
    s.Run(150.0);
    const AutopilotStats& st = s.pilot->stats;
    ASSERT_GE(st.runSeconds.size(), 2u) << "skill 0 misjudges often enough to lose runs";
    EXPECT_EQ(st.crashFront + st.crashSide + st.caught + st.fellOut + st.otherEnds,
              static_cast<int>(st.runSeconds.size()));
    EXPECT_GT(st.Worst(), 0.0f);
    EXPECT_GT(st.pickedUp[static_cast<int>(TypeItems::coin)], 0) << "pick-ups are counted across runs";
    char runs[32];
    std::snprintf(runs, sizeof runs, "runs=%zu ", st.runSeconds.size() + (s.pilot->CurrentRunSeconds() > 0));
    EXPECT_NE(AutopilotRun::Summary(*s.pilot, 1.0).find(runs), std::string::npos);
}

}  // namespace
