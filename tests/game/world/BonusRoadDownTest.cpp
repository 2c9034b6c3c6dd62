// The bonus-road tile: its chance, one move per use of its segment, the timing of its fall, and the
// reset that brings a fallen tile back to its height.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "hero/HeroLayers.h"
#include "world/BonusRoadDown.h"

namespace {

// Drives one bonus-road tile, a child of a segment, with direct Contact calls and timed engine
// steps, and watches the local height of the slab it moves. A touch by the hero's layer starts a
// run: the slab dips, springs back and later falls, with the collider off once the fall begins.
// Switching the segment off and on makes the tile ready again.
struct Tile : ::testing::Test {
    zv::Engine engine;
    zv::GameObject* segment = nullptr;
    zv::GameObject* slab = nullptr;
    BonusRoadDown* tile = nullptr;
    int heroLayer = 0;

    void SetUp() override {
        Modules = {};
        engine.layers.Define(11, HeroLayers::kHero);
        heroLayer = engine.layers.NameToLayer(HeroLayers::kHero);
        segment = engine.CreateObject("Segment");
        zv::GameObject* o = engine.CreateObject("BonusTile", segment);
        o->AddComponent<zv::BoxCollider>();
        slab = engine.CreateObject("Slab", o);
        slab->transform.SetLocalPosition({0.0f, 0.25f, 0.0f});
        tile = o->AddComponent<BonusRoadDown>();
        tile->parentTran = slab;
        engine.Step(0.02f);
    }
    void TearDown() override { Modules = {}; }
    float Y() const { return slab->transform.LocalPosition().y; }
    void Run(float s) {
        // Adding 0.5 rounds to the nearest whole step, so a quotient that lands just under 21 for
        // 0.21 s still runs 21 steps.
        for (int i = 0; i < static_cast<int>(s / 0.01f + 0.5f); ++i) engine.Step(0.01f);
    }
};

TEST_F(Tile, WithNoChanceOrTouchedByAnotherObjectItStaysReady) {
    tile->percentPlay = 0;
    tile->Contact(heroLayer);
    Run(2.0f);
    EXPECT_FLOAT_EQ(Y(), 0.25f);
    tile->percentPlay = 100;
    tile->Contact(0);  // something other than the hero
    EXPECT_FALSE(tile->statusRun);
    tile->Contact(heroLayer);
    EXPECT_TRUE(tile->statusRun);
}

TEST_F(Tile, DipsSpringsBackThenFallsWithinItsWindowAndGivesWay) {
    tile->Contact(heroLayer);
    Run(0.21f);
    EXPECT_NEAR(Y(), 0.25f - 3.2f, 0.2f);
    float fallStart = -1.0f;
    for (int i = 0; i < 200 && fallStart < 0.0f; ++i) {
        engine.Step(0.01f);
        // If the fall never begins, fallStart keeps its -1 and the lower bound below fails.
        if (tile->GetStatusTrap()) fallStart = 0.21f + 0.01f * static_cast<float>(i + 1);
    }
    EXPECT_GE(fallStart, 0.7f);
    EXPECT_LE(fallStart, 1.15f);
    EXPECT_FALSE(tile->gameObject().GetComponent<zv::BoxCollider>()->enabled());
    tile->Contact(heroLayer);  // a second touch in the same use does nothing
    Run(2.1f);
    EXPECT_FALSE(tile->GetStatusTrap());
    EXPECT_LT(Y(), -100.0f);
}

TEST_F(Tile, TheSegmentUsedAgainBringsTheTileBackAndReady) {
    tile->Contact(heroLayer);
    Run(3.5f);
    ASSERT_LT(Y(), -100.0f);
    // The segment is toggled, not the tile, and no step follows, so the height and collider must
    // be restored by the activation itself.
    segment->SetActive(false);
    segment->SetActive(true);
    EXPECT_FLOAT_EQ(Y(), 0.25f);
    EXPECT_TRUE(tile->gameObject().GetComponent<zv::BoxCollider>()->enabled());
    EXPECT_FALSE(tile->statusRun);
    tile->Contact(heroLayer);
    EXPECT_TRUE(tile->statusRun);
}

}  // namespace
