// The hero's power-ups on a real hero: pick-up contact, the dispatcher, flights and their hand-over,
// the multiplier, the inventory (saved at once), the hoverboard, the gate marker and the save-me clear.
#include <gtest/gtest.h>

#include <functional>

#include "core/Modules.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Label.h"
#include "hero/HeroAttach.h"
#include "hero/HeroContent.h"
#include "hero/HeroController.h"
#include "hero/HeroFactory.h"
#include "hero/HeroItems.h"
#include "hero/HeroLayers.h"
#include "hero/MagnetController.h"
#include "hero/MoveToMagnet.h"
#include "hero/PanelShowUseItem.h"
#include "hero/PlaySparksSkis.h"
#include "hero/SkisController.h"
#include "progress/SaveLoadData.h"
#include "world/BarrierInformation.h"
#include "world/ItemInformation.h"

namespace {

// Runs the hero's power-ups against a hero built from real content, moving time on by hand in
// steps of 0.02 s. SetUp fills the global Modules record, connects HeroItems to the hero and
// starts a run. Tests mostly hand a pick-up straight to the trigger handler through Touch, so no
// overlap has to be arranged, and then step the engine until timers or flights are over. Results
// show up in three places: the Modules flags and totals, the named models attached to the hero,
// and the PanelShowUseItem timers. Modules and the save store are global, so TearDown has to clear
// them before the engine member is destroyed.
struct HeroItemsScene : ::testing::Test {
    zv::Engine engine;
    HeroController* hero = nullptr;
    zv::GameObject* heroObject = nullptr;
    HeroItems* items = nullptr;
    zv::GameObject* segment = nullptr;

