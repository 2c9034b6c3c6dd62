// The balloon flight and the bonus road played through the game scene: a real pick-up put in the hero's
// path, then the frames run while the states and their times are written down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/physics/Collider.h"
#include "fakes/FakeDevice.h"
#include "hero/HeroAttach.h"
#include "hero/HeroController.h"
#include "hero/HeroFlightScene.h"
#include "hero/KeptModel.h"
#include "hero/PanelShowUseItem.h"
#include "progress/SaveLoadData.h"
#include "scene/GameContent.h"
#include "scene/GameScenes.h"
#include "world/BonusRoadDown.h"
#include "world/CreatePoolTerrains.h"
#include "world/EnemyController.h"
#include "world/ItemInformation.h"
#include "world/TerrainController.h"
#include "world/TerrainInformation.h"

namespace {

// Plays balloon flights and bonus roads through the full game scene. SetUp loads the game and
// starts a run, so a test begins with the hero already running; PutInPath then moves a pooled
// pick-up in front of him, and Reach steps the engine until an expected state comes or its time
// runs out. Reach notes each state in a log that TearDown prints. FlyABalloon holds the steps of
// one whole flight, shared by the tests that compare flights, and hands back through BalloonSeen
// what the balloon looked like at boarding.
struct SceneFlight : ::testing::Test {
    zv::Engine engine;
    zv::FakeDevice device;
    std::vector<std::string> log;
    float t = 0.0f;

    void SetUp() override {
        Modules = {};
        // Has to follow the reset above, which would wipe the pointer again, and come before
        // StartGame so that the device is there while the scenes are built.
        Modules.device = &device;
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(5);
        StartGame(engine, ZV_CONTENT_DIR);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // count on a run being under way.
        ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene() == "MainGame"; }, 120.0f));
        Step(0.3f);
        zv::GameObject* cam = engine.Find("Main Camera");
        ASSERT_NE(cam, nullptr);
        Modules.gameGuide = "NO";
        cam->GetComponent<PageMainGame>()->ClickPlayGame(true);
        ASSERT_TRUE(RunUntil([] { return Modules.statusGame == StatusGame::play; }, 10.0f));
        Step(0.5f);
        // Loading and the menu also went through RunUntil and added to t; from here the logged
        // times count from the start of the test.
        t = 0.0f;
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure, so the log shows how far a broken flight got.
        for (const auto& line : log) std::printf("  %s\n", line.c_str());
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    // Unlike RunUntil, this leaves t alone, so frames passed here are missing from the logged
    // times.
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) engine.Step(1.0f / 60.0f);
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) {
            engine.Step(1.0f / 60.0f);
            t += 1.0f / 60.0f;
        }
        return done();
    }
    /// Runs until done, then notes the state reached and its time.
    void Reach(const std::string& what, const std::function<bool()>& done, float seconds) {
        const bool ok = RunUntil(done, seconds);
        char line[160];
        std::snprintf(line, sizeof line, "%6.2f s  %s%s  (hero y %.1f)", t, what.c_str(),
                      ok ? "" : "  NOT REACHED", Hero()->transform().Position().y);
        // Noted before the assertion, so that a state that was not reached is in the log as well.
        log.push_back(line);
        // A fatal assertion leaves only this function; the caller carries on with its next line
        // unless it asks HasFatalFailure.
        ASSERT_TRUE(ok) << what;
    }
    // Looked up afresh at each call and not checked for null, so a hero must be in the scene.
    HeroController* Hero() const { return Modules.mainCharacter.Get()->GetComponent<HeroController>(); }
    HeroFlightScene* Flight() const { return Modules.mainCharacter.Get()->GetComponent<HeroFlightScene>(); }
    TerrainController* Track() const { return TerrainController::FindIn(engine); }
    /// A pick-up of the pool's kind put in the hero's way.
    void PutInPath(TypeItems kind) {
        auto* pool = Modules.poolTerrains.Get()->GetComponent<CreatePoolTerrains>();
        for (auto& scene : pool->listUseTerrain)
            for (auto& seg : scene.listTerrain)
                for (ItemInformation* item : seg->GetComponentsInChildren<ItemInformation>(true)) {
                    // An item already active in the scene is in use on the track; only one lying
                    // idle is borrowed.
                    if (item->typeItem != kind || item->gameObject().activeInHierarchy()) continue;
                    // Onto the segment under the hero, just ahead of him: the track brings it to him.
                    zv::GameObject& o = item->gameObject();
                    // The segment under the hero is the one whose span covers world z = 0, its
                    // position being taken as its middle. With a length of 60, a segment at z = 25
                    // qualifies (25 <= 30) and one at z = 35 does not. If two touch at z = 0, the
                    // later in the list wins.
                    zv::GameObject* under = nullptr;
                    for (auto& shown : Track()->listShowTerrain)
                        if (TerrainInformation* info = TerrainController::Info(shown))
                            if (std::abs(info->transform().Position().z) <= 0.5f * info->lengthTerrain)
                                under = &info->gameObject();
                    ASSERT_NE(under, nullptr);
                    o.SetParent(under, false);
                    const glm::vec3 at = Hero()->transform().Position() + glm::vec3(0.0f, 0.5f, 2.0f);
                    // The world position is set after the change of parent, so the item ends up at
                    // this spot whatever place it had on its old segment.
                    o.transform.SetPosition(at);
                    o.SetActive(true);
                    // One item is enough; leaving here also ends the walk over segments whose
                    // children have just changed.
                    return;
                }
        FAIL() << "no pick-up of that kind in the pool";
    }
    bool PanelShown() const {
        zv::GameObject* p = Modules.panelBGEffectBonus.Get();
        auto* a = p ? p->GetComponent<zv::Animator>() : nullptr;
        // An active panel is not enough: its animator must also have arrived in the state of this
        // name.
        return p && p->activeInHierarchy() && a && a->IsCurrentState("BGEffectBonusRoadShow");
    }
};

