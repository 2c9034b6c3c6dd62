// What the world offers the shared routines: pool build and progress for the loading screen, the trail
// reset of a new run, the resume point at a run's end, and the clear-up around a revived hero.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorldFixture.h"
#include "engine/physics/Collider.h"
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

TEST(WorldHooks, ClearAroundTheRevivedHeroTakesWhatItsCollidersReach) {
    WorldFixture w;  // the shipped track: tunnels are never destroyed, their markers stay
    Modules.statusGame = StatusGame::play;
    Modules.indexRunTerrain = 10;  // the rail yard's tunnel segment first
    w.track->ResetTerrain();
    w.Run(5);
    ASSERT_EQ(w.Shown(0)->codeTerrain, "RY05");
    // How far the nearest point of a collider is from the hero (who stands at the origin).
    auto reach = [](const zv::GameObject& o) {
        float best = 1e9f;
        for (const zv::Collider* c : o.GetComponents<zv::Collider>()) {
            const zv::Bounds b = c->bounds();
            best = std::min(best, glm::length(glm::clamp(glm::vec3(0.0f), b.min, b.max)));
        }
        return best;
    };
    // A radius that reaches into a long obstacle whose middle lies beyond it.
    float radius = 0.0f;
    for (size_t i = 0; i < w.track->listShowTerrain.size() && radius == 0.0f; ++i)
        for (auto* record : w.Shown(i)->gameObject().GetComponentsInChildren<BarrierInformation>()) {
            const zv::GameObject* root = record->parentBarrier.Get();
            if (!root || record->neverDestroy || reach(record->gameObject()) < 10.0f) continue;
            const float pivot = glm::length(root->transform.Position());
            if (pivot > reach(record->gameObject()) + 4.0f) {
                radius = reach(record->gameObject()) + 2.0f;
                break;
            }
        }
    ASSERT_GT(radius, 0.0f);
    std::vector<zv::GameObject*> near, kept, markers;
    int reachedByColliderOnly = 0;
    for (size_t i = 0; i < w.track->listShowTerrain.size(); ++i) {
        auto* seg = w.Shown(i);
        for (auto* record : seg->gameObject().GetComponentsInChildren<BarrierInformation>()) {
            zv::GameObject* root = record->parentBarrier.Get();
            if (!root || reach(record->gameObject()) > radius - 0.01f) continue;
            (record->neverDestroy ? kept : near).push_back(root);
            if (!record->neverDestroy && glm::length(root->transform.Position()) > radius)
                ++reachedByColliderOnly;
        }
        for (auto* item : seg->gameObject().GetComponentsInChildren<ItemInformation>()) {
            if (reach(item->gameObject()) > radius - 0.01f) continue;
            const TypeItems k = item->typeItem;
            const bool marker =
                k == TypeItems::nextGate || k == TypeItems::startTunner || k == TypeItems::endTunner;
            (marker ? markers : near).push_back(&item->gameObject());
        }
    }
    ASSERT_FALSE(near.empty());
    ASSERT_FALSE(kept.empty());
    ASSERT_FALSE(markers.empty());
    EXPECT_GT(reachedByColliderOnly, 0);  // long obstacles whose middle lies beyond the radius
    Modules.hooks.clearAroundHero(radius);
    for (zv::GameObject* o : near) {
        EXPECT_FALSE(o->activeSelf()) << o->name;
        if (auto* bc = o->GetComponent<BarrierController>()) {
            EXPECT_FALSE(bc->startNow) << o->name;
        }
    }
    for (zv::GameObject* o : kept) EXPECT_TRUE(o->activeSelf()) << o->name;
    for (zv::GameObject* o : markers) EXPECT_TRUE(o->activeSelf()) << o->name << " (a tunnel or gate marker)";
    // What it hid, shown again, stays shown through a later clear elsewhere that reaches nothing.
    for (zv::GameObject* o : near) o->SetActive(true);
    TerrainController::ClearArea(w.engine, glm::vec3(0.0f, -500.0f, 0.0f), 1.0f);
    for (zv::GameObject* o : near) EXPECT_TRUE(o->activeSelf()) << o->name << " (hidden by a stale list)";
    Modules.hooks.clearAroundHero(radius);
    for (zv::GameObject* o : near) EXPECT_FALSE(o->activeSelf()) << o->name << " (the same clear again)";
}
