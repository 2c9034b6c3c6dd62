// The track controller on the small fixture track: placement, variants, tutorial cycle, recycling,
// speed ramp, bonus-road reverse run, scene changes, knock-back and the resume point.
#include <gtest/gtest.h>

#include "engine/gfx/Light.h"

#include <algorithm>
#include <set>

#include "WorldFixture.h"
#include "effects/ChangeHeightFog.h"
#include "engine/gfx/RenderSettings.h"
#include "progress/SaveLoadData.h"
#include "world/BarrierController.h"
#include "world/ItemInformation.h"

namespace {

std::string Good() {
    return std::string(ZV_TEST_DATA_DIR) + "/good";
}

// Scene 0 ("north") is A B A B A A A A C A; B may be replaced by C.
struct Track : WorldFixture {
    // Setting percentRan on each pooled segment decides whether variants turn up. With the default
    // 0 the tests below see the scene's entries in plain table order, so exact sequences can be
    // asserted. Tests that want alternatives drawn pass 100.
    explicit Track(int percentRan = 0) : WorldFixture(Good()) {
        for (auto& scene : pool->listUseTerrain)
            for (auto& s : scene.listTerrain) TerrainController::Info(s)->percentRan = percentRan;
    }
    void Play() {
        Modules.statusGame = StatusGame::play;
        Modules.speedGame = 1.0f;
    }
    void Fast() { Modules.speedAddMoreUse = 20.0f; }  // 15 units per second
    // Index of shown segment i in the current scene's instances.
    int InstanceIndex(size_t i) const {
        // Compares object identity, not codeTerrain, because the scene holds several A and B
        // segments that share a code. The result is -1 when the shown object is not one of the
        // current scene's instances.
        const auto& inst = track->SceneInstances();
        for (size_t k = 0; k < inst.size(); ++k)
            if (inst[k].Get() == track->listShowTerrain[i].Get()) return static_cast<int>(k);
        return -1;
    }
    // Moves all shown segments by the same amount behind the controller's back, so the gaps
    // between them stay as they were and a test can reach a given distance without running frames.
    void Shift(float dz) {
        for (auto& r : track->listShowTerrain) {
            glm::vec3 p = r->transform.Position();
            r->transform.SetPosition({p.x, p.y, p.z + dz});
        }
    }
    // Checks that neighbours in the list touch: the distance between two centres must equal half
    // of both lengths, signed by runFront. Two 30-long segments at z 0 and 30 give 30 - 30 = 0
    // when runFront is 1; at 0 and -30 they give -30 + 30 = 0 when it is -1. A list with fewer
    // than two segments passes.
    bool Abutting() const {
        for (size_t i = 1; i < track->listShowTerrain.size(); ++i) {
            auto* a = Shown(i - 1);
            auto* b = Shown(i);
            const float gap =
                b->transform().Position().z - a->transform().Position().z -
                0.5f * (a->lengthTerrain + b->lengthTerrain) * static_cast<float>(track->runFront);
            if (std::fabs(gap) > 1e-2f) {  // float rounding of the per-frame moves only
                std::printf("gap %g between %s and %s\n", gap, a->codeTerrain.c_str(),
                            b->codeTerrain.c_str());
                return false;
            }
        }
        return true;
    }
};

}  // namespace