/// What one balloon flight showed of the hero's balloon when he boarded.
struct BalloonSeen {
    zv::Ref<zv::GameObject> balloon;  ///< goes null if the copy is destroyed
    // Place and scale under the balloon's parent, free of the hero's own movement, so two flights
    // can be compared exactly.
    glm::vec3 localPosition{0.0f};
    glm::vec3 localScale{0.0f};
    // Counts the enabled flag on colliders throughout the copy, those on inactive parts included.
    int collidersOn = 0;
    // Counts direct children only, and those active in the hierarchy, so it is zero if the balloon
    // itself is switched off.
    int partsShown = 0;
};

/// Puts a balloon in the hero's way and plays the flight through to the balloon going away.
void FlyABalloon(SceneFlight& f, BalloonSeen& seen) {
    // These stand in for the fixture's methods of the same names, so the steps below read as they
    // would inside a test.
    auto Track = [&] { return f.Track(); };
    auto Flight = [&] { return f.Flight(); };
    auto Hero = [&] { return f.Hero(); };
    auto Reach = [&](const std::string& what, const std::function<bool()>& done, float seconds) {
        f.Reach(what, done, seconds);
    };
    zv::Engine& engine = f.engine;

    // Kept from before the boarding, to show later that the climb changed the district.
    const int sceneBefore = Track()->indexScenesNow;
    auto* rs = engine.FindSystem<zv::RenderSettings>();
    Modules.useRocket = false;
    f.PutInPath(TypeItems::balloon);
    Reach(
        "boarded: flyScene, boarding clip", [] { return Modules.statusGame == StatusGame::flyScene; }, 1.0f);
    ASSERT_NE(Flight()->myHotAirBalloon.Get(), nullptr);
    EXPECT_EQ(Flight()->myHotAirBalloon->name, "Parasol");
    // Good only for the readings that follow; what must outlast the flight is held through the Ref
    // in seen.
    zv::GameObject& copy = *Flight()->myHotAirBalloon.Get();
    seen.balloon = zv::Ref<zv::GameObject>(&copy);
    seen.localPosition = copy.transform.LocalPosition();
    seen.localScale = copy.transform.LocalScale();
    for (zv::Collider* c : copy.GetComponentsInChildren<zv::Collider>(true)) seen.collidersOn += c->enabled();
    for (size_t i = 0; i < copy.ChildCount(); ++i) seen.partsShown += copy.Child(i)->activeInHierarchy();
    EXPECT_EQ(Modules.distanceEnemy, 2);
    Reach(
        "climbing", [&] { return Hero()->mesFlyBalloon; }, 3.0f);
    Reach(
        "at height: district changed, hovering", [&] { return Flight()->isFlying; }, 15.0f);
    EXPECT_NE(Track()->indexScenesNow, sceneBefore);
    EXPECT_FLOAT_EQ(Hero()->transform().Position().y, Hero()->balloonHeight);
    // Read after the district has changed, so the fog is measured against the new district's look
    // and not the one left behind.
    const SceneLook& below = GameContent::Track().scenes[static_cast<size_t>(Track()->indexScenesNow)].look;
    EXPECT_LT(rs->fogEnd, below.fogRange.y) << "the fog closes in with height";
    // The limit follows the hero's own hover time, with one second to spare.
    Reach(
        "floating down", [&] { return !Hero()->mesFlyBalloon; }, Flight()->timeFlying + 1.0f);
    Reach(
        "landed: landing clip", [&] { return Hero()->mesAniRunNow == TypeAniRun::balloonDown; }, 20.0f);
    // The index is read again at landing, so the fog is compared with the district he lands in.
    const SceneLook& landed = GameContent::Track().scenes[static_cast<size_t>(Track()->indexScenesNow)].look;
    EXPECT_FLOAT_EQ(rs->fogEnd, landed.fogRange.y) << "the fog is back on the ground, the new district's";
    EXPECT_FLOAT_EQ(rs->fogStart, landed.fogRange.x);
    Reach(
        "running again: play", [] { return Modules.statusGame == StatusGame::play; }, 5.0f);
    ASSERT_NE(Flight()->myHotAirBalloon.Get(), nullptr) << "left behind on the track for a while";
    // It is the flight's own reference that must go null. The object itself may live on, which is
    // why seen.balloon is a separate Ref.
    Reach(
        "balloon gone", [&] { return Flight()->myHotAirBalloon.Get() == nullptr; }, 3.5f);
}

