// Queries: closest and all ray hits with masks and triggers, rays from inside, ramps, overlap spheres,
// bounds.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/util/Log.h"

using namespace zv;
using namespace zv::test;

namespace {

struct QueryScene : PhysicsScene {
    QueryScene() : PhysicsScene(false, 0.0f) {
        // Ground (layer 8), a roof above it (layer 9), a coin trigger between (layer 10), a ramp in lane +5.
        AddPiece("ground", {0, -0.5f, 0}, {15, 1, 100}, 0.0f)->FindChild("ground")->layer = 8;
        AddPiece("roof", {0, 2.5f, 20}, {3, 1, 10}, 0.0f)->FindChild("roof")->layer = 9;
        AddPiece("coin", {0, 1.0f, 20}, {0.5f, 0.5f, 0.5f}, 0.0f, true)->FindChild("coin")->layer = 10;
        AddPiece<RampCollider>("ramp", {5, 1.5f, 20}, {3, 3, 10}, 0.0f)->FindChild("ramp")->layer = 9;
        heroCollider->layer = 11;
        Frame();
    }
};

}  // namespace

TEST(Queries, RaycastDownFindsNearestByMaskAndTriggerChoice) {
    QueryScene s;
    struct Case {
        uint32_t mask;
        bool triggers;
        const char* first;
        float distance;
        size_t all;
    };
    const Case cases[] = {
        {kAllLayers, true, "roof", 7.0f, 3},           // roof top 3, coin top 1.25, ground top 0
        {1u << 8 | 1u << 10, true, "coin", 8.75f, 2},  // roof masked out
        {1u << 8 | 1u << 10, false, "ground", 10.0f, 1},
        {1u << 12, true, nullptr, 0.0f, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool any = s.world.Raycast({0, 10, 20}, {0, -2, 0}, hit, 1000.0f, c.mask, c.triggers);
        auto all = s.world.RaycastAll({0, 10, 20}, {0, -1, 0}, 1000.0f, c.mask, c.triggers);
        EXPECT_EQ(all.size(), c.all);
        if (!c.first) {
            EXPECT_FALSE(any);
            continue;
        }
        ASSERT_TRUE(any);
        EXPECT_EQ(hit.gameObject->name, c.first);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-4f);
        EXPECT_EQ(hit.normal, glm::vec3(0, 1, 0));
        EXPECT_EQ(hit.layer, hit.gameObject->layer);
        EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<Collider>());
        EXPECT_NE(hit.rigidbody, nullptr);
        for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance);
    }
    RaycastHit hit;
    EXPECT_FALSE(s.world.Raycast({0, 10, 20}, {0, -1, 0}, hit, 6.9f)) << "stops at the maximum distance";
    EXPECT_FALSE(s.world.Raycast({0, 10, 20}, {0, 0, 0}, hit)) << "no direction, no hit";
}

