// Contacts of the hero: stumbles, bounces, crashes, the save-me offer, the bonus road and the tutorial.
#include "HeroFixture.h"

namespace {

// Each test places an obstacle, hands the contact directly to OnCollisionEnter or calls a crash
// method, then steps the engine and reads the hero's fields and Modules. Links to the board, the
// online room and the bonus road are replaced by counters, so those effects are counted but not
// carried out. The tests rely on a start in play with distanceEnemy 2 and speedAddMoreUse 1, and
// set flags such as useSkis before the contact that should see them.
struct HeroContacts : HeroFixture {
    int lostBoards = 0, leftRoom = 0, bonusLeft = 0;
    void SetUp() override {
        HeroFixture::SetUp();
        // Only counts: Modules.useSkis stays true after the board is lost, so a later contact in
        // the same test still finds the hero on the board.
        hero->links.LoseSkis = [this] { ++lostBoards; };
        hero->links.LeaveRoom = [this] { ++leftRoom; };
        hero->links.LeaveBonusRoad = [this] { ++bonusLeft; };
    }
    // A wall in the left lane touched on the hero's left side while changing lane.
    BarrierInformation* SideHit() {
        // The wall is centred on the left lane and 3 wide, so it covers x from -6.5 to -3.5. It is
        // 30 long, so it lies beside the hero for the whole bounce.
        BarrierInformation* wall = Obstacle({-5, 1.5f, 0}, {3, 3, 30});
        // The contact point is taken from the hero's current position, not from the wall, so the
        // hit counts even though the hero has not reached the wall yet.
        hero->OnCollisionEnter(ContactAt(wall->gameObject(), Pos() + glm::vec3(-0.5f, 1.2f, 0)));
        return wall;
    }
    BarrierInformation* FrontHit(TypeFalling kind) {
        BarrierInformation* box = Obstacle({0, 1.5f, 3}, {3, 3, 3});
        // The kind must be set before the contact is delivered, because the crash reads it from
        // the obstacle during OnCollisionEnter.
        box->typeFalling = kind;
        hero->OnCollisionEnter(ContactAt(box->gameObject(), Pos() + glm::vec3(0, 1.2f, 0.4f)));
        return box;
    }
};

TEST_F(HeroContacts, SideHitStumblesAndBouncesBack) {
    hero->MoveLeft(true);
    // The hit has to come while the lane change is still under way; the bounce then leads back to
    // the lane it started from, here x=0.
    Steps(3);
    SideHit();
    EXPECT_EQ(hero->typeCollider, TypeCollider::left);
    EXPECT_TRUE(hero->mesStartBack);
    EXPECT_TRUE(hero->stopMoveLeftRight);
    EXPECT_EQ(Modules.distanceEnemy, 1);
    EXPECT_EQ(Modules.speedAddMoreUse, 0.0f);
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    // An ASSERT, since the position and speed checks below mean nothing if the bounce never ends.
    ASSERT_TRUE(StepUntil([&] { return hero->doneBackHero; }));
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    EXPECT_EQ(Modules.speedAddMoreUse, 1.0f);
    EXPECT_TRUE(hero->mesAniRunNow == TypeAniRun::seeSideLeft ||
                hero->mesAniRunNow == TypeAniRun::seeSideRight);
}

TEST_F(HeroContacts, SideHitWhileBouncingIsThrownOut) {
    hero->MoveLeft(true);
    Steps(3);
    SideHit();
    // The first hit has started the bounce and no step runs in between, so this one meets a hero
    // who is still bouncing. That turns a stumble into a crash.
    SideHit();
    EXPECT_EQ(hero->statusHero, StatusHero::fallB);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieBackScene);
    EXPECT_EQ(Modules.statusGame, StatusGame::over);
}

TEST_F(HeroContacts, SideHitWhileBouncingOnTheBoardCostsTheBoard) {
    Modules.useSkis = true;
    hero->MoveLeft(true);
    Steps(3);
    SideHit();
    SideHit();
    EXPECT_EQ(lostBoards, 1);
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
}