    void SetUp() override {
        Modules = {};
        Modules.engine = &engine;
        Modules.gameGuide = "NO";
        engine.SetPrefsPath("");
        // The store belongs to this fixture's engine, so the pointer is valid only as long as the
        // engine lives; TearDown sets it back to null.
        SaveLoadData::SetStore(&engine.prefs());
        HeroFactory::SetupWorld(engine);
        zv::GameObject* ground = engine.CreateObject("Ground");
        ground->layer = engine.layers.NameToLayer(HeroLayers::kGround);
        ground->transform.SetPosition({0, -0.5f, 0});
        // For a box of size 1 before scaling, a centre at y = -0.5 and a height of 1 put the top
        // surface at y = 0, the level the hero runs on.
        ground->transform.SetLocalScale({40, 1, 400});
        ground->AddComponent<zv::BoxCollider>();
        // Static, so the clips are loaded by the first test that runs and shared by the later
        // ones; the heroes built from them come and go with their engines.
        static std::shared_ptr<zv::ClipLibrary> clips = HeroFactory::LoadClips(ZV_CONTENT_DIR);
        heroObject = HeroFactory::Build(engine, ZV_CONTENT_DIR, "001", *clips);
        // A fatal failure here leaves SetUp at once and googletest then skips the test body, so
        // the tests may use hero and items without checking them.
        ASSERT_NE(heroObject, nullptr);
        hero = heroObject->GetComponent<HeroController>();
        Modules.mainCharacter = heroObject;
        Modules.itemShoeLeft = HeroContent::BuildAttachTemplate(engine, ZV_CONTENT_DIR, "shoe_left");
        Modules.itemShoeRight = HeroContent::BuildAttachTemplate(engine, ZV_CONTENT_DIR, "shoe_right");
        Modules.itemMagnet = HeroContent::BuildAttachTemplate(engine, ZV_CONTENT_DIR, "magnet");
        Modules.itemRocket = HeroContent::BuildAttachTemplate(engine, ZV_CONTENT_DIR, "rocket");
        Modules.itemCable = HeroContent::BuildAttachTemplate(engine, ZV_CONTENT_DIR, "cable");
        Modules.containMesItems = engine.CreateObject("ContainMesItems");
        items = &HeroItems::Connect(*hero);
        items->mySkis = HeroContent::BuildAttachTemplate(engine, ZV_CONTENT_DIR, "board_001");
        segment = engine.CreateObject("Segment");
        // Pick-ups count only while the status is play, so a test that needs another status sets
        // it after this point.
        Modules.statusGame = StatusGame::play;
        Modules.distanceEnemy = 2;
        engine.Step(0.02f);
        hero->ReStart();
        Steps(5);
    }
    // Runs while the engine member is still alive. The globals cleared here point into that engine
    // or its objects and would dangle into the next test.
    void TearDown() override {
        PanelShowUseItem::endItem = nullptr;
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
    // Tests the condition before each step, so a condition that already holds costs no step, and
    // once more at the end, so one met by the last step still counts. The default limit of 3000
    // steps is 60 s of game time, which has to cover a whole power-up; without it a timer that
    // does not end would hang the run.
    bool StepUntil(const std::function<bool()>& done, int max = 3000) {
        for (int i = 0; i < max && !done(); ++i) engine.Step(0.02f);
        return done();
    }
    glm::vec3 Pos() const { return hero->transform().Position(); }
    bool Has(const char* name) const { return HeroAttach::GetChildGameObject(*heroObject, name) != nullptr; }
    /// A pick-up on the segment with a trigger collider and a visible child.
    zv::GameObject* PickUp(TypeItems kind, glm::vec3 at) {
        zv::GameObject* o = engine.CreateObject("Item", segment);
        o->transform.SetPosition(at);
        o->AddComponent<ItemInformation>()->typeItem = kind;
        // The child stands for the visible part. A coin whose child is inactive is not counted, so
        // a pick-up without one could not stand for a normal coin.
        engine.CreateObject("Mesh", o);
        auto* box = o->AddComponent<zv::BoxCollider>();
        box->isTrigger = true;
        return o;
    }
    /// The hero touches a pick-up.
    void Touch(zv::GameObject* o) { items->OnTriggerEnter(*o->GetComponent<zv::BoxCollider>()); }
    // Reads the number back from the save store, not from Modules, which is what shows that a
    // pick-up was written without a separate save call.
    int Saved(const char* key) const { return Modules.IntParseFast(SaveLoadData::LoadData(key, true)); }
};

// Follows one magnet from contact to removal. The second pick-up must restart the running timer
// and leave the attached model alone, so the timer pointer taken after the first one stays in use.
TEST_F(HeroItemsScene, MagnetAttachesOnceAndItsTimerRestartsWithAFreshDuration) {
    zv::GameObject* first = PickUp(TypeItems::magnet, {0, 1, 0});
    Touch(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(Modules.useMagnet);
    zv::GameObject* model = HeroAttach::GetChildGameObject(*heroObject, "Magnet");
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetComponentInChildren<MagnetController>(true), nullptr)
        << "the model carries the field";
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runMagnet);
    PanelShowUseItem* timer = PanelShowUseItem::Find(TypeItems::magnet);
    ASSERT_NE(timer, nullptr);
    Steps(40);
    // The timer counts one per step, so 40 steps read as 40. After the second pick-up it reads 0,
    // which means the time already used is given back and no second timer is added on top.
    EXPECT_EQ(timer->runTimeCool, 40);
    Touch(PickUp(TypeItems::magnet, {0, 1, 0}));
    EXPECT_EQ(timer->runTimeCool, 0);
    EXPECT_EQ(HeroAttach::GetChildGameObject(*heroObject, "Magnet"), model) << "no second model";
    ASSERT_TRUE(StepUntil([&] { return !Modules.useMagnet; }));
    EXPECT_FALSE(Has("Magnet"));
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runNormal);
}

