// The hero controller's movement, contacts and clip choice on a flat ground.
#include "HeroFixture.h"

#include "engine/anim/ClipPlayer.h"

namespace {

using HeroMovement = HeroFixture;

TEST_F(HeroMovement, LaneChangeReachesTheLaneAndQueuesTheNextSwipe) {
    hero->MoveLeft(true);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::moveNormalLeft);
    hero->MoveLeft(true);  // busy: queued
    EXPECT_EQ(hero->addMoreMove, 1);
    ASSERT_TRUE(StepUntil([&] { return hero->numberLaneOld == -1; }));
    EXPECT_FLOAT_EQ(Pos().x, -5.0f);
    // The queued left ran at once, but from lane -1 it would leave the track: dropped.
    EXPECT_EQ(hero->addMoreMove, 0);
    EXPECT_FALSE(hero->mesStartMove);
}

TEST_F(HeroMovement, OuterLaneSwipeOnlyOutsideTheTutorial) {
    hero->numberLaneOld = -1;
    heroObject->transform.SetPosition({-5, 0, 0});
    Modules.gameGuide = "YES";
    hero->MoveLeft(true);
    EXPECT_FALSE(hero->mesStartMove) << "ignored in the tutorial";
    Modules.gameGuide = "NO";
    hero->MoveLeft(true);
    EXPECT_TRUE(hero->mesStartMove);
    EXPECT_EQ(hero->numberLaneNew, -2) << "towards -2 x moveLeftRight, where the side wall stands";
}

TEST_F(HeroMovement, JumpSwipeDuringAJumpRunsAfterTheLanding) {
    hero->MoveUp(true);
    EXPECT_EQ(hero->statusHero, StatusHero::jump);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::jumpNormal);
    EXPECT_FLOAT_EQ(hero->maxHeightJump, 5.0f);
    Steps(3);
    hero->MoveUp(true);
    EXPECT_EQ(hero->addMoreMove, 3);
    ASSERT_TRUE(StepUntil([&] { return hero->checkFalling; }));
    ASSERT_TRUE(StepUntil([&] { return !hero->checkFalling; }));
    // Landed, and the queued jump started at once.
    EXPECT_EQ(hero->addMoreMove, 0);
    EXPECT_TRUE(hero->mesStartJump);
    EXPECT_EQ(hero->statusHero, StatusHero::jump);
}

TEST_F(HeroMovement, RollDuringAJumpEndsTheRise) {
    hero->MoveUp(true);
    Steps(8);
    const float y = Pos().y;
    ASSERT_GT(y, 1.0f);
    hero->MoveDown(true);
    EXPECT_FALSE(hero->mesStartJump);
    EXPECT_TRUE(hero->isDown);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::downNormal);
    EXPECT_FLOAT_EQ(hero->myCollider->transform.LocalScale().y, hero->originScaleY * 0.5f);
    Steps(1);
    EXPECT_LT(hero->Body()->velocity.y, 0.0f) << "pulled down";
    Steps(1);
    EXPECT_LT(Pos().y, y);
    // The roll clip ends: collider back, running again.
    ASSERT_TRUE(StepUntil([&] { return !hero->isDown; }));
    EXPECT_FLOAT_EQ(hero->myCollider->transform.LocalScale().y, hero->originScaleY);
    ASSERT_TRUE(StepUntil([&] { return hero->mesAniRunNow == TypeAniRun::runNormal; }));
}

TEST_F(HeroMovement, EndingARollWhenNotRollingDoesNothing) {
    hero->checkFalling = false;
    heroObject->transform.SetPosition({0, 20, 0});  // high above the ground: a fall check would fall
    hero->EndDown(true, true);
    EXPECT_FALSE(hero->checkFalling);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
}

TEST_F(HeroMovement, SneakersUnderALowCeilingJumpNormally) {
    Modules.usePower = true;
    Obstacle({0, 10, 0}, {6, 1, 6});  // underside at 9.5: below 0 + 7 + 3.6
    hero->MoveUp(true);
    EXPECT_FLOAT_EQ(hero->maxHeightJump, 5.0f);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::jumpPower) << "the sneaker clip still plays";
    const zv::ClipState* s = hero->aniHero->GetState("hero_jumpPower");
    EXPECT_EQ(s->wrapMode, zv::WrapMode::Loop);
    EXPECT_FLOAT_EQ(s->speed, 6.0f);
}