TEST(CreatePoolTerrains, BuildsOneInstancePerFixedStep) {
    // The false argument leaves the pool unbuilt, so the test can call CallStart itself and watch
    // the progress from the start.
    WorldFixture w(Good(), false);
    EXPECT_EQ(w.pool->GetPercent(), 1.0f) << "nothing to build yet is complete";
    w.pool->CallStart();
    // The total covers the entries of all three scenes: 10 in scene 0, 4 in scene 1 and 5 in the
    // bonus scene.
    EXPECT_EQ(w.pool->totalObject, 19);
    EXPECT_EQ(w.pool->GetPercent(), 0.0f);
    w.engine.Step(0.02f);
    EXPECT_EQ(w.pool->runTime, 1);
    w.engine.Step(0.1f);  // five fixed steps
    EXPECT_EQ(w.pool->runTime, 6);
    EXPECT_FLOAT_EQ(w.pool->GetPercent(), 6.0f / 19.0f);
    EXPECT_TRUE(w.pool->listUseTerrain.empty());
    // Four more fixed steps of 0.02 bring the count from 6 to 10, the last entry of scene 0. A
    // scene joins listUseTerrain when its whole list is built, which is why the list was still
    // empty at 6.
    w.engine.Step(0.08f);
    EXPECT_EQ(w.pool->listUseTerrain.size(), 1u) << "scene 0 (10 entries) is done";
    // Nine instances are left, so twenty steps also check that running past the end adds nothing.
    for (int i = 0; i < 20; ++i) w.engine.Step(0.02f);
    EXPECT_TRUE(w.pool->IsComplete());
    ASSERT_EQ(w.pool->listUseTerrain.size(), 3u);
    EXPECT_EQ(w.pool->listUseTerrain[1].listTerrain.size(), 4u);
    // Built segments wait inactive in the pool until the track places them.
    for (auto& s : w.pool->listUseTerrain[0].listTerrain) EXPECT_FALSE(s->activeSelf());
    EXPECT_EQ(TerrainController::Info(w.pool->listUseTerrain[0].listTerrain[8])->codeTerrain, "C");
}

TEST(TerrainController, PlacesInOrderAbuttingAndWraps) {
    Track t;
    t.track->ResetTerrain();
    EXPECT_EQ(t.ShownCodes(), "A,B,A,B");
    EXPECT_TRUE(t.Abutting());
    EXPECT_FLOAT_EQ(t.Shown(0)->transform().Position().z, 0.0f);
    t.Play();
    t.Fast();
    std::vector<int> order;
    // The frame limit turns a track that stops placing into a failed comparison instead of an
    // endless loop.
    for (int f = 0; f < 20000 && order.size() < 10; ++f) {
        const auto* before = t.track->listShowTerrain.back().Get();
        t.engine.Step(1.0f / 60.0f);
        // Four segments are shown, so index 3 is the newest one. A change of the last object marks
        // a placement.
        if (t.track->listShowTerrain.back().Get() != before) order.push_back(t.InstanceIndex(3));
        ASSERT_TRUE(t.Abutting());
    }
    // Entries 0 to 3 were laid by ResetTerrain, so the run goes on with 4, and after 9 it wraps to
    // 0.
    EXPECT_EQ(order, (std::vector<int>{4, 5, 6, 7, 8, 9, 0, 1, 2, 3}));
}

TEST(TerrainController, AnEntryWithoutAnInstanceIsPassedOverWithoutShorteningTheTrack) {
    Track t;
    auto& entries = t.pool->listUseTerrain[0].listTerrain;
    // Emptied before ResetTerrain, so the hole lies just past the four segments laid first and the
    // first recycling runs into it.
    entries[4] = {};  // a pool slot that failed to build
    entries[5] = {};
    t.track->ResetTerrain();
    t.Play();
    t.Fast();
    int placed = 0;
    // Eight entries remain usable, so twelve placements go round the scene and meet the hole
    // twice: 6 7 8 9 0 1 2 3, then 6 7 8 9.
    for (int f = 0; f < 20000 && placed < 12; ++f) {
        const auto* before = t.track->listShowTerrain.back().Get();
        t.engine.Step(1.0f / 60.0f);
        if (t.track->listShowTerrain.back().Get() != before) ++placed;
        ASSERT_EQ(t.track->listShowTerrain.size(), 4u) << "after " << placed << " placements";
        ASSERT_TRUE(t.Abutting());
    }
    EXPECT_EQ(placed, 12);
}