// Compares two magnets taken one after the other. The model is kept after the first ends and
// attached again, so whatever is done to it on attaching must not pile up: scale, position and
// rotation are compared exactly.
TEST_F(HeroItemsScene, ASecondMagnetPutsTheSameModelBackAndPullsAsTheFirst) {
    // One pick-up: where the model sits and how soon its field takes a coin beside the hero.
    struct Seen {
        zv::GameObject* model;
        glm::vec3 position, scale;
        glm::quat rotation;
        bool pulledAtOnce;
    };
    auto pickUp = [&] {
        Touch(PickUp(TypeItems::magnet, Pos()));
        zv::GameObject* model = HeroAttach::GetChildGameObject(*heroObject, "Magnet");
        EXPECT_NE(model, nullptr);
        // A lambda that returns a value cannot use ASSERT, so it hands back an empty record and
        // the caller's ASSERT on the model stops the test.
        if (!model) return Seen{};
        zv::GameObject* coin = PickUp(TypeItems::coin, Pos() + glm::vec3(1.0f, 0.0f, 2.0f));
        // A single step of 0.02 s is the point of the check: a field that still had to wait out a
        // scan interval would not have taken the coin yet.
        Steps(1);
        return Seen{model, model->transform.LocalPosition(), model->transform.LocalScale(),
                    model->transform.LocalRotation(), MoveToMagnet::Pulling(*coin) != nullptr};
    };
    const Seen first = pickUp();
    ASSERT_NE(first.model, nullptr);
    EXPECT_TRUE(first.pulledAtOnce);
    ASSERT_TRUE(StepUntil([&] { return !Modules.useMagnet; }));
    EXPECT_FALSE(Has("Magnet")) << "taken off";
    EXPECT_FALSE(first.model->activeInHierarchy()) << "a parked model draws and pulls nothing";
    // This coin lies where the pulled one lay, but no magnet runs. Ten steps are 0.2 s, longer
    // than the 0.1 s between scans, so a parked field that still scanned would have caught it.
    zv::GameObject* passed = PickUp(TypeItems::coin, Pos() + glm::vec3(1.0f, 0.0f, 2.0f));
    Steps(10);
    EXPECT_EQ(MoveToMagnet::Pulling(*passed), nullptr) << "no field between two magnets";

    const Seen second = pickUp();
    EXPECT_EQ(second.model, first.model) << "the kept copy, not a new one";
    EXPECT_TRUE(second.model->activeInHierarchy());
    EXPECT_TRUE(second.pulledAtOnce) << "its field scans at once again, as the first did";
    EXPECT_EQ(second.position, first.position);
    EXPECT_EQ(second.scale, first.scale) << "scaled to fit once, not twice";
    EXPECT_EQ(second.rotation, first.rotation);
    EXPECT_EQ(second.model->GetComponentsInChildren<MagnetController>(true).size(), 1u) << "one field";
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runMagnet);
}

// Rides, steps off and rides again. The second ride must reuse the same board object, so the
// sparks added on the first ride must not be added again.
TEST_F(HeroItemsScene, ABoardRiddenAgainIsTheKeptOneWithOnePairOfSparks) {
    Modules.totalSkis = 3;
    items->UseSkis();
    zv::GameObject* board = items->skisNow.Get();
    ASSERT_NE(board, nullptr);
    const glm::vec3 scale = board->transform.LocalScale();
    // With false the board comes off within the call: the checks below follow without a step. The
    // closing animation seen when a board is lost is not waited for here.
    items->RemoveSkisItem(false);
    EXPECT_FALSE(Has("Skis"));
    EXPECT_EQ(items->skisNow.Get(), nullptr);
    Steps(5);
    items->UseSkis();
    EXPECT_EQ(items->skisNow.Get(), board);
    EXPECT_TRUE(Has("Skis"));
    EXPECT_EQ(board->transform.LocalScale(), scale);
    // One PlaySparksSkis owns a left and a right particle system. If the second ride added its
    // sparks anew, the counts would be 2 and 4 instead of 1 and 2.
    EXPECT_EQ(board->GetComponentsInChildren<PlaySparksSkis>(true).size(), 1u);
    EXPECT_EQ(board->GetComponentsInChildren<zv::ParticleSystem>(true).size(), 2u);
    for (zv::ParticleSystem* p : board->GetComponentsInChildren<zv::ParticleSystem>(true))
        EXPECT_EQ(p->ParticleCount(), 0) << "no sparks left over from the last ride";
}