TEST_F(HeroMovement, SneakersUnderAHighCeilingJumpHigh) {
    Modules.usePower = true;
    Obstacle({0, 12, 0}, {6, 1, 6});  // underside at 11.5
    hero->MoveUp(true);
    EXPECT_FLOAT_EQ(hero->maxHeightJump, 7.0f);
}

TEST_F(HeroMovement, SneakerJumpOnTheBoardPlaysOnce) {
    Modules.usePower = true;
    hero->typeAniRun = TypeAniRun::runSkis;
    hero->MoveUp(true);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::jumpSkisPower);
    const zv::ClipState* s = hero->aniHero->GetState("hero_jumpSkisPower");
    EXPECT_EQ(s->wrapMode, zv::WrapMode::Once);
    EXPECT_FLOAT_EQ(s->speed, 5.25f);
}

TEST_F(HeroMovement, SideStepClipOnlyOnTheGroundOrInFlight) {
    hero->MoveUp(true);
    Steps(2);
    hero->MoveLeft(true);
    EXPECT_TRUE(hero->mesStartMove);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::jumpNormal) << "no side step mid-jump";
    // A jetpack flight shows the rocket side step.
    Modules.useRocket = true;
    hero->typeAniRun = TypeAniRun::runRocket;
    StepUntil([&] { return !hero->mesStartMove; });
    hero->MoveRight(true);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::moveRocketRight);
    // Jump and roll wait in the queue during the flight.
    hero->MoveUp(true);
    EXPECT_EQ(hero->addMoreMove, 3);
    hero->MoveDown(true);
    EXPECT_EQ(hero->addMoreMove, 4);
}

TEST_F(HeroMovement, WalkingOffAnEdgeFalls) {
    // A roof under the hero: land on it, then take it away.
    BarrierInformation* roof = Obstacle({0, 4, 0}, {4, 8, 4});
    heroObject->transform.SetPosition({0, 8.2f, 0});
    hero->checkFalling = true;
    ASSERT_TRUE(StepUntil([&] { return !hero->checkFalling; }));
    EXPECT_EQ(hero->checkEnterExitCol, roof->gameObject().HandleIndex());
    roof->gameObject().transform.SetPosition({20, 4, 0});  // the roof slides away under the hero
    ASSERT_TRUE(StepUntil([&] { return hero->statusHero == StatusHero::fall; }, 20));
    EXPECT_TRUE(hero->checkFalling);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::fallNormal);
    ASSERT_TRUE(StepUntil([&] { return hero->statusHero == StatusHero::run; }));
}

TEST_F(HeroMovement, RestartPutsTheHeroBackAndSchedulesTheChaser) {
    heroObject->transform.SetPosition({5, 0, 0});
    hero->numberLaneOld = 1;
    Modules.distanceEnemy = 1;
    hero->ReStart();
    EXPECT_EQ(Pos().x, 0.0f);
    EXPECT_EQ(hero->numberLaneOld, 0);
    EXPECT_TRUE(hero->IsInvoking("SetEnemyFar"));
    EXPECT_TRUE(hero->IsInvoking("CeilingCheck"));
    Steps(251);
    EXPECT_EQ(Modules.distanceEnemy, 2);
}

TEST_F(HeroMovement, CeilingCheckForbidsTheHeadStartUnderARoof) {
    zv::GameObject* roof = &Obstacle({0, 6, 0}, {6, 1, 6})->gameObject();
    Steps(26);
    EXPECT_FALSE(Modules.allowUseHoverbike);
    engine.Destroy(roof);
    Steps(26);
    EXPECT_TRUE(Modules.allowUseHoverbike);
}

