// Contact classification, reactions, stumbles and crash kinds of the hero.
#include <gtest/gtest.h>

#include "hero/HeroContactRules.h"

namespace {

// Hand-built inputs go straight into the static functions of HeroContactRules, with no engine and
// no hero object, and the answers are compared with tables. Classify turns a contact point into a
// side, and React turns a side plus state flags into a reaction. Stumble and Crash give the
// numbers that go with those reactions. The tests share no state, so they can run in any order and
// a new case is normally just a new row.
struct ClassifyRow {
    const char* name;
    ContactInput in;
    TypeCollider expected;
};

// Builds a contact on an obstacle: hasRecord is true and every field not set here keeps its
// ContactInput default. The top is derived from the centre, so a box with centre y=2 and scaleY 4
// gets objectTop 2 + 4 * 0.5 = 4. Pass scaleY whenever the height matters, since the default of 2
// would put that top at 3.
ContactInput Touch(glm::vec3 local, glm::vec3 world, glm::vec3 objectPos, float scaleY = 2.0f) {
    ContactInput c;
    c.localPoint = local;
    c.worldPoint = world;
    c.objectPosition = objectPos;
    c.objectTop = objectPos.y + scaleY * 0.5f;
    c.hasRecord = true;
    return c;
}

// Takes the contact by value and lets f edit the copy, so land, lowFront, sideL and face stay
// unchanged for the rows that follow.
template <class F>
ContactInput With(ContactInput c, F f) {
    f(c);
    return c;
}

TEST(HeroContactRules, ClassifierTable) {
    // A box obstacle 4 high at x=0 standing on the ground (centre y=2); roof top at y=4.
    const glm::vec3 box{0, 2, 3};
    // The world point y=4 equals objectTop, so the gap to the roof is 0 and the low local point
    // counts as standing on it.
    const ContactInput land = Touch({0, -0.5f, 0}, {0, 4, 0}, box, 4.0f);
    // The local height is the same as in land, but the world point is at 0.2, which is 3.8 below
    // the top. This is what makes it a front hit instead of a landing.
    const ContactInput lowFront = Touch({0, -0.5f, 0.3f}, {0, 0.2f, 1}, box, 4.0f);
    // The answer also depends on the lane the hero came from: the object is at x=-5, so oldPointX
    // 0 gives left while oldPointX -5 gives front.
    const ContactInput sideL = Touch({-0.3f, 0, 0}, {-1, 1, 0}, {-5, 2, 0}, 4.0f);
    // Local x and y are both 0, so neither a side nor a low point decides and the object's z does:
    // 3 gives front, -2 gives bottom.
    const ContactInput face = Touch({0, 0, 0.3f}, {0, 1, 1}, box, 4.0f);
    // The rows also fix which rule wins. A slowSpeed barrier beats a side hit, and alwaysFall
    // turns a side hit into a front hit. Wall flags then replace a front result with their own
    // side, left before right when both are set, but a side already found from the point stays: a
    // right hit with isWallLeft remains right.
    const ClassifyRow rows[] = {
        {"low point near the top is a landing", land, TypeCollider::bottom},
        {"low point far below the top is a front hit", lowFront, TypeCollider::front},
        {"low point far below top of a neverFall stays bottom",
         With(lowFront, [](ContactInput& c) { c.typeBarrier = TypeBarrier::neverFall; }),
         TypeCollider::bottom},
        {"no record: low point is bottom", With(lowFront, [](ContactInput& c) { c.hasRecord = false; }),
         TypeCollider::bottom},
        {"rolling: -0.2 is low",
         With(Touch({0, -0.2f, 0}, {0, 4, 0}, box, 4), [](ContactInput& c) { c.rolling = true; }),
         TypeCollider::bottom},
        {"standing: -0.2 is not low either", Touch({0, -0.2f, 0}, {0, 1, 1}, box, 4), TypeCollider::front},
        {"rolling: -0.05 is not low",
         With(Touch({0, -0.05f, 0}, {0, 4, 0}, box, 4), [](ContactInput& c) { c.rolling = true; }),
         TypeCollider::front},
        {"side hit left", With(sideL, [](ContactInput& c) { c.oldPointX = 0; }), TypeCollider::left},
        {"side hit right",
         With(Touch({0.3f, 0, 0}, {1, 1, 0}, {5, 2, 0}, 4), [](ContactInput& c) { c.oldPointX = 0; }),
         TypeCollider::right},
        {"side hit of the lane we came from is a front hit",
         With(sideL, [](ContactInput& c) { c.oldPointX = -5; }), TypeCollider::front},
        {"centre point, obstacle ahead: front", face, TypeCollider::front},
        {"centre point, obstacle behind: bottom",
         With(face, [](ContactInput& c) { c.objectPosition.z = -2; }), TypeCollider::bottom},
        {"centre point on neverFall in the old lane: bottom",
         With(face, [](ContactInput& c) { c.typeBarrier = TypeBarrier::neverFall; }), TypeCollider::bottom},
        {"slowSpeed wins over any side",
         With(sideL, [](ContactInput& c) { c.typeBarrier = TypeBarrier::slowSpeed; }), TypeCollider::slower},
        {"alwaysFall side hit is front",
         With(sideL, [](ContactInput& c) { c.typeBarrier = TypeBarrier::alwaysFall; }), TypeCollider::front},
        {"alwaysFall left wall",
         With(land,
              [](ContactInput& c) {
                  c.typeBarrier = TypeBarrier::alwaysFall;
                  c.isWallLeft = true;
              }),
         TypeCollider::left},
        {"front on a right wall", With(face, [](ContactInput& c) { c.isWallRight = true; }),
         TypeCollider::right},
        {"left wins over right",
         With(face,
              [](ContactInput& c) {
                  c.isWallRight = true;
                  c.isWallLeft = true;
              }),
         TypeCollider::left},
        {"side hit on a wall keeps its side",
         With(Touch({0.3f, 0, 0}, {1, 1, 0}, {5, 2, 0}, 4), [](ContactInput& c) { c.isWallLeft = true; }),
         TypeCollider::right},
        {"no contact point is front", With(land, [](ContactInput& c) { c.hasPoint = false; }),
         TypeCollider::front},
    };
    // EXPECT_STREQ compares the text, not the pointers, and prints readable side names. A failed
    // row does not stop the loop, so one run reports every wrong row.
    for (const auto& r : rows)
        EXPECT_STREQ(HeroContactRules::SideName(HeroContactRules::Classify(r.in)),
                     HeroContactRules::SideName(r.expected))
            << r.name;
}

struct ReactRow {
    const char* name;
    ReactionInput in;
    ContactReaction expected;
};

// The base case is an obstacle hit with the other flags at their defaults. f is a plain function
// pointer, so the lambdas in the table cannot capture anything; null leaves the base case as it
// is.
ReactionInput R(TypeCollider side, void (*f)(ReactionInput&) = nullptr) {
    ReactionInput r;
    r.side = side;
    r.hasRecord = true;
    if (f) f(r);
    return r;
}

TEST(HeroContactRules, ReactionTable) {
    using T = TypeCollider;
    // Skis replace a crash with loseSkis, both for a front hit and for a side hit while bouncing.
    // A wall ride needs skis and supportSkis together, but once riding, further side hits are
    // ignored with or without support. Flying is checked against the front case because that one
    // would otherwise crash.
    const ReactRow rows[] = {
        {"bottom while falling lands", R(T::bottom, [](ReactionInput& r) { r.falling = true; }),
         ContactReaction::landing},
        {"bottom while not falling", R(T::bottom), ContactReaction::none},
        {"bottom with balloon", R(T::bottom, [](ReactionInput& r) { r.falling = r.balloon = true; }),
         ContactReaction::balloonLanding},
        {"side hit stumbles and bounces", R(T::left), ContactReaction::stumbleBounce},
        {"side hit on skis, supportSkis: wall ride",
         R(T::right, [](ReactionInput& r) { r.skis = r.supportSkis = true; }), ContactReaction::wallRide},
        {"second side hit during a wall ride is ignored",
         R(T::right, [](ReactionInput& r) { r.skis = r.supportSkis = r.wallRiding = true; }),
         ContactReaction::none},
        {"second side hit during a wall ride, wall without support, is ignored",
         R(T::left, [](ReactionInput& r) { r.skis = r.wallRiding = true; }), ContactReaction::none},
        {"side hit on skis, no support", R(T::left, [](ReactionInput& r) { r.skis = true; }),
         ContactReaction::stumbleBounce},
        {"side hit while bouncing", R(T::left, [](ReactionInput& r) { r.bouncing = true; }),
         ContactReaction::crashBackScene},
        {"side hit while bouncing on skis", R(T::left, [](ReactionInput& r) { r.bouncing = r.skis = true; }),
         ContactReaction::loseSkis},
        {"front on skis", R(T::front, [](ReactionInput& r) { r.skis = true; }), ContactReaction::loseSkis},
        {"front on an obstacle", R(T::front), ContactReaction::crashObstacle},
        {"front on a non-obstacle", R(T::front, [](ReactionInput& r) { r.hasRecord = false; }),
         ContactReaction::none},
        {"slower", R(T::slower), ContactReaction::stumble},
        {"flying ignores everything", R(T::front, [](ReactionInput& r) { r.flying = true; }),
         ContactReaction::none},
    };
    for (const auto& r : rows)
        EXPECT_STREQ(HeroContactRules::ReactionName(HeroContactRules::React(r.in)),
                     HeroContactRules::ReactionName(r.expected))
            << r.name;
}

// Each call gets the whole situation as arguments (chaser distance, board, flying) and returns a
// fresh outcome, so o carries nothing from one call to the next.
TEST(HeroContactRules, StumbleBringsTheChaserAndCatches) {
    // Chaser far (2): comes close, track slows.
    StumbleOutcome o = HeroContactRules::Stumble(2, false, false);
    EXPECT_EQ(o.distanceEnemy, 1);
    EXPECT_TRUE(o.slowDown);
    EXPECT_FALSE(o.catchCrash);
    // Chaser right behind: caught.
    o = HeroContactRules::Stumble(1, false, false);
    EXPECT_TRUE(o.catchCrash);
    EXPECT_EQ(o.distanceEnemy, 0);
    // With the hoverboard the board is used up and the chaser drops back.
    o = HeroContactRules::Stumble(1, true, false);
    EXPECT_FALSE(o.catchCrash);
    EXPECT_TRUE(o.skisUsedUp);
    EXPECT_EQ(o.distanceEnemy, 2);
    // Already 0 (caught and not yet reset) never goes negative and still counts as a catch.
    o = HeroContactRules::Stumble(0, false, false);
    EXPECT_EQ(o.distanceEnemy, 0);
    EXPECT_TRUE(o.catchCrash);
    // While flying no slow-down.
    EXPECT_FALSE(HeroContactRules::Stumble(2, false, true).slowDown);
}

TEST(HeroContactRules, CrashKinds) {
    struct Row {
        TypeFalling k;
        StatusHero s;
        TypeAniRun clip;
        // In seconds. HeroContactTest.cpp waits for the same delays in engine steps, so a change
        // here needs a change there: 1.0 s is 50 steps of 0.02 s.
        float delay;
    };
    // Front and back share status and delay and differ only in the clip, so the clip is the one
    // field that tells them apart.
    const Row rows[] = {
        {TypeFalling::front, StatusHero::fallA, TypeAniRun::dieFront, 1.0f},
        {TypeFalling::back, StatusHero::fallA, TypeAniRun::dieBack, 1.0f},
        {TypeFalling::backScene, StatusHero::fallB, TypeAniRun::dieBackScene, 2.0f},
        {TypeFalling::policeCatch, StatusHero::fallC, TypeAniRun::dieCatch, 3.0f},
    };
    for (const auto& r : rows) {
        const CrashPlan p = HeroContactRules::Crash(r.k);
        EXPECT_EQ(p.statusHero, r.s);
        EXPECT_EQ(p.clipKind, r.clip);
        EXPECT_FLOAT_EQ(p.saveMeDelay, r.delay);
    }
    EXPECT_FLOAT_EQ(HeroContactRules::Crash(TypeFalling::backScene).cameraFactor, 0.01f);
    EXPECT_TRUE(HeroContactRules::Crash(TypeFalling::policeCatch).caught);
}

}  // namespace