// Starts the totals at or just below their limits, so that the pick-ups show both a normal gain
// and a capped one.
TEST_F(HeroItemsScene, InventoryPickUpsAreCappedAndSavedAtOnce) {
    Modules.totalKey = 3;
    Modules.totalSkis = Modules.maxHoverboard;
    Modules.totalHeadStart = 9;
    Modules.totalScoreBooster = Modules.maxScorebooster;
    // Head start comes twice on purpose: 9 goes to 10, and the second one leaves it at 10.
    // Hoverboard and score booster already stand at their limits of 9999 and 7, so one pick-up
    // changes nothing, while the key total goes from 3 to 4.
    for (TypeItems k : {TypeItems::key, TypeItems::hoverboard, TypeItems::headStart, TypeItems::headStart,
                        TypeItems::scoreBooster, TypeItems::mysteryBox})
        Touch(PickUp(k, {0, 1, 0}));
    EXPECT_EQ(Modules.totalKey, 4);
    EXPECT_EQ(Modules.totalSkis, 9999);
    EXPECT_EQ(Modules.totalHeadStart, 10);
    EXPECT_EQ(Modules.totalScoreBooster, 7);
    EXPECT_EQ(Modules.totalMysteryBox, 1);
    EXPECT_EQ(Saved("SaveKey"), 4);
    EXPECT_EQ(Saved("SaveSkis"), 9999);
    EXPECT_EQ(Saved("SaveHeadStart"), 10);
    EXPECT_EQ(Saved("SaveScoreBooster"), 7);
}

// Three coins are touched and one counts. The other two show the cases in which contact must leave
// a coin alone: its visible child is off, or a mover already has it.
TEST_F(HeroItemsScene, CoinsCountOnceAndAPulledCoinIsTheFieldsToCount) {
    Touch(PickUp(TypeItems::coin, {0, 1, 0}));
    EXPECT_EQ(Modules.coinPlayer, 1);
    zv::GameObject* hidden = PickUp(TypeItems::coin, {0, 1, 0});
    hidden->Child(0)->SetActive(false);
    Touch(hidden);
    zv::GameObject* pulled = PickUp(TypeItems::coin, {0, 1, 3});
    // A mover with a target marks the coin as being pulled. The mover counts it on arrival, so
    // counting it on contact as well would give two coins for one; the coin also has to stay
    // active to finish its flight.
    pulled->AddComponent<MoveToMagnet>()->myMagnet = heroObject;
    Touch(pulled);
    EXPECT_EQ(Modules.coinPlayer, 1);
    EXPECT_TRUE(pulled->activeSelf());
}

// Covers a whole flight: the lane snap, the climb, the hold at the top and the fall. What the
// flight changes, such as speed factor and collider width, must be back at its former value
// afterwards.
TEST_F(HeroItemsScene, JetpackSnapsToTheLaneFliesFastAndFallsWhenItsTimerEnds) {
    const float width = hero->myCollider->transform.LocalScale().x;
    // Lanes lie 5 units apart, and the snap does not go to the nearest centre: x = 1.6 already
    // gives lane 1 at x = 5, although lane 0 is closer. The hoverbike test uses -1.4, which still
    // gives lane 0.
    Touch(PickUp(TypeItems::jetpack, {1.6f, 1, 0}));
    EXPECT_TRUE(Modules.useRocket);
    EXPECT_TRUE(Has("Rocket"));
    EXPECT_EQ(hero->numberLaneOld, 1);
    EXPECT_FLOAT_EQ(Pos().x, 5.0f);
    EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, 2.0f);
    // The width is doubled from the stored original scale, not from the current one, so a flight
    // that begins during another cannot double it twice.
    EXPECT_FLOAT_EQ(hero->myCollider->transform.LocalScale().x, 2.0f * hero->originScaleX);
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runRocket);
    ASSERT_TRUE(StepUntil([&] { return Pos().y >= 19.9f; }));
    // Two seconds at the top, to tell a held height from a peak that the hero merely passes
    // through.
    Steps(100);
    EXPECT_GT(Pos().y, 19.9f) << "held at the top while the timer runs";
    ASSERT_TRUE(StepUntil([&] { return !Modules.useRocket; }));
    EXPECT_FALSE(Has("Rocket"));
    EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, 1.0f);
    EXPECT_FLOAT_EQ(hero->myCollider->transform.LocalScale().x, width);
    EXPECT_TRUE(StepUntil([&] { return Pos().y < 1.0f; }));
}