TEST_F(HeroMovement, GroundNearSkipsObstaclesThatCanBeCleared) {
    heroObject->transform.SetPosition({5, 10, 0});  // the query looks at the middle lane from the ray height
    zv::GameObject* road = engine.CreateObject("Road");
    road->layer = engine.layers.NameToLayer(HeroLayers::kGround);
    road->transform.SetPosition({0, 0.25f, 0});
    road->transform.SetLocalScale({4, 0.5f, 4});
    road->AddComponent<zv::BoxCollider>();
    Obstacle({0, 1.5f, 0}, {2, 2, 2});  // an obstacle that can be cleared: looked through
    EXPECT_FLOAT_EQ(hero->GetGroundNear(), 0.5f);
    Obstacle({0, 4, 0}, {2, 1, 2})->neverDestroy = true;  // one that stays: its top counts
    EXPECT_FLOAT_EQ(hero->GetGroundNear(), 4.5f);
}

TEST_F(HeroMovement, GroundNearNeverAnswersAboveItsBound) {
    // The flat ground (top at 0) with a block that stays; the ray starts a unit above the hero. From above
    // the block, from inside it, from over the ground, from just under its top (the ground is above the
    // hero), from inside the ground and far below it (nothing found: the answer is 0, above the hero).
    Obstacle({0, 2, 0}, {2, 1, 2})->neverDestroy = true;
    const struct {
        float heroY, ground;
    } cases[] = {{10.0f, 2.5f}, {1.4f, 0.0f}, {0.0f, 0.0f}, {-0.6f, 0.0f}, {-1.5f, 0.0f}, {-20.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heroY);
        heroObject->transform.SetPosition({0, c.heroY, 0});
        EXPECT_FLOAT_EQ(hero->GetGroundNear(), c.ground);
        EXPECT_LE(hero->GetGroundNear(), hero->GroundNearAtMost());
    }
}

TEST_F(HeroMovement, DisplayCopyHasNoBodyAndIgnoresTheFrame) {
    hero->SetupShowMenu(2);
    Steps(1);
    EXPECT_EQ(hero->Body(), nullptr);
    EXPECT_EQ(hero->myCollider.Get(), nullptr);
    EXPECT_EQ(heroObject->FindDeep("Shadow"), nullptr);
    EXPECT_NEAR(hero->CallAniMenu(hero->aniIdleMenu, 1.0f, true), 2.4f, 1e-4f);
    EXPECT_FLOAT_EQ(hero->CallAniMenu({"hero_noSuchClip"}, 1.0f, true), 0.0f);
}

}  // namespace

namespace {

TEST_F(HeroMovement, LeavingTheWorldEndsTheRunWithoutSaveMe) {
    heroObject->transform.SetPosition({-10.5f, 0, 0});
    Steps(1);
    EXPECT_EQ(Modules.statusGame, StatusGame::over);
    Steps(200);
    EXPECT_EQ(saveMeOffers, 0);
}

}  // namespace

namespace {

TEST_F(HeroMovement, JetpackClimbHoldsWhileItsTimerRuns) {
    bool timer = true;
    int removed = 0;
    hero->links.FlightTimerRunning = [&] { return timer; };
    hero->links.RemoveFlight = [&] {
        ++removed;
        Modules.useRocket = false;
    };
    Modules.useRocket = true;
    hero->StartJump();
    EXPECT_TRUE(hero->Body()->isKinematic());
    EXPECT_FLOAT_EQ(hero->maxHeightJump, 20.0f);
    ASSERT_TRUE(StepUntil([&] { return Pos().y >= 20.0f; }));
    Steps(100);
    EXPECT_FLOAT_EQ(Pos().y, 20.0f) << "stays at the top";
    EXPECT_FALSE(hero->checkFalling);
    timer = false;
    ASSERT_TRUE(StepUntil([&] { return hero->checkFalling; }, 20));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(hero->Body()->isKinematic());
}

TEST_F(HeroMovement, TrampolineHangsTwoSecondsThenTheNormalHang) {
    Modules.useJumper = true;
    hero->StartJump();
    ASSERT_TRUE(StepUntil([&] { return Pos().y >= 20.0f; }));
    int steps = 0;
    while (!hero->checkFalling && steps < 300) {
        engine.Step(0.02f);
        ++steps;
    }
    EXPECT_EQ(steps, 110) << "100 steps of 2.0 s and 10 of 0.2 s, counted in fixed steps";
}

}  // namespace