TEST(TerrainController, RecyclesOneSegmentOnceItsFrontEndIsFifteenBehind) {
    Track t;
    t.track->ResetTerrain();
    t.Play();
    // With speed 0 the road does not roll by itself, so Shift alone sets the distance and the
    // limit can be tested to a hundredth of a unit.
    Modules.speedGame = 0.0f;
    // Kept as a plain pointer because front() will name another segment after the recycling.
    zv::GameObject* first = t.track->listShowTerrain.front().Get();
    t.Shift(-29.99f);  // A is 30 long: recycled once its centre is at or below -30
    t.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(t.track->listShowTerrain.front().Get(), first);
    t.Shift(-200.0f);  // now every shown segment qualifies, but only one goes per frame
    t.engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(t.track->listShowTerrain.size(), 4u);
    // The first A has left and entry 4, another A, has been added at the far end: A,B,A,B becomes
    // B,A,B,A.
    EXPECT_EQ(t.ShownCodes(), "B,A,B,A");
    EXPECT_TRUE(t.Abutting());
}

// Each placement takes one code off the front of the list. In the first case the second placement
// is entry B and takes C, an allowed alternative, so C is shown. In the second case Q is no
// alternative, so B stays, yet Q is used up; four placements eat A, Q, A and B and leave X.
TEST(TerrainController, ForcedVariantListIsConsumedPerPlacement) {
    struct Case {
        const char* name;
        std::string forced;
        std::string shown;
        std::string after;
    } cases[] = {
        {"forced alternative for B", "A;C;A;B", "A,C,A,B", ""},
        {"a code that is not an alternative is consumed", "A;Q;A;B;X", "A,B,A,B", "X"},
        {"empty list", "", "A,B,A,B", ""},
    };
    for (const auto& c : cases) {
        Track t;
        Modules.listCodeTerrain = c.forced;
        // ResetTerrain takes the codes over from Modules into the track's own listCodeTerrain, and
        // that list is the one that shrinks.
        t.track->ResetTerrain();
        EXPECT_EQ(t.ShownCodes(), c.shown) << c.name;
        EXPECT_EQ(t.track->listCodeTerrain, c.after) << c.name;
    }
}

// An alternative is itself an instance from the pool, so drawing one that is already on the road
// would move it out of its place and leave a hole there. The set check catches this at each
// placement.
TEST(TerrainController, AlternativesAreDrawnAndNeverDoubled) {
    Track t(100);
    t.track->ResetTerrain();
    t.Play();
    t.Fast();
    int alternatives = 0;
    for (int f = 0; f < 30000; ++f) {
        const auto* before = t.track->listShowTerrain.back().Get();
        t.engine.Step(1.0f / 60.0f);
        if (t.track->listShowTerrain.back().Get() != before) {
            std::set<const zv::GameObject*> unique;
            for (auto& r : t.track->listShowTerrain) unique.insert(r.Get());
            ASSERT_EQ(unique.size(), t.track->listShowTerrain.size()) << "an instance shown twice";
            // runCodeTerrain already points at the entry after the one just placed, so one is
            // taken off. Adding 10 keeps the result in range at the wrap: (0 - 1 + 10) % 10 = 9.
            // If the instance shown is not the one of that entry, an alternative stands in for it.
            const int expectedEntry = (t.track->runCodeTerrain - 1 + 10) % 10;
            if (t.InstanceIndex(3) != expectedEntry) ++alternatives;
        }
        ASSERT_TRUE(t.Abutting());
    }
    EXPECT_GT(alternatives, 3);
}

TEST(TerrainController, TutorialCyclesTheFirstEntriesAndScoresNothing) {
    Track t;
    Modules.gameGuide = "YES";
    t.track->ResetTerrain();
    t.Play();
    std::set<int> used;
    // These 100 seconds roll the road about 75 units at speed 1, well over the 30 after which the
    // first A is recycled, so the cycle has to come round and not just show its opening layout.
    for (int f = 0; f < 6000; ++f) {
        t.engine.Step(1.0f / 60.0f);
        for (size_t i = 0; i < t.track->listShowTerrain.size(); ++i) used.insert(t.InstanceIndex(i));
    }
    // An instance from outside the scene's list would add -1 to the set, so this also rules out
    // strangers.
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Modules.scorePlayer, 0.0f);
    // Every obstacle and pick-up is hidden in the tutorial.
    for (size_t i = 0; i < t.track->listShowTerrain.size(); ++i)
        for (auto& d : t.Shown(i)->listDisplays) EXPECT_FALSE(d->activeSelf());
}

