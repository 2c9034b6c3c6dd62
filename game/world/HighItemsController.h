#pragma once
// The airborne trail: while the hero flies or bounces, lays coins high above the track one lane run at a
// time, with power-ups now and then beside it, all from fixed pools; clears it all when the flight ends.
// Also owns the pools of sparkles and pick-up effects. One lives on the object Modules.poolOthers names.
#include <vector>

#include <glm/glm.hpp>

#include "core/Modules.h"
#include "engine/scene/Component.h"

struct ItemInformation;
struct TerrainController;

/// Trail and effect pools.
struct HighItemsController : zv::ComponentT<HighItemsController> {
    /// Height (y) of the trail.
    float heighItems = 27.0f;
    /// z at which new trail objects are placed.
    float farMaxItems = 50.0f;
    /// Range of coins per lane run (x .. y, y excluded).
    glm::vec2 rangeChange{15.0f, 30.0f};
    /// Percent chance of power-ups beside the trail once per lane run.
    int percentItems = 5;
    /// Pool of trail coins.
    std::vector<zv::Ref<ItemInformation>> listCoins;
    /// Pool of trail power-ups.
    std::vector<zv::Ref<ItemInformation>> listItems;
    /// Sparkles shown when a coin group is revealed (objects carrying a particle system).
    std::vector<zv::Ref<zv::GameObject>> listParCoins;
    /// Effects for collected coins (objects carrying PlayParticle).
    std::vector<zv::Ref<zv::GameObject>> listParEatCoins;
    /// Effects for collected power-ups (objects carrying PlayParticle).
    std::vector<zv::Ref<zv::GameObject>> listParEatItems;
    /// The trail is cleared and idle.
    bool lockAllItem = true;
    /// Pool index of the last placed trail coin.
    int oldIndexCoins = 0;
    /// Coins placed in the current lane run.
    int runCoinLane = 0;
    /// Coins to place in the current lane run.
    int totalCoinLane = 15;
    /// Current lane (-1, 0, 1).
    int indexLane = 0;
    /// Lane before the last change.
    int oldLane = 0;
    /// Spacing of trail coins along z.
    float distance = 5.0f;
    /// The track the trail rides on; looked up in the scene when empty.
    zv::Ref<TerrainController> terrainController;

    /// Offers ResetAllItems to the run reset (Modules.hooks.resetPickUps).
    void Awake() override;
    /// Lays the trail.
    void FixedUpdate() override;
    /// Hides every trail coin and power-up.
    void ResetAllItems();
    /// Plays the first idle sparkle under parent.
    void PlayEffectCoin(zv::GameObject& parent);
    /// Plays the first idle coin effect at point.
    void PlayEffectEatCoins(const glm::vec3& point);
    /// Plays the first idle power-up effect at point.
    void PlayEffectEatItems(const glm::vec3& point);
    /// Remaps refs in copies.
    void VisitRefs(zv::RefVisitor& v) override {
        v(listCoins)(listItems)(listParCoins)(listParEatCoins)(listParEatItems)(terrainController);
    }

  private:
    zv::GameObject* LastSegment();
    void Place(ItemInformation& item, float x, zv::GameObject& segment);
    void NewLaneRun();
    void PlayEat(std::vector<zv::Ref<zv::GameObject>>& pool, const glm::vec3& point, bool isCoins);
    // Gives a carrier room for every trail or sparkle object at once (they stay under it once hidden), so
    // that parenting them under it grows its child list once at most.
    void MakeRoom(zv::GameObject& carrier, size_t pooled) const;
    // Makes that room on every segment of the track's pool ahead of a run.
    void MakeRoomOnSegments();
    std::vector<ItemInformation*> groupsScratch_;  // a segment's pick-ups while room is made
    std::vector<int> candidates_;  // free power-ups of a draw (kept, so a draw allocates nothing)
};