TEST(Queries, RayFromInsideIgnoresThatColliderAndFollowsTheTrackAsItMoves) {
    QueryScene s;
    RaycastHit hit;
    // From the hero's middle (inside its own box) straight down: the ground, not the hero.
    ASSERT_TRUE(s.world.Raycast({0, 1, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject->name, "ground");
    EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
    // The roof's piece moves toward the hero between steps; the query sees where it is now.
    GameObject* roofPiece = s.engine.Find("roofPiece");
    roofPiece->transform.SetPosition({0, 0, -20});
    ASSERT_TRUE(s.world.Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject->name, "roof");
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-5f);
}

TEST(Queries, RayMeetsTheRampSlope) {
    QueryScene s;
    RaycastHit hit;
    // Ramp spans depth 15..25, rising from 0 to 3: at depth 20 the slope is at height 1.5.
    ASSERT_TRUE(s.world.Raycast({5, 10, 20}, {0, -1, 0}, hit, 100.0f, 1u << 9));
    EXPECT_EQ(hit.gameObject->name, "ramp");
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    EXPECT_GT(hit.normal.y, 0.9f);
    EXPECT_LT(hit.normal.z, 0.0f) << "the slope faces the oncoming hero";
    // Along depth at height 1 the ray enters through the slope, not the low edge.
    ASSERT_TRUE(s.world.Raycast({5, 1, 0}, {0, 0, 1}, hit, 100.0f, 1u << 9));
    EXPECT_NEAR(hit.point.z, 15.0f + 10.0f / 3.0f, 1e-3f);
}

TEST(Queries, OverlapSphereReturnsEveryColliderTriggersIncluded) {
    QueryScene s;
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name);
        return out;
    };
    EXPECT_EQ(names(s.world.OverlapSphere({0, 1, 20}, 2.0f)),
              (std::vector<std::string>{"ground", "roof", "coin"}));
    EXPECT_EQ(names(s.world.OverlapSphere({0, 1, 20}, 2.0f, 1u << 10)), (std::vector<std::string>{"coin"}));
    EXPECT_EQ(names(s.world.OverlapSphere({0, 1, 20}, 2.0f, kAllLayers, false)),
              (std::vector<std::string>{"ground", "roof"}));
    EXPECT_TRUE(s.world.OverlapSphere({0, 50, 20}, 2.0f).empty());
    // Distance to the roof's corner (sqrt 3 away) counts, and a ramp counts by its wedge, not its box (the
    // box corner at (3.5, 3, 15) is as near, but the wedge is flat there).
    EXPECT_EQ(names(s.world.OverlapSphere({2.5f, 4.0f, 14.0f}, 1.0f, 1u << 9)), (std::vector<std::string>{}));
    EXPECT_EQ(names(s.world.OverlapSphere({2.5f, 4.0f, 14.0f}, 1.8f, 1u << 9)),
              (std::vector<std::string>{"roof"}));
    // Above the slope's middle (height 1.5 at depth 20) the slope is 1.5 * cos(atan(0.3)) = 1.437 away.
    EXPECT_TRUE(s.world.OverlapSphere({5, 3, 20}, 1.40f, 1u << 9).empty());
    EXPECT_EQ(names(s.world.OverlapSphere({5, 3, 20}, 1.47f, 1u << 9)), (std::vector<std::string>{"ramp"}));
}

TEST(Queries, BoundsFollowScaleCentreAndRotation) {
    QueryScene s;
    Bounds b = s.heroBox->bounds();
    EXPECT_EQ(b.min, glm::vec3(-0.5f, 0.0f, -0.5f));
    EXPECT_EQ(b.max, glm::vec3(0.5f, 2.0f, 0.5f));
    EXPECT_TRUE(s.heroBox->BoundsContains({0, 2, 0}));
    EXPECT_FALSE(s.heroBox->BoundsContains({0, 2.01f, 0}));
    // Flying doubles the width through the collider object's scale.
    s.heroCollider->transform.SetLocalScale({2, 2, 1});
    EXPECT_NEAR(s.heroBox->bounds().size().x, 2.0f, 1e-6f);
    GameObject* turned = s.engine.CreateObject("turned");
    turned->transform.SetLocalEulerAngles({0, 90, 0});
    auto* box = turned->AddComponent<BoxCollider>();
    box->SetSize({4, 1, 2});
    Bounds t = box->bounds();
    EXPECT_NEAR(t.size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(t.size().z, 4.0f, 1e-5f);
}

TEST(Queries, BadInputIsLoggedAndHarmless) {
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    {
        QueryScene s;
        // A ramp turned to slope sideways is taken as its box, with one warning.
        GameObject* turned = s.engine.CreateObject("turnedRamp");
        turned->transform.SetLocalEulerAngles({0, 90, 0});
        turned->transform.SetPosition({-5, 0, 60});
        turned->AddComponent<RampCollider>()->SetSize({3, 3, 10});
        s.Frame();
        RaycastHit hit;
        ASSERT_TRUE(s.world.Raycast({-5, 10, 60}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.gameObject->name, "turnedRamp");
        EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f) << "box top at 1.5 (centred on its origin)";
        s.world.Raycast({-5, 10, 61}, {0, -1, 0}, hit);
        // Non-finite velocity and query input: warned or refused, the world stays sound.
        s.body->velocity = {0, std::nanf(""), 0};
        s.Frame();
        EXPECT_EQ(s.body->velocity, glm::vec3(0.0f));
        EXPECT_NEAR(s.Feet(), 0.0f, 1e-3f);
        EXPECT_FALSE(s.world.Raycast({std::nanf(""), 0, 0}, {0, -1, 0}, hit));
        EXPECT_TRUE(s.world.OverlapSphere({0, 0, 0}, std::nanf("")).empty());
        s.world.Simulate(-1.0f);
    }
    Log::SetSink(nullptr);
    int ramp = 0, velocity = 0, step = 0;
    for (const auto& l : lines) {
        ramp += l.find("turnedRamp") != std::string::npos;
        velocity += l.find("non-finite velocity") != std::string::npos;
        step += l.find("step of -1 seconds") != std::string::npos;
    }
    EXPECT_EQ(ramp, 1);
    EXPECT_EQ(velocity, 1);
    EXPECT_EQ(step, 1);
}

TEST(Queries, PartsMovedOrTakenOutOfAQuietPieceAreSeenAtTheNextStep) {
    // A piece whose parts stayed put is not looked through each step; a part that moves inside it, or
    // is put under another object, must still be found where it is now.
    QueryScene s;
    GameObject* pool = s.engine.CreateObject("pool");
    GameObject* piece = s.AddPiece("block", {0, 0.5f, 0}, {1, 1, 1}, 40.0f, false, pool);
    GameObject* block = piece->FindChild("block");
    block->layer = 12;
    const uint32_t mask = 1u << 12;
    RaycastHit hit;
    for (int i = 0; i < 5; ++i) s.Frame();
    ASSERT_TRUE(s.world.Raycast({0, 10, 40}, {0, -1, 0}, hit, 100.0f, mask));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
    block->transform.SetLocalPosition({0, 2, 0});
    s.Frame();
    ASSERT_TRUE(s.world.Raycast({0, 10, 40}, {0, -1, 0}, hit, 100.0f, mask));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-5f) << "moved inside its piece";
    for (int i = 0; i < 3; ++i) s.Frame();
    GameObject* far = s.engine.CreateObject("far");
    far->transform.SetPosition({100, 0, 0});
    block->SetParent(far, false);
    s.Frame();
    EXPECT_FALSE(s.world.Raycast({0, 10, 40}, {0, -1, 0}, hit, 100.0f, mask)) << "gone from its old piece";
    ASSERT_TRUE(s.world.Raycast({100, 10, 0}, {0, -1, 0}, hit, 100.0f, mask));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-5f);
}