TEST(TerrainController, ScoreGrowsWithDistanceTimesMultiplier) {
    Track t;
    t.track->ResetTerrain();
    t.Play();
    Modules.xPointPlayer = 3;
    // One second ends before the first speed ramp step at three seconds, so the speed stays at
    // exactly 1 for the whole sum.
    for (int f = 0; f < 60; ++f) t.engine.Step(1.0f / 60.0f);
    // 0.75 units per second per unit of speed, for one second, times 3.
    EXPECT_NEAR(Modules.scorePlayer, 2.25f, 1e-3f);
}

TEST(TerrainController, SpeedRampStepsEveryThreeSecondsInPlayAndEndsAboveTheMaximum) {
    Track t;
    t.track->ResetTerrain();
    t.Play();
    Modules.speedGame = 0.78f;
    // 179 frames are 2.98 seconds, just short of the first step. Two more make 3.02 seconds, so
    // one step of 0.001 has happened.
    t.Run(179, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Modules.speedGame, 0.78f);
    t.Run(2, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Modules.speedGame, 0.781f);
    Modules.statusGame = StatusGame::menu;  // other states only reschedule
    // 200 frames are 3.33 seconds, long enough to hold one tick of the ramp. The tick must leave
    // the speed alone but plan the next one, or the ramp would be dead when play resumes.
    t.Run(200, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Modules.speedGame, 0.781f);
    Modules.statusGame = StatusGame::play;
    // Just above the maximum of 1.5: the next tick in play sets the speed back to exactly 1.5 and
    // stops repeating.
    Modules.speedGame = 1.5001f;
    t.Run(200, 1.0f / 60.0f);
    EXPECT_EQ(Modules.speedGame, 1.5f);
    EXPECT_FALSE(t.track->IsInvoking("UpdateSpeedMap")) << "the ramp ends for good";
    // ResetTerrain restarts it.
    t.track->ResetTerrain();
    EXPECT_TRUE(t.track->IsInvoking("UpdateSpeedMap"));
}

