// Solid contacts: the cases the hero classifies (landing, front, side, under, ramp, moving platform), pushes
// without tunnelling at track speed, and the layer matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

// At the 0.02 s fixed step this is 600 units per second. One step carries a piece much further
// than most obstacles here are deep, so a check of end positions alone would miss them.
constexpr float kTrack = -12.0f;  // the fastest track: units per fixed step toward the hero

// One row of the table that HeroClassifiesEachTouchBySide runs. Each row gets its own scene, so a
// case may resize the hero or move pieces without affecting the next one.
struct ContactCase {
    const char* name;
    // Height of the hero's feet at the start. The cases that begin in contact set it to the top of
    // what they stand on, such as 1.0 for the platform.
    float heroFeet;
    // Whether the scene has its ground. Touches with it are skipped by the runner, so a case with
    // ground can still expect to touch nothing.
    bool ground;
    // Builds the scene; returns the moves applied after each step (and may change the hero).
    std::function<std::vector<std::pair<GameObject*, glm::vec3>>(PhysicsScene&)> build;
    // Must be long enough for the piece to reach the hero and, where the case checks for it, to
    // pass. A touch that comes later counts as missing.
    int steps;
    const char* other;  // first collider touched that is not the ground ("" = nothing may be touched)
    const char* side;   // hero's classification of that touch
    std::function<void(PhysicsScene&, int step)> perStep;  // checks after each step (may be null)
    // Runs once, after the whole step that reported the touch, so positions read from the scene
    // already include the push.
    std::function<void(PhysicsScene&, const PhysicsEvent&)> atContact;  // checks on the expected touch
};