TEST_F(HeroContacts, SecondStumbleIsACatchUnlessOnTheBoard) {
    // One step short of a catch, so a single stumble is enough.
    Modules.distanceEnemy = 1;
    hero->ColliderObjectSlowSpeed();
    EXPECT_EQ(hero->statusHero, StatusHero::fallC);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieCatch);
    EXPECT_EQ(Modules.distanceEnemy, 0);
    // The catch ended the game, so play is restored by hand before the second half. The hero
    // itself is not reset and still has fallC, which means the run status expected at the end must
    // come from the stumble on the board.
    Modules.statusGame = StatusGame::play;
    Modules.distanceEnemy = 1;
    Modules.useSkis = true;
    int boardTimersEnded = 0;
    hero->links.EndSkisTimers = [&] { ++boardTimersEnded; };
    hero->ColliderObjectSlowSpeed();
    EXPECT_EQ(boardTimersEnded, 1);
    EXPECT_EQ(Modules.distanceEnemy, 2);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
}

TEST_F(HeroContacts, TutorialSideHitsOnlyBounce) {
    Modules.gameGuide = "YES";
    hero->MoveLeft(true);
    Steps(3);
    SideHit();
    EXPECT_TRUE(hero->mesStartBack);
    // The distance and speed keep their starting values, so the bounce happens without the penalty
    // of a stumble.
    EXPECT_EQ(Modules.distanceEnemy, 2);
    EXPECT_EQ(Modules.speedAddMoreUse, 1.0f);
}

TEST_F(HeroContacts, FrontOfSomethingThatIsNotAnObstacleDoesNothing) {
    // The post has no BarrierInformation. The contact is still classified as front, but the
    // reaction to it is none.
    zv::GameObject* post = engine.CreateObject("Post");
    post->transform.SetPosition({0, 1, 3});
    hero->OnCollisionEnter(ContactAt(*post, Pos() + glm::vec3(0, 1.2f, 0.4f)));
    EXPECT_EQ(hero->typeCollider, TypeCollider::front);
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
}

TEST_F(HeroContacts, FlyingIgnoresEveryContact) {
    Modules.useRocket = true;
    FrontHit(TypeFalling::front);
    SideHit();
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    EXPECT_FALSE(hero->mesStartBack);
    EXPECT_EQ(Modules.distanceEnemy, 2);
}

TEST_F(HeroContacts, SlowObstacleStopsTheTrackUntilTheNextLaneChangeEnds) {
    BarrierInformation* mud = Obstacle({0, 0.2f, 2}, {3, 0.4f, 3});
    mud->typeBarrier = TypeBarrier::slowSpeed;
    hero->OnCollisionEnter(ContactAt(mud->gameObject(), Pos() + glm::vec3(0, 0.1f, 0.4f)));
    EXPECT_EQ(hero->typeCollider, TypeCollider::slower);
    EXPECT_EQ(Modules.speedAddMoreUse, 0.0f);
    // Twenty steps are 0.4 s; they show that time alone does not bring the speed back, only the
    // end of a lane change does.
    Steps(20);
    EXPECT_EQ(Modules.speedAddMoreUse, 0.0f) << "still standing";
    hero->MoveRight(true);
    ASSERT_TRUE(StepUntil([&] { return hero->doneMoveLeftRight; }));
    EXPECT_EQ(Modules.speedAddMoreUse, 1.0f);
}

TEST_F(HeroContacts, CrashKindsAndTheirSaveMeDelays) {
    struct Row {
        TypeFalling kind;
        StatusHero status;
        TypeAniRun clip;
        // The save-me delay in steps of 0.02 s: 1 s is 50, 2 s is 100 and 3 s is 150.
        int steps;
    };
    const Row rows[] = {{TypeFalling::front, StatusHero::fallA, TypeAniRun::dieFront, 50},
                        {TypeFalling::back, StatusHero::fallA, TypeAniRun::dieBack, 50},
                        {TypeFalling::backScene, StatusHero::fallB, TypeAniRun::dieBackScene, 100},
                        {TypeFalling::policeCatch, StatusHero::fallC, TypeAniRun::dieCatch, 150}};
    for (const auto& r : rows) {
        Modules.statusGame = StatusGame::play;
        // Clears the previous row's crash and also schedules SetEnemyFar, which gives the check
        // below a pending timer that the crash has to cancel.
        hero->ReStart();
        saveMeOffers = 0;
        hero->ColliderWithBarrier(r.kind);
        EXPECT_EQ(hero->statusHero, r.status);
        EXPECT_EQ(hero->mesAniRunNow, r.clip);
        EXPECT_EQ(Modules.statusGame, StatusGame::over);
        EXPECT_FALSE(hero->IsInvoking("SetEnemyFar")) << "pending timers cancelled";
        // The offer is bracketed, not hit exactly: for a front crash there is none after 49 steps
        // and one after 51, which leaves a step of tolerance on each side.
        Steps(r.steps - 1);
        EXPECT_EQ(saveMeOffers, 0) << static_cast<int>(r.kind);
        Steps(2);
        EXPECT_EQ(saveMeOffers, 1) << static_cast<int>(r.kind);
    }
}