TEST(TerrainController, BonusRoadRunsInReverseThenTurnsForward) {
    Track t;
    t.track->ResetTerrain();
    t.Play();
    Modules.speedGame = 1.2f;
    Modules.statusGame = StatusGame::bonusEffect;
    Modules.useBonus = true;
    std::vector<int> banners;
    // The callback stands in for the banner display and records each call, so the test can check
    // both the kind and that it came once.
    t.track->showMessageBonusRoad = [&](int kind) { banners.push_back(kind); };
    t.track->SetBonusScene();
    EXPECT_EQ(t.track->indexScenesNow, 2);
    EXPECT_EQ(t.track->runFront, -1);
    EXPECT_EQ(t.track->listShowTerrain.size(), 5u) << "one more segment than usual";
    // In reverse the five-entry bonus sequence is laid from its last entry, index 4, towards lower
    // z.
    EXPECT_EQ(t.InstanceIndex(0), 4);
    EXPECT_FLOAT_EQ(t.Shown(0)->transform().Position().z, 0.0f);
    EXPECT_FLOAT_EQ(t.Shown(1)->transform().Position().z, -30.0f);
    EXPECT_TRUE(t.Abutting());
    // Stands still for timeShowChest, then +0.75 every 0.25 s; 14 steps reach 10.5.
    std::vector<float> speeds;
    // Read after SetBonusScene has brought the road to a stop, so the first recorded change is the
    // first step of the reverse speed-up.
    float last = Modules.speedGame;
    double firstRise = -1;
    for (int f = 0; f < 6 * 60 && !Modules.startBonusRoad; ++f) {
        t.engine.Step(1.0f / 60.0f);
        if (Modules.speedGame != last) {
            if (firstRise < 0) firstRise = t.engine.time.time;
            speeds.push_back(Modules.speedGame);
            last = Modules.speedGame;
        }
    }
    ASSERT_GE(speeds.size(), 2u);
    // The tolerance of 0.02 seconds leaves room for one frame of 1/60 second. The time is the
    // engine's own clock, so no frames may run before SetBonusScene.
    EXPECT_NEAR(firstRise, 1.5, 0.02);
    EXPECT_EQ(Modules.scorePlayer, 0.0f) << "no score while flying past backwards";
    // If the road has already turned forward, the last recorded value may be the restored speed,
    // so the full count of 14 and the top speed are checked just when the turn is still to come.
    if (!Modules.startBonusRoad) {
        EXPECT_EQ(speeds.size(), 14u);
        EXPECT_FLOAT_EQ(speeds.back(), 10.5f);
    }
    // Run until the sequence turns forward.
    for (int f = 0; f < 6000 && !Modules.startBonusRoad; ++f) t.engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(Modules.startBonusRoad);
    EXPECT_EQ(t.track->runFront, 1);
    EXPECT_FLOAT_EQ(Modules.speedGame, 1.2f) << "speed back to its value before the bonus road";
    EXPECT_EQ(banners, std::vector<int>{2});
    EXPECT_FALSE(t.track->IsInvoking("UpdateSpeedBack"));
    // runFront is now 1, so the list must run towards higher z. If it were still in reverse order,
    // centres at 0 and -30 would give a gap of -30 - 30 = -60 and fail here.
    EXPECT_TRUE(t.Abutting());
    // Takes the greatest z of all segments but the last, which is the one attached at the turn.
    // Attaching it to the old end of the list would put it behind the hero, at the low end.
    float maxZ = -1e9f;
    for (size_t i = 0; i + 1 < t.track->listShowTerrain.size(); ++i)
        maxZ = std::max(maxZ, t.Shown(i)->transform().Position().z);
    EXPECT_GT(t.Shown(t.track->listShowTerrain.size() - 1)->transform().Position().z, maxZ)
        << "the next segment is attached ahead of the one with the greatest z";
    // The road runs out: nothing more is placed while useBonus is set.
    Modules.statusGame = StatusGame::play;
    for (int f = 0; f < 20000 && !t.track->listShowTerrain.empty(); ++f) t.engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(t.track->listShowTerrain.empty());
    // Ending the bonus road returns to the scene left for it.
    Modules.useBonus = false;
    // The run was in scene 0 when the bonus road began, so -1 must lead back there and not to a
    // fresh draw, which could give scene 1.
    t.track->SetNewScene(-1);
    EXPECT_EQ(t.track->indexScenesNow, 0);
    EXPECT_EQ(t.track->listShowTerrain.size(), 4u);
}

TEST(TerrainController, ShortBonusSequenceCannotLeaveTheSpeedHigh) {
    Track t;
    // The sequence runs out while SetBonusScene is still placing, so the turn forward happens
    // inside that call. A reverse speed-up started after it would have no later turn to end it.
    t.track->maxShowTerrainBack = 5;  // authored: six placed, one more than the five-entry bonus sequence
    t.track->ResetTerrain();
    t.Play();
    Modules.speedGame = 1.1f;
    t.track->SetBonusScene();
    EXPECT_TRUE(Modules.startBonusRoad) << "turned forward while placing";
    EXPECT_FALSE(t.track->IsInvoking("UpdateSpeedBack"));
    // Six seconds would cover the 1.5 second wait and all 14 steps of a leftover UpdateSpeedBack.
    // The normal ramp adds about 0.002 in that time, taking 1.1 to 1.102.
    t.Run(6 * 60, 1.0f / 60.0f);
    EXPECT_LT(Modules.speedGame, 1.2f) << "only the normal ramp moves it";
}

TEST(TerrainController, NewSceneDrawsAnotherNormalSceneOrKeepsTheOnlyOne) {
    Track t;
    t.track->ResetTerrain();
    // The scene is drawn at random, so one draw would prove little; twenty in a row must each
    // differ from the scene before.
    for (int i = 0; i < 20; ++i) {
        const int before = t.track->indexScenesNow;
        t.track->SetNewScene(-1);
        EXPECT_NE(t.track->indexScenesNow, before);
        EXPECT_NE(t.track->indexScenesNow, 2) << "never a bonus scene";
        EXPECT_FLOAT_EQ(t.Shown(0)->transform().Position().z, 0.0f);
    }
    // With a single normal scene no other can be drawn. The call must still return and lay the
    // same scene afresh with its four segments.
    t.track->listIndexScenesNormal = {t.track->indexScenesNow};
    const int only = t.track->indexScenesNow;
    t.track->SetNewScene(-1);
    EXPECT_EQ(t.track->indexScenesNow, only);
    EXPECT_EQ(t.track->listShowTerrain.size(), 4u);
}