TEST(Queries, PiecesInRecycledGroupSlotsAreFoundAndEqualHitsGoToTheEarlierCollider) {
    PhysicsScene s(false);
    GameObject* old1 = s.AddPiece("old1", {0, 0.5f, 0}, {2, 1, 2}, 50.0f);
    GameObject* old2 = s.AddPiece("old2", {0, 0.5f, 0}, {2, 1, 2}, 60.0f);
    s.Frame();
    // Two boxes with the same top under one ray, made in pieces of their own: first in fresh slots, then
    // in the slots two hidden pieces left (taken in another order); the one made first wins either way.
    auto expectEarlierWins = [&s](float z, const char* first, const char* second) {
        RaycastHit hit;
        ASSERT_TRUE(s.world.Raycast({0, 10, z}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.gameObject->name, first);
        EXPECT_NEAR(hit.distance, 9.0f, 1e-5f);
        auto all = s.world.RaycastAll({0, 10, z}, {0, -1, 0});
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].gameObject->name, first);
        EXPECT_EQ(all[1].gameObject->name, second);
    };
    s.AddPiece("a", {0, 0.5f, 0}, {2, 1, 2}, 20.0f);
    s.AddPiece("b", {0, 0.5f, 0}, {2, 1, 2}, 20.0f);
    s.Frame();
    expectEarlierWins(20.0f, "a", "b");
    old1->SetActive(false);
    old2->SetActive(false);
    s.Frame();
    RaycastHit hit;
    EXPECT_FALSE(s.world.Raycast({0, 10, 50}, {0, -1, 0}, hit)) << "a hidden piece is not hit";
    s.AddPiece("c", {0, 0.5f, 0}, {2, 1, 2}, 30.0f);
    s.AddPiece("d", {0, 0.5f, 0}, {2, 1, 2}, 30.0f);
    s.Frame();
    expectEarlierWins(30.0f, "c", "d");
    old1->SetActive(true);
    s.Frame();
    ASSERT_TRUE(s.world.Raycast({0, 10, 50}, {0, -1, 0}, hit)) << "shown again, it is hit again";
    EXPECT_EQ(hit.gameObject->name, "old1");
    EXPECT_FALSE(s.world.Raycast({0, 10, 60}, {0, -1, 0}, hit));
}