// One flight replaces another in the air. The old model and flag must go in the same call that
// starts the new flight, and the hero must not lose height in between.
TEST_F(HeroItemsScene, JetpackDuringAHoverbikeFlightEndsTheHoverbikeAtOnce) {
    Touch(PickUp(TypeItems::hoverbike, {0, 1, 0}));
    ASSERT_TRUE(Modules.useCable);
    ASSERT_TRUE(StepUntil([&] { return Pos().y >= 19.9f; }));
    Touch(PickUp(TypeItems::jetpack, {-1.4f, 1, 0}));
    EXPECT_FALSE(Modules.useCable);
    EXPECT_FALSE(Has("Cable"));
    EXPECT_TRUE(Modules.useRocket);
    EXPECT_EQ(hero->numberLaneOld, 0) << "the lane of the jetpack pick-up";
    // The flags change at once, but the timers are looked up only after 20 steps, when the old one
    // must be gone and the new one must still be running.
    Steps(20);
    EXPECT_EQ(PanelShowUseItem::Find(TypeItems::hoverbike), nullptr);
    EXPECT_NE(PanelShowUseItem::Find(TypeItems::jetpack), nullptr);
    EXPECT_GT(Pos().y, 19.9f);
}

// A trampoline takes over from a jetpack. The jetpack's speed factor of 2 has to be taken back to
// 1 on the hand-over, since the jetpack no longer reaches the end of its own timer.
TEST_F(HeroItemsScene, TrampolineDuringAJetpackFlightFliesAtNormalSpeed) {
    Touch(PickUp(TypeItems::jetpack, {0, 1, 0}));
    zv::GameObject* tramp = PickUp(TypeItems::trampoline, {-5.0f, 1, 0});
    Touch(tramp);
    EXPECT_TRUE(tramp->activeSelf()) << "a trampoline stays visible";
    EXPECT_TRUE(Modules.useJumper);
    EXPECT_FALSE(Modules.useRocket);
    EXPECT_FALSE(Has("Rocket"));
    EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, 1.0f);
    EXPECT_EQ(hero->numberLaneOld, -1);
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runJumper);
    Steps(20);
    EXPECT_EQ(PanelShowUseItem::Find(TypeItems::jetpack), nullptr);
}

// Shows how the two sources of the multiplier combine. A pick-up raises it from 1 to 2, a second
// one while the first runs leaves it at 2, and the score booster adds one to make 3.
TEST_F(HeroItemsScene, MultiplierBoosterAndTheirEnds) {
    zv::GameObject* text = engine.CreateObject("XPoint");
    text->AddComponent<zv::Label>();
    Modules.textXPointPlay = text;
    Touch(PickUp(TypeItems::xpoint, {0, 1, 0}));
    EXPECT_EQ(Modules.xPointPlayer, 2);
    Touch(PickUp(TypeItems::xpoint, {0, 1, 0}));
    EXPECT_EQ(Modules.xPointPlayer, 2);
    items->RunFunctionItem(TypeItems::scoreBooster, 0.0f, true);
    EXPECT_EQ(Modules.xPointPlayer, 3);
    Steps(20);
    EXPECT_EQ(text->GetComponent<zv::Label>()->text, "x3");
    // Only the pick-up runs out. The booster's share stays, so 3 falls to 2 and not to 1, and the
    // label must already show it in the step that clears the flag.
    ASSERT_TRUE(StepUntil([&] { return !Modules.useXPoint; }));
    EXPECT_EQ(Modules.xPointPlayer, 2);
    EXPECT_EQ(text->GetComponent<zv::Label>()->text, "x2");
}