TEST(TerrainController, SceneLaidOutUnderARunningHeroClearsTheLandingZone) {
    // All three states have the hero in motion while the new scene appears, so each gets the same
    // check on a fresh track.
    for (StatusGame status : {StatusGame::play, StatusGame::bonusEffect, StatusGame::flyScene}) {
        Track t;
        t.track->ResetTerrain();
        t.Play();
        Modules.statusGame = status;
        // The status must be set before this call, since the scene is laid out under it. Switching
        // to play afterwards must not bring the cleared content back.
        t.track->SetNewScene(1);                // south: B A B A, B at z 0
        Modules.statusGame = StatusGame::play;  // the hero lands
        t.Run(10);
        int inLandingZone = 0;
        for (size_t i = 0; i < t.track->listShowTerrain.size(); ++i)
            for (auto& d : t.Shown(i)->listDisplays) {
                auto* bc = d->GetComponent<BarrierController>();
                // A barrier is measured from its near end: one centred at z 20 and 10 long starts
                // at 15. Displays without a BarrierController count from their own position.
                const float nearEnd = d->transform.Position().z - (bc ? 0.5f * bc->lengthBarrier : 0.0f);
                if (nearEnd <= Modules.rangeTakeOff) {
                    ++inLandingZone;
                    EXPECT_FALSE(d->activeSelf()) << "content at " << nearEnd << " where the hero lands";
                }
            }
        EXPECT_GT(inLandingZone, 0) << "the scene must lay content in the landing zone for this to show";
    }
}

