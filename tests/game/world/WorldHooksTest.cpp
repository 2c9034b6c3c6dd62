// What the world offers the shared routines: pool build and progress for the loading screen, the trail
// reset of a new run, the resume point at a run's end, and the clear-up around a revived hero.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "world/BarrierController.h"
#include "world/BarrierInformation.h"
#include "world/ItemInformation.h"

TEST(WorldHooks, LoadingScreenBuildsThePoolThroughTheHooks) {
    WorldFixture w(std::string(ZV_TEST_DATA_DIR) + "/good", false);
    ASSERT_TRUE(Modules.hooks.buildTerrainPool);
    ASSERT_TRUE(Modules.hooks.terrainPoolProgress);
    Modules.hooks.buildTerrainPool();
    EXPECT_EQ(Modules.hooks.terrainPoolProgress(), 0.0f);
    for (int i = 0; i < 19; ++i) w.engine.Step(0.02f);
    EXPECT_EQ(Modules.hooks.terrainPoolProgress(), 1.0f);
}

TEST(WorldHooks, NewRunClearsTheTrail) {
    WorldFixture w(std::string(ZV_TEST_DATA_DIR) + "/good");
    w.track->ResetTerrain();
    Modules.statusGame = StatusGame::play;
    Modules.useRocket = true;
    Modules.speedAddMoreUse = 20.0f;
    w.Run(120);
    int active = 0;
    for (auto& c : w.trail->listCoins) active += c->gameObject().activeSelf();
    ASSERT_GT(active, 0);
    Modules.ResetGame();
    active = 0;
    for (auto& c : w.trail->listCoins) active += c->gameObject().activeSelf();
    EXPECT_EQ(active, 0);
}

TEST(WorldHooks, ClearAroundTheRevivedHeroSparesWhatNeverGoes) {
    WorldFixture w;  // the shipped track: tunnels are never destroyed
    Modules.statusGame = StatusGame::play;
    Modules.indexRunTerrain = 10;  // the rail yard's tunnel segment first
    w.track->ResetTerrain();
    w.Run(5);
    ASSERT_EQ(w.Shown(0)->codeTerrain, "RY05");
    const float radius = 40.0f;
    Modules.hooks.clearAroundHero(radius);
    int keptTunnel = 0, clearedBarriers = 0, clearedItems = 0;
    for (size_t i = 0; i < w.track->listShowTerrain.size(); ++i) {
        auto* seg = w.Shown(i);
        for (auto* record : seg->gameObject().GetComponentsInChildren<BarrierInformation>(true)) {
            zv::GameObject* root = record->parentBarrier.Get();
            const float d = glm::distance(record->transform().Position(), glm::vec3(0.0f));
            if (record->neverDestroy) {
                keptTunnel += root->activeSelf();
                continue;
            }
            if (d <= radius) {
                ++clearedBarriers;
                EXPECT_FALSE(root->activeSelf()) << root->name << " at " << d;
                EXPECT_FALSE(root->GetComponent<BarrierController>()->startNow);
            }
        }
        for (auto* item : seg->gameObject().GetComponentsInChildren<ItemInformation>(true)) {
            if (glm::distance(item->transform().Position(), glm::vec3(0.0f)) <= radius) {
                ++clearedItems;
                EXPECT_FALSE(item->gameObject().activeSelf());
            }
        }
    }
    EXPECT_GT(keptTunnel, 0);
    EXPECT_GT(clearedBarriers, 0) << "the radius must hold obstacles for the clear-up to be seen";
    EXPECT_GT(clearedItems, 0) << "the radius must hold pick-ups for the clear-up to be seen";
}