TEST_F(SceneFlight, ABalloonFlightClimbsChangesDistrictHoversAndLands) {
    BalloonSeen seen;
    FlyABalloon(*this, seen);
    EXPECT_EQ(Flight()->balloonFlights, 1);
    EXPECT_EQ(seen.collidersOn, 0) << "the ridden balloon is no pick-up";
    EXPECT_GT(seen.partsShown, 0);
}

TEST_F(SceneFlight, TheFirstBalloonFlightRidesTheCopyMadeBeforeTheRun) {
    zv::GameObject* hero = Modules.mainCharacter.Get();
    ASSERT_NE(hero, nullptr);
    zv::Ref<zv::GameObject> parked;
    // A child counts only if it has both the KeptModel mark and the balloon's name, as other
    // models may be kept on the hero too.
    for (size_t i = 0; i < hero->ChildCount(); ++i)
        if (auto* mark = hero->Child(i)->GetComponent<KeptModel>();
            mark && hero->Child(i)->name == "Parasol") {
            EXPECT_TRUE(mark->parked);
            EXPECT_FALSE(hero->Child(i)->activeSelf());
            parked = zv::Ref<zv::GameObject>(hero->Child(i));
        }
    ASSERT_NE(parked.Get(), nullptr) << "the hero is made with his balloon parked on him";
    BalloonSeen seen;
    FlyABalloon(*this, seen);
    // A fatal failure inside FlyABalloon ends only that function; without this check the test
    // would go on to compare a half-filled record.
    ASSERT_FALSE(HasFatalFailure());
    // Compares the objects themselves, so a fresh copy that merely looks the same would fail.
    EXPECT_EQ(seen.balloon.Get(), parked.Get()) << "the parked copy is woken, not a new one made";
    EXPECT_EQ(seen.collidersOn, 0);
    EXPECT_GT(seen.partsShown, 0);
}

TEST_F(SceneFlight, ASecondBalloonFlightRidesTheKeptBalloonAsTheFirst) {
    BalloonSeen first;
    FlyABalloon(*this, first);
    ASSERT_FALSE(HasFatalFailure());
    // A second of plain running between the flights, so the second one starts from an ordinary
    // run.
    Step(1.0f);
    BalloonSeen second;
    FlyABalloon(*this, second);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Flight()->balloonFlights, 2);
    ASSERT_NE(first.balloon.Get(), nullptr) << "the first flight's copy is kept";
    EXPECT_EQ(second.balloon.Get(), first.balloon.Get())
        << "the first flight's copy is kept and ridden again";
    // Exact equality on purpose: any drift from putting the balloon away and taking it out again
    // would show here.
    EXPECT_EQ(second.localPosition, first.localPosition);
    EXPECT_EQ(second.localScale, first.localScale);
    EXPECT_EQ(second.collidersOn, 0);
    EXPECT_EQ(second.partsShown, first.partsShown);
    // The object still exists, as first.balloon has just shown, yet a search by name must pass
    // over it while it is parked.
    EXPECT_EQ(HeroAttach::GetChildGameObject(*Modules.mainCharacter.Get(), "Parasol"), nullptr)
        << "the parked balloon is not found as one in use";
}