TEST(TerrainController, KnockBackAfterACrashSlidesThreeUnitsOnce) {
    Track t;
    t.track->ResetTerrain();
    Modules.statusGame = StatusGame::over;
    const float z0 = t.Shown(0)->transform().Position().z;
    int frames = 0;
    while (!Modules.runGameOverEffect && frames < 100) {
        // Twelve frames give exactly 3.0, which is not yet more than 3, so the thirteenth is
        // needed and the slide ends at 3.25.
        t.engine.Step(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_TRUE(Modules.getPointFirst);
    EXPECT_EQ(frames, 13) << "0.25 per frame until more than 3 units";
    EXPECT_FLOAT_EQ(t.Shown(0)->transform().Position().z, z0 + 3.25f);
    t.Run(10);
    EXPECT_FLOAT_EQ(t.Shown(0)->transform().Position().z, z0 + 3.25f);
    EXPECT_TRUE(t.Abutting());
    // With nothing shown there is nothing to knock back.
    Modules.runGameOverEffect = false;
    // Both flags are put back so that the knock-back could start again; the empty list is then the
    // one thing that holds it off.
    Modules.getPointFirst = false;
    for (auto& s : t.track->listShowTerrain) s->SetActive(false);
    t.track->listShowTerrain.clear();
    t.Run(3);
    EXPECT_FALSE(Modules.getPointFirst);
}

TEST(TerrainController, ResumePointRoundTripRebuildsTheSameTrack) {
    Track t(100);
    Modules.LoadDataSave();  // a first launch: the store now carries this data version
    // Stored as well as set, so the tutorial stays off after the LoadDataSave further down. In the
    // tutorial the track would cycle its first entries and could not match the saved stretch.
    Modules.gameGuide = "NO";
    Modules.SaveGameGuide();
    t.track->ResetTerrain();
    t.Play();
    t.Fast();
    t.Run(60 * 60);  // a minute of running
    // Runs on until the first shown segment may appear behind the menu. Otherwise saving falls
    // back to an earlier entry with z 0 and no codes, and there would be nothing to compare.
    for (int f = 0; f < 6000 && !(t.Shown(0)->supportMenu && t.Shown(1)->supportMenu); ++f) t.Run(1);
    Modules.statusGame = StatusGame::over;
    Modules.hooks.updateIndexRunTerrain();  // what the end of a run calls
    const std::string shownBefore = t.ShownCodes();
    const float z0 = t.Shown(0)->transform().Position().z;
    ASSERT_TRUE(t.Shown(0)->supportMenu);
    // ShownCodes joins with commas while the stored list uses semicolons, so A,C,A,B is expected
    // as A;C;A;B.
    std::string forced = shownBefore;
    std::replace(forced.begin(), forced.end(), ',', ';');
    EXPECT_EQ(Modules.listCodeTerrain, forced);
    // The next launch reads the point back from the store and starts on the same stretch, same variants.
    const int scene = Modules.indexTypeTerrain, index = Modules.indexRunTerrain;
    // Wiped so that the values checked below can come from nowhere but the store.
    Modules.indexTypeTerrain = Modules.indexRunTerrain = 0;
    Modules.pointRunTerrain = 0;
    Modules.listCodeTerrain.clear();
    Modules.LoadDataSave();
    EXPECT_EQ(Modules.indexTypeTerrain, scene);
    EXPECT_EQ(Modules.indexRunTerrain, index);
    EXPECT_NEAR(Modules.pointRunTerrain, z0, 1e-3f);
    EXPECT_EQ(Modules.listCodeTerrain, forced);
    Modules.statusGame = StatusGame::menu;
    t.track->ResetTerrain();
    // percentRan is still 100, so without the saved codes the variants would be drawn anew and
    // could differ.
    EXPECT_EQ(t.ShownCodes(), shownBefore);
    EXPECT_NEAR(t.Shown(0)->transform().Position().z, z0, 1e-3f);
    EXPECT_TRUE(t.Abutting());
    // The four placements have used up the saved codes, so later segments are drawn freely again.
    EXPECT_EQ(t.track->listCodeTerrain, "");
}

TEST(TerrainController, ResumePointCases) {
    {
        Track t;  // first shown is C (not for the menu): the nearest earlier menu entry, z 0
        Modules.indexRunTerrain = 8;
        t.track->ResetTerrain();
        // The start at entry 8 wraps after 9: entries 8, 9, 0 and 1 are C, A, A, B.
        ASSERT_EQ(t.ShownCodes(), "C,A,A,B");
        t.track->SaveResumePoint();
        EXPECT_EQ(Modules.indexRunTerrain, 7);
        EXPECT_EQ(Modules.pointRunTerrain, 0.0f);
        // The codes on show begin at entry 8 and would not line up with a start at entry 7, so
        // none are kept.
        EXPECT_EQ(Modules.listCodeTerrain, "");
    }
    {
        Track t;  // during a bonus scene: scene 0, index 0, z 0, ground 0
        t.track->ResetTerrain();
        t.track->SetBonusScene();
        // Planted values that differ from the expected zeros, so the test fails if SaveResumePoint
        // leaves them as they are.
        Modules.indexTypeTerrain = 1;
        Modules.pointRunTerrain = 7.0f;
        t.track->SaveResumePoint();
        EXPECT_EQ(Modules.indexTypeTerrain, 0);
        EXPECT_EQ(Modules.indexRunTerrain, 0);
        EXPECT_EQ(Modules.pointRunTerrain, 0.0f);
    }
    {
        Track t;  // a saved scene that is not a normal scene falls back to the first normal scene at 0
        Modules.indexTypeTerrain = 2;
        Modules.indexRunTerrain = 3;
        Modules.pointRunTerrain = 12.0f;
        // These codes must be dropped together with the scene. If they were used, the second
        // placement would turn B into C and the track would read A,C,A,B.
        Modules.listCodeTerrain = "C;C";
        t.track->ResetTerrain();
        EXPECT_EQ(t.track->indexScenesNow, 0);
        EXPECT_EQ(t.ShownCodes(), "A,B,A,B");
        EXPECT_FLOAT_EQ(t.Shown(0)->transform().Position().z, 0.0f);
    }
    {
        Track t;  // hand-edited values out of range
        // The fixture has scenes 0 to 2 and ten entries in scene 0, so both values would index
        // outside the lists if they were used unchecked.
        Modules.indexTypeTerrain = 99;
        Modules.indexRunTerrain = -7;
        t.track->ResetTerrain();
        EXPECT_EQ(t.track->indexScenesNow, 0);
        EXPECT_EQ(t.track->listShowTerrain.size(), 4u);
        EXPECT_EQ(t.track->runFront, 1);
    }
}

TEST(TerrainController, EachSceneBringsItsSkyLightAndFog) {
    WorldFixture w;  // the shipped districts
    auto& look = w.engine.System<zv::RenderSettings>();
    zv::GameObject* sunObject = w.engine.CreateObject("Sun");
    // The scene change writes colour, ambient and angles into this light, so one has to exist for
    // the checks below.
    auto* sun = sunObject->AddComponent<zv::Light>();
    w.track->ResetTerrain();
    // Holds six numbers of each look as a vector, which std::set can order, unlike glm::vec3. Two
    // scenes with the same six values would merge into one entry and leave the size below 4.
    std::set<std::vector<float>> seen;
    auto check = [&](size_t scene) {
        const SceneLook& l = w.content.scenes[scene].look;
        EXPECT_EQ(look.fogColor, l.fogColour) << scene;
        EXPECT_EQ(look.skyTop, l.skyTop) << scene;
        EXPECT_EQ(look.skyBottom, l.skyHorizon) << scene;
        EXPECT_FLOAT_EQ(look.fogEnd, l.fogRange.y) << scene;
        EXPECT_EQ(look.sunDirection, l.sunDirection) << scene;
        EXPECT_EQ(sun->color, l.lightColour) << scene;
        EXPECT_EQ(sun->ambient, l.ambient) << scene;
        EXPECT_NEAR(sunObject->transform.EulerAngles().x, l.lightAngles.x, 0.01f) << scene;
        seen.insert(
            {look.skyTop.x, look.skyTop.y, look.fogColor.z, sun->color.x, sun->ambient.z, look.fogEnd});
    };
    // Scene 0 comes last, after the others have overwritten its look, so it must be applied again
    // and not just be left over from ResetTerrain.
    for (int scene : {1, 2, 0}) {
        w.track->SetNewScene(scene);
        check(static_cast<size_t>(scene));
    }
    // In the shipped districts the bonus scene has index 3, while in the small fixture it is 2.
    w.track->SetBonusScene();
    check(3);
    EXPECT_EQ(seen.size(), 4u) << "every district has a look of its own";
}

TEST(TerrainController, TheDistrictFogReachesTheHeightFogOfTheMomentEvenOneMadeOrReplacedLater) {
    WorldFixture w;           // the shipped districts
    w.track->ResetTerrain();  // no height fog yet: nothing to pass the district's fog to
    ChangeHeightFog* first = ChangeHeightFog::Ensure(w.engine);
    w.track->SetNewScene(1);
    EXPECT_EQ(first->fogOrigin, w.content.scenes[1].look.fogRange) << "a fog made after the first change";
    w.track->SetNewScene(2);
    EXPECT_EQ(first->fogOrigin, w.content.scenes[2].look.fogRange);
    // The frame between Destroy and Ensure lets the old fog go, so Ensure has to make a new one. A
    // controller that held on to the first fog would miss the second.
    w.engine.Destroy(&first->gameObject());
    w.Run(1);
    ChangeHeightFog* second = ChangeHeightFog::Ensure(w.engine);
    ASSERT_NE(second, nullptr);
    w.track->SetNewScene(0);
    EXPECT_EQ(second->fogOrigin, w.content.scenes[0].look.fogRange)
        << "the fog that took the place of the first";
    second->takeOriginFromScene = false;  // keeps its own ground values
    // A copy by value, taken while the fog still has the range of scene 0, so a write by the
    // change to scene 1 would show up as a difference.
    const glm::vec2 own = second->fogOrigin;
    w.track->SetNewScene(1);
    EXPECT_EQ(second->fogOrigin, own);
}