std::vector<ContactCase> Cases() {
    std::vector<ContactCase> cases;
    cases.push_back({"LandOnRoof", 6.0f, true,
                     [](PhysicsScene& s) {
                         // Centre 1.5 and height 3 put the top at 3.0, so the hero starts 3 units
                         // above it.
                         s.AddPiece("roof", {0, 1.5f, 0}, {3, 3, 10}, 0.0f);
                         return std::vector<std::pair<GameObject*, glm::vec3>>{};
                     },
                     60, "roof", "bottom",
                     [](PhysicsScene& s, int step) {
                         // The earlier steps are left for the fall. After them the feet must hold
                         // the same height on each step, so a resting contact may neither sink nor
                         // bounce.
                         if (step > 30) {
                             EXPECT_NEAR(s.Feet(), 3.0f, 1e-4f) << "resting without jitter";
                         }
                     },
                     [](PhysicsScene& s, const PhysicsEvent& e) {
                         EXPECT_NEAR(e.point.y, 3.0f, 1e-4f);
                         EXPECT_NEAR(e.normal.y, 1.0f, 1e-6f);
                         EXPECT_NEAR(s.Feet(), 3.0f, 1e-4f);
                     }});
    cases.push_back({"HitFrontFace", 0.0f, true,
                     [](PhysicsScene& s) {
                         // The centre goes 30, 18, 6, -6. The front face therefore jumps from 5.5
                         // to -6.5 in one step and crosses the whole hero, who stands at z 0.
                         GameObject* p = s.AddPiece("wall", {0, 1.5f, 0}, {3, 3, 1}, 30.0f);
                         return std::vector<std::pair<GameObject*, glm::vec3>>{{p, {0, 0, kTrack}}};
                     },
                     6, "wall", "front", nullptr,
                     [](PhysicsScene& s, const PhysicsEvent& e) {
                         float wallFront = s.engine.Find("wall")->GetComponent<BoxCollider>()->bounds().min.z;
                         EXPECT_NEAR(e.point.z, wallFront, 1e-4f);
                         EXPECT_LE(s.heroBox->bounds().max.z, wallFront + 1e-4f)
                             << "pushed, not passed through";
                         EXPECT_NEAR(e.normal.z, -1.0f, 1e-6f);
                     }});
    cases.push_back({"GrazeRightSide", 0.0f, true,
                     [](PhysicsScene& s) {
                         // The near face is at 4 - 1.5 = 2.5. The train reaches 200 units either
                         // way and runs 14 * 12 = 168, so it stays beside the hero for the whole
                         // case and neither end face comes into play.
                         GameObject* p = s.AddPiece("train", {4, 1.5f, 0}, {3, 3, 400}, 0.0f);
                         // The hero is moved sideways as well, 0.25 a step. Being 1 wide, he
                         // reaches the train after 8 moves at x = 2.0. The remaining moves keep
                         // pressing him into it, 3.5 units in all, and the contact has to hold him
                         // at the face.
                         return std::vector<std::pair<GameObject*, glm::vec3>>{{p, {0, 0, kTrack}},
                                                                               {s.hero, {0.25f, 0, 0}}};
                     },
                     14, "train", "right",
                     [](PhysicsScene& s, int) { EXPECT_LE(s.heroBox->bounds().max.x, 2.5f + 1e-4f); },
                     [](PhysicsScene& s, const PhysicsEvent& e) {
                         EXPECT_NEAR(e.point.x, 2.5f, 1e-4f);
                         EXPECT_NEAR(s.Feet(), 0.0f, 1e-3f) << "a side push does not lift";
                     }});
    cases.push_back({"GrazeLeftSide", 0.0f, true,
                     [](PhysicsScene& s) {
                         GameObject* p = s.AddPiece("train", {-4, 1.5f, 0}, {3, 3, 400}, 0.0f);
                         return std::vector<std::pair<GameObject*, glm::vec3>>{{p, {0, 0, kTrack}},
                                                                               {s.hero, {-0.25f, 0, 0}}};
                     },
                     14, "train", "left", nullptr, nullptr});
    // The bar's underside is at 1.6 - 0.4 = 1.2. The rolled collider reaches from 0 to 1, which
    // leaves a gap of 0.2. In 8 steps the bar goes from 30 to -66, so it passes over him
    // completely, and the empty name makes any touch other than the ground fail.
    cases.push_back({"RollUnderBar", 0.0f, true,
                     [](PhysicsScene& s) {
                         // Rolling: the collider's height scale and centre height are halved.
                         s.heroCollider->transform.SetLocalScale({1, 1, 1});
                         s.heroCollider->transform.SetLocalPosition({0, 0.5f, 0});
                         GameObject* p = s.AddPiece("bar", {0, 1.6f, 0}, {3, 0.8f, 0.5f}, 30.0f);
                         return std::vector<std::pair<GameObject*, glm::vec3>>{{p, {0, 0, kTrack}}};
                     },
                     8, "", "", nullptr, nullptr});
    // The counterpart of RollUnderBar with the same bar and moves. The standing collider is 2 high
    // and so overlaps the bar from 1.2 up to 2.0. Together the two cases show that only the hero's
    // height decides the result.
    cases.push_back({"RunIntoBarStanding", 0.0f, true,
                     [](PhysicsScene& s) {
                         GameObject* p = s.AddPiece("bar", {0, 1.6f, 0}, {3, 0.8f, 0.5f}, 30.0f);
                         return std::vector<std::pair<GameObject*, glm::vec3>>{{p, {0, 0, kTrack}}};
                     },
                     8, "bar", "front", nullptr, nullptr});
    cases.push_back({"RideUpRamp", 0.0f, true,
                     [](PhysicsScene& s) {
                         // The ramp climbs 3 over a length of 30, so each step of 12 raises the
                         // hero by about 1.2. Its normal has y = 30 / sqrt(30 * 30 + 3 * 3), about
                         // 0.995, well above the 0.9 asked for at the touch.
                         GameObject* p = s.AddPiece<RampCollider>("ramp", {0, 1.5f, 0}, {3, 3, 30}, 40.0f);
                         GameObject* roof = s.engine.CreateObject("roof", p);
                         auto* b = roof->AddComponent<BoxCollider>();
                         // In the piece's own space the ramp covers z -15 to 15 and this box 15 to
                         // 45, with both tops at 3. The box's front face meets the ramp's high end
                         // exactly, and the hero must cross that seam without it counting as a
                         // wall.
                         b->SetCenter({0, 1.5f, 30});
                         b->SetSize({3, 3, 30});
                         return std::vector<std::pair<GameObject*, glm::vec3>>{{p, {0, 0, kTrack}}};
                     },
                     7, "ramp", "bottom",
                     [](PhysicsScene& s, int step) {
                         EXPECT_NEAR(s.hero->transform.Position().z, 0.0f, 1e-4f)
                             << "lifted, never pushed back";
                         // Goes through all events since the start, not just this step's, so the
                         // step in the message is when the check ran. A front touch on either the
                         // ramp or the roof fails it.
                         for (const auto& e : s.events)
                             EXPECT_NE(e.side, "front") << "step " << step << " " << e.other;
                         if (step == 6) {
                             EXPECT_NEAR(s.Feet(), 3.0f, 1e-3f) << "up on the roof";
                         }
                     },
                     [](PhysicsScene&, const PhysicsEvent& e) { EXPECT_GT(e.normal.y, 0.9f); }});
    cases.push_back({"StandOnMovingPlatform", 1.0f, false,
                     [](PhysicsScene& s) {
                         // Reaches 2000 units either way while the track runs 100 * 12 = 1200, so
                         // the hero never comes to an end of it. The top starts at 1.0, level with
                         // his feet.
                         GameObject* p = s.AddPiece("platform", {0, 0.5f, 0}, {3, 1, 4000}, 0.0f);
                         return std::vector<std::pair<GameObject*, glm::vec3>>{{p, {0, 0, kTrack}}};
                     },
                     100, "platform", "bottom",
                     [](PhysicsScene& s, int step) {
                         // Bob the platform up and down by up to 0.1 per step as it runs under the hero.
                         GameObject* p = s.engine.Find("platformPiece");
                         // Only the height is replaced. The depth is read back and kept, or the
                         // track movement made by Frame would be lost.
                         glm::vec3 pos = p->transform.Position();
                         pos.y = 0.5f * std::sin(static_cast<float>(step + 1) * 0.2f);
                         p->transform.SetPosition(pos);
                         float top = p->GetComponentInChildren<BoxCollider>()->bounds().max.y;
                         // The height set after the previous step, which is the one this step
                         // worked with. The platform's middle is 0.5 and its half height 0.5,
                         // hence the + 1.0. The height set just above only counts from the next
                         // step.
                         float before = 0.5f * std::sin(static_cast<float>(step) * 0.2f) + 1.0f;
                         if (step > 0) {
                             EXPECT_NEAR(s.Feet(), before, 0.02f) << "on the platform at step " << step;
                         }
                         (void)top;
                         EXPECT_NEAR(s.hero->transform.Position().z, 0.0f, 1e-4f)
                             << "not carried along depth";
                         // This must also hold while the platform sinks, when its top drops away
                         // from the feet by up to 0.1 in a step.
                         EXPECT_TRUE(s.Of("exit").empty()) << "never leaves it";
                     },
                     nullptr});
    return cases;
}

}  // namespace