// Calls the board through the controller's link with one left in stock. The ride must start
// although the stock drops to 0, and the new total must be saved at once.
TEST_F(HeroItemsScene, HoverboardCallWithTheLastBoard) {
    Modules.totalSkis = 1;
    hero->links.CallSkis();
    EXPECT_TRUE(Modules.useSkis);
    EXPECT_EQ(Modules.totalSkis, 0);
    EXPECT_EQ(Saved("SaveSkis"), 0);
    ASSERT_NE(items->skisNow.Get(), nullptr);
    EXPECT_TRUE(Has("Skis"));
    EXPECT_TRUE(hero->typeAniRun == TypeAniRun::runSkis);
    PanelShowUseItem* timer = PanelShowUseItem::Find(TypeItems::hoverboard);
    ASSERT_NE(timer, nullptr);
    Steps(30);
    // The stock is filled up again so that the second call cannot be refused for lack of boards.
    // That the total stays at 3 then shows that riding alone blocks it.
    Modules.totalSkis = 3;
    hero->links.CallSkis();  // a second double tap while riding
    EXPECT_EQ(Modules.totalSkis, 3);
    EXPECT_EQ(timer->runTimeCool, 30) << "the ride is not extended";
    ASSERT_TRUE(StepUntil([&] { return !Modules.useSkis; }));
    EXPECT_FALSE(Has("Skis"));
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runNormal);
}

// Losing the board stands in for a crash: the hero runs on and the way ahead is emptied. Objects
// at different distances and of different kinds show what is cleared and what is left.
TEST_F(HeroItemsScene, LosingTheBoardClearsTheAreaButKeepsMarkers) {
    Modules.totalSkis = 2;
    hero->links.CallSkis();
    zv::GameObject* near = engine.CreateObject("Obstacle");
    near->transform.SetPosition({0, 1, 30});
    near->AddComponent<zv::BoxCollider>();
    near->AddComponent<BarrierInformation>();
    // Same obstacle, ten times as far away. It must survive, so the clearing has a limited reach
    // that ends somewhere between z = 30 and z = 300.
    zv::GameObject* far = engine.CreateObject("FarObstacle");
    far->transform.SetPosition({0, 1, 300});
    far->AddComponent<zv::BoxCollider>();
    far->AddComponent<BarrierInformation>();
    zv::GameObject* coin = PickUp(TypeItems::coin, {0, 1, 20});
    // The gate and the tunnel start lie as near as the coin that is cleared, so it is their kind
    // that saves them, not their distance.
    zv::GameObject* gate = PickUp(TypeItems::nextGate, {0, 1, 20});
    zv::GameObject* tunnel = PickUp(TypeItems::startTunner, {5, 1, 20});
    Steps(1);
    // Lowered so that the return to 2, the value from SetUp, can be seen as the work of LoseSkis.
    Modules.distanceEnemy = 1;
    hero->links.LoseSkis();
    EXPECT_FALSE(near->activeSelf());
    EXPECT_TRUE(far->activeSelf());
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_TRUE(gate->activeSelf());
    EXPECT_TRUE(tunnel->activeSelf());
    EXPECT_EQ(Modules.distanceEnemy, 2);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
    Steps(1);
    EXPECT_TRUE(Has("Skis")) << "the board goes with the close animation";
    // Together with the step before, this makes 17 steps or 0.34 s, by which time the closing
    // animation must be over and the board taken off.
    Steps(16);
    EXPECT_FALSE(Has("Skis"));
    EXPECT_FALSE(Modules.useSkis);
}

// Two separate reasons for refusal, tested apart: first there is no stock, then there are four
// boards but a flight is under way. A refused call must not use up a board.
TEST_F(HeroItemsScene, HoverboardRefusedDuringAFlightAndWithoutStock) {
    Modules.totalSkis = 0;
    hero->links.CallSkis();
    EXPECT_FALSE(Modules.useSkis);
    Modules.totalSkis = 4;
    Touch(PickUp(TypeItems::jetpack, {0, 1, 0}));
    hero->links.CallSkis();
    EXPECT_FALSE(Modules.useSkis);
    EXPECT_EQ(Modules.totalSkis, 4);
}