TEST_F(HeroContacts, FrontHitCrashesWithTheObstaclesKind) {
    // The kind is back although the hit is from the front, so the dieBack clip can only have come
    // from the obstacle's own typeFalling.
    FrontHit(TypeFalling::back);
    EXPECT_EQ(hero->typeCollider, TypeCollider::front);
    EXPECT_EQ(hero->statusHero, StatusHero::fallA);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieBack);
}

TEST_F(HeroContacts, FrontHitOnTheBoardCostsTheBoard) {
    Modules.useSkis = true;
    FrontHit(TypeFalling::front);
    EXPECT_EQ(lostBoards, 1);
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
}

TEST_F(HeroContacts, CrashOnTheBonusRoadEndsTheRoadNotTheRun) {
    Modules.useBonus = true;
    // At distance 1 the stumble would normally be a catch with dieCatch; on the bonus road it
    // plays dieBack and leaves the distance alone.
    Modules.distanceEnemy = 1;
    hero->ColliderObjectSlowSpeed();  // a catch on the bonus road
    EXPECT_EQ(Modules.statusGame, StatusGame::bonusEffect);
    EXPECT_TRUE(hero->overBonusRoad);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieBack);
    EXPECT_EQ(Modules.distanceEnemy, 1) << "the chaser stays right behind, not caught";
    EXPECT_EQ(bonusLeft, 1);
    hero->ColliderWithBarrier(TypeFalling::front);  // already leaving: nothing more
    EXPECT_EQ(bonusLeft, 1);
    // Four seconds, longer than the longest save-me delay of 150 steps, so a late offer would show
    // up too.
    Steps(200);
    EXPECT_EQ(saveMeOffers, 0);
}

TEST_F(HeroContacts, OnlineCrashLeavesTheRoomInsteadOfSaveMe) {
    Modules.startViewOnline = true;
    hero->ColliderWithBarrier(TypeFalling::front);
    EXPECT_EQ(leftRoom, 1) << "the crash leaves at once, before the save-me delay";
    // Runs past the 50-step delay of a front crash, the moment at which an offer or a second leave
    // would come.
    Steps(60);
    EXPECT_EQ(leftRoom, 1);
    EXPECT_EQ(saveMeOffers, 0);
}

TEST_F(HeroContacts, CrackedScreenOnceAfterBeingThrownOut) {
    zv::GameObject* crack = engine.CreateObject("Crack");
    crack->SetActive(false);
    Modules.panelCrackGlass = crack;
    hero->ColliderWithBarrier(TypeFalling::backScene);
    EXPECT_FALSE(crack->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return crack->activeSelf(); }, 100));
    // Hidden again by hand: code that kept showing the crack would bring it back within the next
    // steps.
    crack->SetActive(false);
    Steps(20);
    EXPECT_FALSE(crack->activeSelf()) << "shown once";
}

TEST_F(HeroContacts, StuckAfterACrashDoesNotCrashAgain) {
    // A bounce starts with an obstacle around; the hero crashes, then its slide back meets the obstacle.
    hero->MoveLeft(true);
    Steps(3);
    BarrierInformation* wall = SideHit();
    hero->ColliderWithBarrier(TypeFalling::front);
    wall->gameObject().transform.SetPosition(Pos());  // the hero is now inside it
    // Eighty steps outlast the 50-step delay of the first crash. One offer and the unchanged fallA
    // show that being stuck started no second crash.
    Steps(80);
    EXPECT_EQ(saveMeOffers, 1);
    EXPECT_EQ(hero->statusHero, StatusHero::fallA);
}

TEST_F(HeroContacts, FoundInsideAnObstacleOnTheBoardLosesItOnceAndBouncesOn) {
    Modules.useSkis = true;  // the board stays ridden until its timer's delayed removal
    hero->MoveLeft(true);
    Steps(3);
    BarrierInformation* wall = SideHit();
    // The LoseSkis counter never clears useSkis, so the hero is inside the wall and on the board
    // step after step. The count of 1 shows that the loss is not repeated.
    wall->gameObject().transform.SetPosition(Pos());  // the hero is now inside it
    ASSERT_TRUE(StepUntil([&] { return hero->doneBackHero; }, 120));
    EXPECT_EQ(lostBoards, 1);
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
}