// Runs each row of the table in a fresh scene. After each step it looks at the new events first
// and then calls perStep, so a check there sees the state in which the touch was reported.
TEST(Contacts, HeroClassifiesEachTouchBySide) {
    for (const ContactCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        PhysicsScene s(c.ground, c.heroFeet);
        auto moves = c.build(s);
        bool seen = false;
        for (int step = 0; step < c.steps; ++step) {
            // Events pile up over the whole scene. Remembering the count before the step limits
            // the loop below to what this step added.
            size_t before = s.events.size();
            s.Frame(moves);
            for (size_t k = before; k < s.events.size(); ++k) {
                const PhysicsEvent& e = s.events[k];
                if (e.kind != "enter" || e.other == "ground") continue;
                // For a case that expects no touch this ends the whole test at the first one, so
                // the rows after it do not run.
                ASSERT_STRNE(c.other, "") << "touched " << e.other;
                // Only the first touch is compared. Later ones are allowed, such as the roof that
                // follows the ramp.
                if (seen) continue;
                seen = true;
                EXPECT_EQ(e.other, c.other);
                EXPECT_EQ(e.side, c.side);
                EXPECT_EQ(e.contactCount, 5) << "four patch corners and the centre";
                if (c.atContact) c.atContact(s, e);
            }
            if (c.perStep) c.perStep(s, step);
        }
        // Catches the opposite failure, an expected touch that never came, which the loop alone
        // would pass without a word.
        EXPECT_EQ(seen, c.other[0] != '\0');
    }
}