// Stacks four power-ups and then crashes. The clean-up has two parts: the timers go by themselves
// in the step after the status changes, and the models and multiplier are cleared by the
// clearHeroPowerUps hook.
TEST_F(HeroItemsScene, CrashAndSaveMeLeaveNoModelAndNoDoubling) {
    Modules.totalSkis = 2;
    hero->links.CallSkis();
    Touch(PickUp(TypeItems::sneaker, {0, 1, 0}));
    Touch(PickUp(TypeItems::magnet, {0, 1, 0}));
    Touch(PickUp(TypeItems::xpoint, {0, 1, 0}));
    ASSERT_EQ(Modules.xPointPlayer, 2);
    Modules.statusGame = StatusGame::over;
    Steps(1);
    EXPECT_EQ(Modules.containMesItems->ChildCount(), 0u) << "a crash removes every timer";
    Modules.hooks.clearHeroPowerUps();
    // The list also names the flight models, which this test does not attach, so that the check
    // covers the models of all the power-ups in this fixture.
    for (const char* name : {"Skis", "ShoeLeft", "ShoeRight", "Magnet", "Rocket", "Cable"})
        EXPECT_FALSE(Has(name)) << name;
    EXPECT_EQ(Modules.xPointPlayer, 1);
}

// A touched gate is taken off its segment for a while and then put back, hidden, at its old local
// position, so the segment can be used again. Only one gate can be out at a time.
TEST_F(HeroItemsScene, AGateGoesBackToItsSegmentHiddenAndOneIsFollowedAtATime) {
    std::vector<zv::GameObject*> followed;
    // The hook is static and the lambda refers to the local vector, so it must be cleared before
    // the test returns; a later call would otherwise write to a vector that is gone.
    HeroItems::cameraFollow = [&](zv::GameObject* p) { followed.push_back(p); };
    zv::GameObject* gateA = PickUp(TypeItems::nextGate, {0, 1, 10});
    zv::GameObject* pointA = engine.CreateObject("FollowA", gateA);
    gateA->GetComponent<ItemInformation>()->pointFllow = pointA;
    zv::GameObject* gateB = PickUp(TypeItems::nextGate, {0, 1, 40});
    zv::GameObject* pointB = engine.CreateObject("FollowB", gateB);
    gateB->GetComponent<ItemInformation>()->pointFllow = pointB;
    const glm::vec3 localA = gateA->transform.LocalPosition();

    Touch(gateA);
    EXPECT_EQ(gateA->Parent(), nullptr) << "it stays where it is while the track moves on";
    EXPECT_TRUE(gateA->activeSelf());
    Steps(50);
    Touch(gateB);  // a second gate first sends the first one home
    EXPECT_EQ(gateA->Parent(), segment);
    EXPECT_EQ(gateA->transform.LocalPosition(), localA);
    EXPECT_FALSE(gateA->activeSelf());
    // Gate B has no successor to send it home, so this wait of 2.2 s has to cover its return by
    // itself.
    Steps(110);
    EXPECT_EQ(gateB->Parent(), segment);
    EXPECT_FALSE(gateB->activeSelf());
    // The order matters: the null between the two points shows that the camera lets go of gate A
    // before it is given gate B, and the last null that it is free again.
    EXPECT_EQ(followed, (std::vector<zv::GameObject*>{pointA, nullptr, pointB, nullptr}));
    HeroItems::cameraFollow = nullptr;
}

}  // namespace

namespace {

// Starts a wall ride on the left. It counts as a jump and blocks lane changes, and of the two
// particle systems only the one on the wall's side may play.
TEST_F(HeroItemsScene, AWallRideJumpsWithSparksOnThatSideAndFreezesTheLane) {
    Modules.totalSkis = 2;
    // The ride needs a board first, because the sparks sit on the board and not on the hero.
    hero->links.CallSkis();
    ASSERT_NE(items->skisNow.Get(), nullptr);
    auto* sparks = items->skisNow->GetComponentInChildren<PlaySparksSkis>(true);
    ASSERT_NE(sparks, nullptr) << "a ridden board has sparks";
    auto* left = sparks->parLeft->GetComponent<zv::ParticleSystem>();
    auto* right = sparks->parRight->GetComponent<zv::ParticleSystem>();
    EXPECT_FALSE(left->IsPlaying());
    hero->links.StartWallRide(true);
    EXPECT_EQ(hero->handleJumpSkisWall, 1);
    EXPECT_TRUE(hero->mesStartJump);
    EXPECT_TRUE(hero->stopMoveLeftRight);
    EXPECT_TRUE(left->IsPlaying());
    EXPECT_FALSE(right->IsPlaying());
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::wallLeftSkis);
}

}  // namespace