TEST_F(HeroContacts, AHiddenObstacleHoldsNobody) {
    // The board was lost and the obstacle around cleared away: the bounce goes on without a crash.
    hero->MoveLeft(true);
    Steps(3);
    BarrierInformation* wall = SideHit();
    wall->gameObject().transform.SetPosition(Pos());
    // The wall is where it would hold the hero, so only its inactive state lets the bounce finish.
    wall->gameObject().SetActive(false);
    ASSERT_TRUE(StepUntil([&] { return hero->doneBackHero; }, 120));
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
}

TEST_F(HeroContacts, OnlineRaceStopFreezesTheHero) {
    hero->SetStopGame();
    EXPECT_EQ(Modules.statusGame, StatusGame::stop);
    EXPECT_EQ(hero->statusHero, StatusHero::fallB);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::idleMenu);
    // A front crash would set fallA, so fallB afterwards proves it was ignored after the stop.
    hero->ColliderWithBarrier(TypeFalling::front);
    hero->MoveLeft(true);
    EXPECT_EQ(hero->statusHero, StatusHero::fallB);
    EXPECT_FALSE(hero->mesStartMove);
}

}  // namespace

namespace {

TEST_F(HeroContacts, SaveMeRevivesTheHeroInTheMiddleLane) {
    hero->MoveRight(true);
    Steps(2);
    FrontHit(TypeFalling::front);
    ASSERT_EQ(Modules.statusGame, StatusGame::over);
    Modules.totalKey = 5;
    ASSERT_TRUE(Modules.HandleReborn());
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runNormal);
    EXPECT_EQ(Pos().x, 0.0f);
    // Ten steps more than the 50-step delay of a front crash, so an offer that was not cancelled
    // would have appeared.
    Steps(60);
    EXPECT_EQ(saveMeOffers, 0) << "the pending offer was cancelled";
}

}  // namespace

namespace {

// Track pieces size their colliders on unscaled objects (the object sits on the road at the lane).
struct TrackShapedObstacle : HeroContacts {
    // The object's position is the bottom of the train and its scale stays 1; only the collider
    // has the size. Centre plus half the scale would give a top of 0.5 for a train at y=0, while
    // its real roof is at 3.5.
    BarrierInformation* Train(glm::vec3 at, glm::vec3 size) {
        zv::GameObject* o = engine.CreateObject("Collider0");
        o->layer = engine.layers.NameToLayer(HeroLayers::kBarrier);
        o->transform.SetPosition(at);
        auto* c = o->AddComponent<zv::BoxCollider>();
        c->SetCenter({0, size.y * 0.5f, 0});
        c->SetSize(size);
        return o->AddComponent<BarrierInformation>();
    }
};

TEST_F(TrackShapedObstacle, LowFrontContactIsAHeadOnCrash) {
    BarrierInformation* train = Train({0, 0, 12}, {3, 3.5f, 20});
    train->typeFalling = TypeFalling::front;
    // The point is 3.45 below the real roof, far too low for a landing.
    zv::Collision c = ContactAt(train->gameObject(), Pos() + glm::vec3(0, 0.05f, 0.4f));  // near the feet
    c.collider = train->gameObject().GetComponent<zv::Collider>();
    hero->OnCollisionEnter(c);
    EXPECT_EQ(hero->typeCollider, TypeCollider::front);
    EXPECT_EQ(hero->statusHero, StatusHero::fallA);
}

TEST_F(TrackShapedObstacle, ContactOnItsRoofIsALanding) {
    BarrierInformation* train = Train({0, 0, 0}, {3, 3.5f, 20});
    heroObject->transform.SetPosition({0, 3.5f, 0});
    // A bottom contact lands only while the hero is falling; without this flag the reaction would
    // be none.
    hero->checkFalling = true;
    hero->OnCollisionEnter(ContactAt(train->gameObject(), {0, 3.5f, 0}));
    EXPECT_EQ(hero->typeCollider, TypeCollider::bottom);
    EXPECT_FALSE(hero->checkFalling) << "landed";
    EXPECT_EQ(hero->checkEnterExitCol, train->gameObject().HandleIndex());
}

}  // namespace
