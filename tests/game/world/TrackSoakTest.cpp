// Thirty minutes of game time on the shipped track, through every scene, with scene changes, flights and
// bonus roads: no instance is ever on the track twice, abutting segments never open a gap, and the shown
// window always reaches more than 100 units ahead of the hero.
#include <gtest/gtest.h>

#include <set>

#include "WorldFixture.h"
#include "engine/util/Log.h"

// Plays the track at a fixed 60 steps a second while a scripted pilot switches flights, scenes and
// bonus roads on and off at set game times. Each frame steps the engine, lets the pilot act on the
// shared Modules state and the track, then checks the list of shown segments as the pilot left it.
// Log lines are watched during the run, because a warning about an instance already shown also
// counts as a failure. Flights and bonus roads are kept from overlapping.
TEST(TrackSoak, ThirtyMinutesThroughEveryScene) {
    WorldFixture w;
    int skipped = 0;
    zv::Log::SetSink([&](zv::LogLevel level, const std::string& line) {
        if (level != zv::LogLevel::Info && line.find("already shown") != std::string::npos) ++skipped;
    });
    w.track->ResetTerrain();
    Modules.statusGame = StatusGame::play;
    const float dt = 1.0f / 60.0f;
    // 30 minutes of 60 seconds at 60 frames: 108000 steps.
    const int frames = 30 * 60 * 60;
    std::set<int> scenes;
    long placements = 0;
    float minAhead = 1e9f, maxGap = 0.0f;
    // Times are in game seconds. A negative flightEnd means that no flight is under way.
    double nextSceneChange = 60.0, nextBonus = 200.0, nextFlight = 30.0, flightEnd = -1.0;
    bool onBonus = false;
    const zv::GameObject* lastPlaced = nullptr;
    for (int f = 0; f < frames; ++f) {
        w.engine.Step(dt);
        const double t = w.engine.time.time;
        auto& shown = w.track->listShowTerrain;
        scenes.insert(w.track->indexScenesNow);
        // A changed last segment marks a new placement, so one is counted per frame at most.
        if (!shown.empty() && shown.back().Get() != lastPlaced) {
            lastPlaced = shown.back().Get();
            ++placements;
        }
        // The pilot: flights now and then (faster track, the airborne trail), scene changes, bonus roads.
        if (!onBonus && t >= nextFlight) {
            Modules.useRocket = true;
            Modules.speedAddMoreUse = 2.0f;
            flightEnd = t + 8.0;
            nextFlight = t + 45.0;
        }
        if (flightEnd > 0 && t >= flightEnd) {
            Modules.useRocket = false;
            Modules.speedAddMoreUse = 1.0f;
            flightEnd = -1.0;
        }
        if (!onBonus && t >= nextSceneChange) {
            w.track->SetNewScene(-1);
            nextSceneChange = t + 60.0;
        }
        // Waits for a running flight to end, so its speed and rocket flag are not carried onto the
        // bonus road.
        if (!onBonus && t >= nextBonus && flightEnd < 0) {
            onBonus = true;
            Modules.useBonus = true;
            Modules.statusGame = StatusGame::bonusEffect;
            w.track->SetBonusScene();
        }
        // The pilot takes the start signal, clears it and sets the state back to play; without
        // that the end of the road below would not be recognised.
        if (onBonus && Modules.startBonusRoad) {
            Modules.startBonusRoad = false;
            Modules.statusGame = StatusGame::play;
        }
        if (onBonus && Modules.statusGame == StatusGame::play && w.track->runFront == 1 &&
            shown.size() <= 1) {
            // The road has run out: back to the district left for it.
            Modules.useBonus = false;
            w.track->SetNewScene(-1);
            onBonus = false;
            nextBonus = t + 200.0;
            nextSceneChange = t + 60.0;
        }
        // Checks.
        std::set<const zv::GameObject*> unique;
        for (auto& s : shown) unique.insert(s.Get());
        ASSERT_EQ(unique.size(), shown.size()) << "an instance shown twice at t=" << t;
        for (size_t i = 1; i < shown.size(); ++i) {
            auto* a = w.Shown(i - 1);
            auto* b = w.Shown(i);
            // Positions are segment centres, so neighbours should be half of both lengths apart:
            // lengths 30 and 60 give 45. runFront gives that distance its sign, so the check also
            // works when the track runs the other way.
            const float gap =
                std::fabs(b->transform().Position().z - a->transform().Position().z -
                          0.5f * (a->lengthTerrain + b->lengthTerrain) * float(w.track->runFront));
            maxGap = std::max(maxGap, gap);
            ASSERT_LT(gap, 0.01f) << "gap at t=" << t;
        }
        // Bonus roads are left out because they are meant to run out.
        if (!Modules.useBonus && w.track->runFront == 1) {
            auto* last = w.Shown(shown.size() - 1);
            // The far edge of the last segment is its centre plus half its length.
            const float ahead = last->transform().Position().z + 0.5f * last->lengthTerrain;
            minAhead = std::min(minAhead, ahead);
            ASSERT_GT(ahead, 100.0f) << "window too short at t=" << t;
        }
    }
    zv::Log::SetSink(nullptr);
    EXPECT_EQ(skipped, 0);
    // Bonus scenes are in this list too, so the run must be long enough to reach them as well.
    for (int s = 0; s < static_cast<int>(w.content.scenes.size()); ++s)
        EXPECT_TRUE(scenes.count(s)) << "scene " << s;
    std::printf(
        "soak: %.0f s of game time, %ld placements, scenes visited %zu/%zu, final speed %.3f, "
        "least reach ahead %.2f, largest seam %.5f, score %.0f\n",
        w.engine.time.time, placements, scenes.size(), w.content.scenes.size(), Modules.speedGame, minAhead,
        maxGap, Modules.scorePlayer);
}