namespace {

// Walks the spare board on the hero's back through its states. It shows only when there is stock
// and no ride: 1 in stock shows it, riding uses that one up and hides it, stepping off leaves it
// hidden at 0, and 2 in stock shows it again.
TEST_F(HeroItemsScene, TheSpareBoardHidesWhileRidingAndWithoutStock) {
    zv::GameObject* board = items->mySkis.Get();
    board->AddComponent<SkisController>()->idSkis = Modules.codeSkisUse;
    Modules.listSkisUse = {board};
    items->AddSpareBoard();
    zv::GameObject* spare = HeroAttach::GetChildGameObject(*heroObject, "SpareSkis");
    ASSERT_NE(spare, nullptr);
    Modules.totalSkis = 1;
    // The spare follows flag and stock while the engine steps, not when they are written, hence
    // one step after each change.
    Steps(1);
    EXPECT_TRUE(spare->activeSelf());
    hero->links.CallSkis();
    Steps(1);
    EXPECT_FALSE(spare->activeSelf()) << "riding";
    items->RemoveSkisItem(true);
    Steps(1);
    EXPECT_FALSE(spare->activeSelf()) << "the last board was used";
    Modules.totalSkis = 2;
    Steps(1);
    EXPECT_TRUE(spare->activeSelf());
}

}  // namespace

namespace {

// The one test that lets the physics world deliver the contact instead of calling the handler
// through Touch, so it covers the link between trigger and power-ups.
TEST_F(HeroItemsScene, PhysicsTriggersReachThePickUpContact) {
    zv::GameObject* coin = PickUp(TypeItems::coin, Pos() + glm::vec3(0, 1, 0));
    coin->transform.SetLocalScale({1, 1, 1});
    Steps(3);
    EXPECT_EQ(Modules.coinPlayer, 1);
    EXPECT_FALSE(coin->activeSelf());
    Modules.statusGame = StatusGame::pause;
    // Placed like the coin above, which was taken within three steps, so the paused status is what
    // keeps this one lying there.
    zv::GameObject* key = PickUp(TypeItems::key, Pos() + glm::vec3(0, 1, 0));
    const int keys = Modules.totalKey;
    Steps(3);
    EXPECT_EQ(Modules.totalKey, keys) << "only while playing";
    EXPECT_TRUE(key->activeSelf());
}

}  // namespace

namespace {

// Other code may wrap a link to add its own work. Connecting again must keep that wrapper and must
// not add a second HeroItems to the hero.
TEST_F(HeroItemsScene, TheControllersEntryPointsReachThePowerUpsAndKeepWrappedLinks) {
    int wrapped = 0;
    // The old handler is copied before the field is overwritten. A wrapper that called the field
    // itself would end up calling itself without end.
    auto inner = hero->links.CallSkis;
    hero->links.CallSkis = [&, inner] {
        inner();
        ++wrapped;
    };
    hero->ConnectItemLinks();  // a second connection leaves the wrapper alone
    Modules.totalSkis = 2;
    hero->links.CallSkis();
    EXPECT_EQ(wrapped, 1);
    EXPECT_TRUE(Modules.useSkis);
    hero->RemoveSkisItem(false);
    EXPECT_FALSE(Has("Skis"));
    hero->RunFunctionItem(TypeItems::hoverbike, hero->transform().Position().x, true);  // a head start
    EXPECT_TRUE(Modules.useCable);
    EXPECT_TRUE(Has("Cable"));
    hero->ResetItemUse();
    EXPECT_FALSE(Has("Cable"));
    EXPECT_EQ(heroObject->GetComponents<HeroItems>().size(), 1u);
}

}  // namespace