// The starts run from 30 up to 42 in steps of 0.75, 16 phases over exactly one track step of 12.
// The wall therefore arrives at evenly spread offsets to the hero, including those where it lies
// wholly before him in one step and wholly behind him in the next.
TEST(Contacts, ThinWallAtTrackSpeedNeverPassesThrough) {
    // Every phase of a 0.2 deep wall moving 12 units per step meets the hero's front face exactly once,
    // whether its piece is a kinematic body or a plain object in a pool.
    for (int pooled = 0; pooled < 2; ++pooled)
        for (float start = 30.0f; start < 42.0f; start += 0.75f) {
            // The trace carries both loop values in one number: 1030.75 is the pooled run that
            // starts at 30.75.
            SCOPED_TRACE(start + 1000.0f * pooled);
            PhysicsScene s;
            GameObject* pool = pooled ? s.engine.CreateObject("pool") : nullptr;
            GameObject* p = s.AddPiece("wall", {0, 1.5f, 0}, {3, 3, 0.2f}, start, false, pool);
            int hits = 0;
            for (int step = 0; step < 6; ++step) {
                size_t before = s.events.size();
                s.Frame({{p, {0, 0, kTrack}}});
                for (size_t k = before; k < s.events.size(); ++k)
                    if (s.events[k].kind == "enter" && s.events[k].other == "wall") {
                        ++hits;
                        EXPECT_EQ(s.events[k].side, "front");
                    }
                // Once hit, the hero has to stay ahead of the wall in the remaining steps too. The
                // count of one at the end means that being pushed along must not break the touch
                // and begin it again.
                if (hits) {
                    float wallFront = s.engine.Find("wall")->GetComponent<BoxCollider>()->bounds().min.z;
                    EXPECT_LE(s.heroBox->bounds().max.z, wallFront + 1e-4f);
                }
            }
            EXPECT_EQ(hits, 1);
        }
}

// The same demand as for the thin wall, but for the body's own speed. From 20 the feet would go to
// about 8 and then to about -4, straight through a roof only 0.1 thick. There is no ground, so
// nothing else could stop the fall.
TEST(Contacts, FastFallLandsOnThinRoof) {
    PhysicsScene s(false, 20.0f);
    s.AddPiece("roof", {0, 0, 0}, {3, 0.1f, 3}, 0.0f);
    s.body->velocity = {0.0f, -600.0f, 0.0f};  // 12 units per step
    for (int i = 0; i < 5; ++i) s.Frame();
    ASSERT_EQ(s.Of("enter").size(), 1u);
    EXPECT_EQ(s.Of("enter")[0].side, "bottom");
    EXPECT_NEAR(s.Feet(), 0.05f, 1e-4f);
    // The landing must take away the whole downward speed exactly, with no tolerance.
    EXPECT_EQ(s.body->velocity.y, 0.0f);
}