TEST_F(SceneFlight, ABalloonTakenOnAJetpackEndsItAndKeepsTheBoardStill) {
    HeroController* hero = Hero();
    // Gives the hero boards in stock, so that UseSkis has one to spend.
    Modules.totalSkis = 3;
    hero->UseSkis();
    ASSERT_TRUE(Modules.useSkis);
    // The item is applied directly, without a pick-up on the track.
    hero->RunFunctionItem(TypeItems::jetpack, 0.0f, false);
    Step(0.5f);
    ASSERT_TRUE(Modules.useRocket);
    PanelShowUseItem* board = PanelShowUseItem::Find(TypeItems::hoverboard);
    ASSERT_NE(board, nullptr);
    // Must come before PutInPath, which places the balloon relative to where the hero is now.
    hero->transform().SetPosition({0.0f, 0.0f, 0.0f});  // down at the pick-up's height
    PutInPath(TypeItems::balloon);
    Reach(
        "boarded from the jetpack", [] { return Modules.statusGame == StatusGame::flyScene; }, 1.0f);
    EXPECT_FALSE(Modules.useRocket);
    EXPECT_EQ(HeroAttach::GetChildGameObject(hero->gameObject(), "Rocket"), nullptr);
    EXPECT_TRUE(Modules.useSkis);
    ASSERT_NE(hero->skisHide.Get(), nullptr);
    EXPECT_FALSE(hero->skisHide->activeSelf()) << "the board is stowed for the flight";
    // Read just after boarding and compared once he hovers, so the whole climb lies between the
    // two readings.
    const int counted = board->runTimeCool;
    Reach(
        "hovering", [&] { return Flight()->isFlying; }, 15.0f);
    EXPECT_EQ(board->runTimeCool, counted) << "the board's timer stands still in the air";
    Reach(
        "running again", [&] { return Modules.statusGame == StatusGame::play; }, 30.0f);
    EXPECT_TRUE(Modules.useSkis);
    zv::GameObject* skis = HeroAttach::GetChildGameObject(hero->gameObject(), "Skis");
    ASSERT_NE(skis, nullptr);
    EXPECT_TRUE(skis->activeSelf()) << "the board is back under the hero";
}

TEST_F(SceneFlight, APrizeBoxOffTheBonusRoadGivesNothing) {
    // Counts from before the box, one for each kind of prize that the bonus road test adds up.
    const int keys = Modules.totalKey, skis = Modules.totalSkis, heads = Modules.totalHeadStart,
              boosts = Modules.totalScoreBooster;
    Hero()->RunFunctionItem(TypeItems::boxBonus, 0.0f, false);
    // 18 frames, so that a prize paid a little late would be caught too.
    Step(0.3f);
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    EXPECT_EQ(Modules.totalKey, keys);
    EXPECT_EQ(Modules.totalSkis, skis);
    EXPECT_EQ(Modules.totalHeadStart, heads);
    EXPECT_EQ(Modules.totalScoreBooster, boosts);
}

TEST_F(SceneFlight, ACrashOnTheBonusRoadEndsItOnceAndTheLaterFallDoesNothing) {
    PutInPath(TypeItems::roadBonus);
    // Both conditions are needed: play alone still holds before the leap, and useBonus alone
    // already holds during it.
    Reach(
        "on the bonus road", [] { return Modules.statusGame == StatusGame::play && Modules.useBonus; },
        30.0f);
    // He drops onto the road after play begins; the crash is to hit a hero who is running, not one
    // still falling.
    Reach(
        "landed", [&] { return !Hero()->checkFalling; }, 5.0f);
    Hero()->ColliderWithBarrier(TypeFalling::front);
    EXPECT_EQ(Modules.statusGame, StatusGame::bonusEffect);
    EXPECT_EQ(Hero()->mesAniRunNow, TypeAniRun::dieBack);
    Flight()->SetDownBonusRoad(0);  // the fall below the world that follows
    // The fall is reported both by a direct call and through the hook, and neither may replace the
    // clip of the crash.
    Modules.hooks.bonusRoadFall();
    EXPECT_EQ(Hero()->mesAniRunNow, TypeAniRun::dieBack) << "the exit already under way is not restarted";
    Reach(
        "back on the track", [] { return Modules.statusGame == StatusGame::play; }, 5.0f);
    EXPECT_FALSE(Modules.useBonus);
    EXPECT_GE(Modules.distanceEnemy, 1) << "a bonus road never ends in a catch";
    // Sixty more frames, in which a second exit started late would change the state.
    Step(1.0f);
    EXPECT_EQ(Modules.statusGame, StatusGame::play) << "nothing ends the road a second time";
}