// The roof reaches 5 units ahead of the hero and slides back 1 a step, so its end passes under him
// about halfway through the 12 steps. The steps after that must not report the end of the touch
// again.
TEST(Contacts, WalkingOffAnEdgeEndsTheTouchOnceAndTheBodyFalls) {
    PhysicsScene s(true, 3.0f);
    GameObject* p = s.AddPiece("roof", {0, 1.5f, 0}, {3, 3, 10}, 0.0f);
    for (int i = 0; i < 12; ++i) s.Frame({{p, {0, 0, -1.0f}}});
    auto exits = s.Of("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].other, "roof");
    for (int i = 0; i < 30; ++i) s.Frame();
    EXPECT_NEAR(s.Feet(), 0.0f, 1e-4f) << "landed on the ground below";
}

TEST(Contacts, IgnoredLayersPassThroughAndRestoredLayersCollide) {
    PhysicsScene s(false, 2.0f);
    GameObject* p = s.AddPiece("roof", {0, -0.5f, 0}, {3, 1, 3}, 0.0f);
    // The layer goes on the child that holds the collider, not on the piece above it. It is set
    // after the collider was made, so the physics has to use the present value.
    p->FindChild("roof")->layer = 9;
    s.heroCollider->layer = 8;
    s.world.IgnoreLayerCollision(8, 9);
    // Set as 8, 9 and asked as 9, 8: the order of the pair must not matter.
    EXPECT_TRUE(s.world.GetIgnoreLayerCollision(9, 8));
    for (int i = 0; i < 30; ++i) s.Frame();
    EXPECT_LT(s.Feet(), -1.0f);
    EXPECT_TRUE(s.events.empty());

    // The same drop with the pair ignored and then restored. The hero now rests on the roof's top
    // at 0, so the fall in the first scene was due to the layers and not to the set-up.
    PhysicsScene t(false, 2.0f);
    t.AddPiece("roof", {0, -0.5f, 0}, {3, 1, 3}, 0.0f)->FindChild("roof")->layer = 9;
    t.heroCollider->layer = 8;
    t.world.IgnoreLayerCollision(8, 9);
    t.world.IgnoreLayerCollision(8, 9, false);
    for (int i = 0; i < 30; ++i) t.Frame();
    EXPECT_NEAR(t.Feet(), 0.0f, 1e-4f);
}

// The feet start level with the roof's top, so the touch exists from the beginning and three steps
// give a single enter. Hiding the piece reports an exit that names it, while destroying it reports
// none. A script that pairs enter with exit cannot count on the second for a destroyed object.
TEST(Contacts, HiddenColliderEndsTheTouchAndDestroyedOneIsDroppedQuietly) {
    PhysicsScene s(false, 0.0f);
    GameObject* a = s.AddPiece("roofA", {0, -0.5f, 0}, {3, 1, 3}, 0.0f);
    for (int i = 0; i < 3; ++i) s.Frame();
    ASSERT_EQ(s.Of("enter").size(), 1u);
    a->SetActive(false);
    s.Frame();
    ASSERT_EQ(s.Of("exit").size(), 1u);
    EXPECT_EQ(s.Of("exit")[0].other, "roofA");

    PhysicsScene t(false, 0.0f);
    GameObject* b = t.AddPiece("roofB", {0, -0.5f, 0}, {3, 1, 3}, 0.0f);
    for (int i = 0; i < 3; ++i) t.Frame();
    t.engine.Destroy(b);
    for (int i = 0; i < 3; ++i) t.Frame();
    EXPECT_TRUE(t.Of("exit").empty());
    EXPECT_LT(t.Feet(), 0.0f) << "falls once the roof is gone";
}

// With gravity off and no ground, only the calls made here change the motion. The steps build on
// each other: the x speed of 3 made by the impulses is used again after the sleep.
TEST(Contacts, ForcesImpulsesAndSleep) {
    PhysicsScene s(false, 0.0f);
    s.body->useGravity = false;
    s.body->AddForce({0, 0, 50.0f});  // one step of force: 50 * 0.02 = 1 unit/s
    s.Frame();
    EXPECT_NEAR(s.body->velocity.z, 1.0f, 1e-5f);
    s.body->AddForce({2.0f, 0, 0}, ForceMode::Impulse);
    s.body->mass = 2.0f;
    s.body->AddForce({2.0f, 0, 0}, ForceMode::Impulse);
    // No step has run since the impulses, so they must act at once, unlike the force above. The
    // first adds 2 / 1 = 2 at mass 1 and the second 2 / 2 = 1 at mass 2.
    EXPECT_NEAR(s.body->velocity.x, 3.0f, 1e-5f);
    s.body->Sleep();
    glm::vec3 at = s.hero->transform.Position();
    s.Frame();
    EXPECT_EQ(s.hero->transform.Position(), at) << "asleep: not integrated";
    s.body->WakeUp();
    s.Frame();
    // The speed of 3 from before the sleep is still there after waking and moves the hero 0.06 in
    // one step.
    EXPECT_NEAR(s.hero->transform.Position().x, at.x + 3.0f * 0.02f, 1e-5f);
    s.body->SetKinematic(true);
    at = s.hero->transform.Position();
    s.Frame();
    EXPECT_EQ(s.hero->transform.Position(), at) << "kinematic: scripts alone move it";
}

TEST(Contacts, CarDrivingInsideAMovingPieceHitsTheFrontOnce) {
    // The piece moves 12 per step and the car 6 more inside it: 18 units of relative motion per step.
    PhysicsScene s;
    // The piece's own box lies around y -5, below the hero, so only the car can meet him.
    GameObject* piece = s.AddPiece("ground2", {0, -5, 0}, {1, 1, 1}, 60.0f);
    GameObject* car = s.engine.CreateObject("car", piece);
    auto* box = car->AddComponent<BoxCollider>();
    box->SetCenter({0, 1.5f, 0});
    box->SetSize({3, 3, 1});
    int hits = 0;
    for (int step = 0; step < 6; ++step) {
        // Moved within its parent before the step, while Frame moves the parent. The sweep has to
        // use the car's combined path in the world: 60, 42, 24, 6, then -12, past the hero in a
        // single step.
        car->transform.SetLocalPosition(car->transform.LocalPosition() + glm::vec3(0, 0, -6.0f));
        size_t before = s.events.size();
        s.Frame({{piece, {0, 0, kTrack}}});
        for (size_t k = before; k < s.events.size(); ++k)
            if (s.events[k].kind == "enter" && s.events[k].other == "car") {
                ++hits;
                EXPECT_EQ(s.events[k].side, "front");
            }
        if (hits) {
            EXPECT_LE(s.heroBox->bounds().max.z, box->bounds().min.z + 1e-4f);
        }
    }
    EXPECT_EQ(hits, 1);
}

// The jump is 200 units in one frame against 12 for the fastest track. Taken as a sweep, the path
// from -40 to 160 would run through the hero at z 0 and push him away.
TEST(Contacts, RecycledPieceJumpingAheadIsPlacedNotSwept) {
    // A pool moves a piece from behind the hero to far ahead in one frame: nothing in between is hit.
    PhysicsScene s;
    GameObject* piece = s.AddPiece("wall", {0, 1.5f, 0}, {3, 3, 1}, -40.0f);
    s.Frame();
    s.Frame({{piece, {0, 0, 200.0f}}});
    EXPECT_TRUE(s.Of("enter").size() == 1 && s.Of("enter")[0].other == "ground");
    EXPECT_NEAR(s.hero->transform.Position().z, 0.0f, 1e-6f);
}

TEST(Contacts, InstantiatedPieceAndResizedColliderCollideAsBuilt) {
    PhysicsScene s;
    GameObject* tmpl = s.AddPiece("wall", {0, 1.5f, 0}, {3, 3, 1}, 30.0f);
    tmpl->MakeTemplate();
    GameObject* copy = s.engine.Instantiate(*tmpl);
    // Asked before any step has run, so the copy's collider must be counted as soon as it is made
    // and the template's no longer.
    EXPECT_EQ(s.world.ColliderCount(), 3u) << "ground, hero, the copy's wall (the template is hidden)";
    // Flying: the hero's collider object doubles its width; a wall beside the lane is touched at once.
    GameObject* side = s.AddPiece("side", {1.25f, 1.5f, 0}, {0.5f, 3, 10}, 0.0f);
    // Twice as wide, the hero reaches x = 1.0, exactly the near face of the side wall at 1.25 -
    // 0.25. Meeting the face without overlap must already count as a touch.
    s.heroCollider->transform.SetLocalScale({2, 2, 1});
    s.Frame();
    ASSERT_FALSE(s.Of("enter").empty());
    bool sideHit = false;
    for (const auto& e : s.Of("enter")) sideHit = sideHit || (e.other == "side" && e.side == "right");
    EXPECT_TRUE(sideHit);
    // The side wall is sent 100 units away per step to clear it from the hero while the copy runs
    // from 30 to -18 and hits him in front.
    for (int i = 0; i < 4; ++i) s.Frame({{copy, {0, 0, kTrack}}, {side, {0, 0, 100}}});
    bool wallHit = false;
    for (const auto& e : s.Of("enter")) wallHit = wallHit || (e.other == "wall" && e.side == "front");
    EXPECT_TRUE(wallHit);
}

TEST(Contacts, FlushFloorPiecesRunningUnderTheHeroNeverReadAsWalls) {
    // Floor pieces 10 long, end to end, at track speed: the hero stands on them without a front touch.
    PhysicsScene s(false, 0.0f);
    std::vector<std::pair<GameObject*, glm::vec3>> moves;
    for (int k = 0; k < 20; ++k) {
        // The pieces cover z -10 to 190 without a gap. After 15 steps, 180 units, the far end is
        // still 10 ahead of the hero, so he never runs out of floor. Each step is longer than a
        // piece, so at least one joint passes under him every time.
        GameObject* p = s.AddPiece("floor" + std::to_string(k), {0, -0.5f, 0}, {3, 1, 10}, -5.0f + 10.0f * k);
        moves.push_back({p, {0, 0, kTrack}});
    }
    for (int step = 0; step < 15; ++step) {
        s.Frame(moves);
        EXPECT_NEAR(s.Feet(), 0.0f, 0.02f) << "step " << step;
        EXPECT_NEAR(s.hero->transform.Position().z, 0.0f, 1e-5f) << "step " << step;
    }
    // At each joint the end face of the next piece stands right at the feet. Reading it as a front
    // touch would turn level floor into a wall.
    for (const auto& e : s.Of("enter")) EXPECT_EQ(e.side, "bottom") << e.other;
    EXPECT_GE(s.Of("enter").size(), 10u) << "each piece is stood on in turn";
}

// The collider sits on a child of the crate. Adding a body to the parent must take that collider
// over, and destroying the body must make it static again, without the collider itself being
// touched.
TEST(Contacts, BodyAddedOrRemovedLaterTakesOrReleasesItsColliders) {
    PhysicsScene s;
    GameObject* crate = s.engine.CreateObject("crate");
    crate->transform.SetPosition({5, 5, 10});
    GameObject* part = s.engine.CreateObject("cratePart", crate);
    part->AddComponent<BoxCollider>();
    std::vector<PhysicsEvent> log;
    crate->AddComponent<EventRecorder>()->log = &log;
    s.Frame();
    EXPECT_EQ(crate->transform.Position().y, 5.0f) << "static without a body";
    std::vector<PhysicsEvent> groundLog;
    // Attached after the first step, when the hero's own touch with the ground has already begun,
    // so the log holds the crate's landing alone.
    s.engine.Find("ground")->AddComponent<EventRecorder>()->log = &groundLog;
    Rigidbody* rb = crate->AddComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) s.Frame();
    // The static side is told too, with the normal pointing from the body to it.
    ASSERT_EQ(groundLog.size(), 1u);
    EXPECT_EQ(groundLog[0].other, "cratePart");
    EXPECT_EQ(groundLog[0].normal, glm::vec3(0, -1, 0));
    EXPECT_NEAR(part->GetComponent<BoxCollider>()->bounds().min.y, 0.0f, 1e-4f) << "fell onto the ground";
    // The crate's recorder sits beside the body, not on the child with the collider, so the event
    // has to arrive at the body's object.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].other, "ground");
    s.engine.Destroy(rb);
    crate->transform.SetPosition({5, 3, 10});
    for (int i = 0; i < 5; ++i) s.Frame();
    EXPECT_EQ(crate->transform.Position().y, 3.0f) << "static again";
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({5, 10, 10}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, part);
    // The collider is still found by the ray at 3 + 0.5 = 3.5, but it must no longer name the
    // destroyed body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-5f);
}