TEST_F(SceneFlight, ACrashSoonAfterLandingTakesTheBalloonWithIt) {
    PutInPath(TypeItems::balloon);
    Reach(
        "landed", [&] { return Hero()->mesAniRunNow == TypeAniRun::balloonDown; }, 40.0f);
    ASSERT_NE(Flight()->myHotAirBalloon.Get(), nullptr);
    Reach(
        "running", [] { return Modules.statusGame == StatusGame::play; }, 5.0f);
    // The crash comes as soon as play is back, while the balloon is still lying on the track.
    Hero()->ColliderWithBarrier(TypeFalling::front);
    // Six frames, far less than the 3.5 s FlyABalloon allows for the balloon to go, so its
    // disappearance here is put down to the crash.
    Step(0.1f);
    EXPECT_EQ(Flight()->myHotAirBalloon.Get(), nullptr);
}

TEST_F(SceneFlight, ABonusRoadFromTheLeapToTheWayBack) {
    TerrainController* track = Track();
    // The district to come back to; the last steps compare against it.
    const int sceneBefore = track->indexScenesNow;
    PutInPath(TypeItems::roadBonus);
    Reach(
        "leap: bonusEffect, background opening", [] { return Modules.statusGame == StatusGame::bonusEffect; },
        1.0f);
    EXPECT_TRUE(Modules.useBonus);
    // Either sign will do: once the hero is hidden, the sequence is already past the opening of
    // the background.
    Reach(
        "background shown", [&] { return PanelShown() || Flight()->hideMeshBonus; }, 3.0f);
    // The hero being hidden is not enough; runFront must also have gone negative, and it has to be
    // positive again by the end.
    Reach(
        "hero hidden, bonus scene flies past", [&] { return Flight()->hideMeshBonus && track->runFront < 0; },
        3.0f);
    const int bonusScene = track->indexScenesNow;
    EXPECT_NE(bonusScene, sceneBefore);
    Reach(
        "on the bonus road: play, falling onto it", [] { return Modules.statusGame == StatusGame::play; },
        30.0f);
    EXPECT_TRUE(Modules.useBonus);
    EXPECT_FALSE(Flight()->hideMeshBonus);
    // The tiles under the hero dip as he runs over them.
    bool dipped = false;
    // Taken before the road is run, so whatever is won on it or at its end shows up as a
    // difference.
    const int keys = Modules.totalKey, skis = Modules.totalSkis, heads = Modules.totalHeadStart,
              boosts = Modules.totalScoreBooster;
    Reach(
        "bonus road ends: bonusEffect, leaving",
        [&] {
            // The condition doubles as a probe: RunUntil calls it before every frame, and each
            // call looks over the tiles on show. dipped stays true once set, so a single tile
            // caught moving at any moment is enough.
            for (auto& s : track->listShowTerrain)
                if (s)
                    for (BonusRoadDown* tile : s->GetComponentsInChildren<BonusRoadDown>())
                        dipped = dipped || tile->statusRun;
            return Modules.statusGame == StatusGame::bonusEffect;
        },
        60.0f);
    EXPECT_TRUE(dipped);
    Reach(
        "back on the track: play", [] { return Modules.statusGame == StatusGame::play; }, 5.0f);
    EXPECT_FALSE(Modules.useBonus);
    // The bonus road has a scene index of its own, so the old one must have been remembered and
    // put back.
    EXPECT_EQ(track->indexScenesNow, sceneBefore) << "back to the district that was left";
    EXPECT_GT(track->runFront, 0);
    // The four differences are added up for the log only and no amount is asserted: one key more
    // and nothing else prints as a prize of 1.
    const int paid = (Modules.totalKey - keys) + (Modules.totalSkis - skis) +
                     (Modules.totalHeadStart - heads) + (Modules.totalScoreBooster - boosts);
    char line[120];
    std::snprintf(line, sizeof line, "prize paid %d (keys %+d boards %+d head starts %+d boosters %+d)", paid,
                  Modules.totalKey - keys, Modules.totalSkis - skis, Modules.totalHeadStart - heads,
                  Modules.totalScoreBooster - boosts);
    log.push_back(line);
    // Play resumes while he is still in the air, so landing is waited for as a step of its own.
    Reach(
        "landed in the district", [&] { return !Hero()->checkFalling; }, 5.0f);
}

}  // namespace
