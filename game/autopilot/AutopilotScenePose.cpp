/*
 * Brings about a flight or a bonus road on demand by moving a spare pick-up from the terrain pool
 * into the hero's path, then tells when the resulting scene is worth showing. Stage comes first,
 * as it clears the clock that Ready keeps in onRoadSince; Ready is then polled with the growing
 * time since staging. That clock is shared, so one staging can be timed at once.
 */
#include "autopilot/AutopilotScenePose.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "hero/HeroController.h"
#include "hero/HeroFlightScene.h"
#include "world/CreatePoolTerrains.h"
#include "world/ItemInformation.h"
#include "world/TerrainController.h"
#include "world/TerrainInformation.h"

namespace {
double onRoadSince = -1.0;  // seconds since staging when the hero first ran on the bonus road
}

bool AutopilotScenePose::Handles(const std::string& pose) {
    return pose == "balloon" || pose == "bonusroad" || pose == "jetpack";
}

bool AutopilotScenePose::Stage(zv::Engine& engine, const std::string& pose, HeroController& hero) {
    // A name other than balloon or jetpack falls through to the bonus road, so Handles should have
    // accepted it first.
    const TypeItems kind = pose == "balloon"   ? TypeItems::balloon
                           : pose == "jetpack" ? TypeItems::jetpack
                                               : TypeItems::roadBonus;
    TerrainController* track = TerrainController::FindIn(engine);
    zv::GameObject* poolObject = Modules.poolTerrains.Get();
    auto* pool = poolObject ? poolObject->GetComponent<CreatePoolTerrains>() : nullptr;
    if (!track || !pool) return false;
    zv::GameObject* under = nullptr;
    // Looks for the shown segment that spans z = 0: one of length 60 centred at z = 20 covers -10
    // to 50 and fits.
    for (auto& shown : track->listShowTerrain)
        if (TerrainInformation* info = TerrainController::Info(shown))
            if (std::abs(info->transform().Position().z) <= 0.5f * info->lengthTerrain)
                under = &info->gameObject();
    if (!under) return false;
    onRoadSince = -1.0;
    for (auto& scene : pool->listUseTerrain)
        for (auto& seg : scene.listTerrain)
            for (ItemInformation* item : seg->GetComponentsInChildren<ItemInformation>(true)) {
                // An item active in the hierarchy is in use already and is passed over; the one
                // found is moved, not copied.
                if (item->typeItem != kind || item->gameObject().activeInHierarchy()) continue;
                zv::GameObject& o = item->gameObject();
                o.SetParent(under, false);
                o.transform.SetPosition(hero.transform().Position() + glm::vec3(0.0f, 0.5f, 3.0f));
                o.SetActive(true);
                return true;
            }
    return false;
}

bool AutopilotScenePose::Ready(const zv::Engine& engine, const std::string& pose, double secondsSinceStaged) {
    (void)engine;
    zv::GameObject* h = Modules.mainCharacter.Get();
    const HeroFlightScene* flight = h ? h->GetComponent<HeroFlightScene>() : nullptr;
    if (!flight) return false;
    // The balloon on its way up, with the road still in sight below it.
    if (pose == "balloon") return h->transform.Position().y >= 30.0f && !flight->isFlying;
    // The jetpack flight under way, a second after the climb began.
    if (pose == "jetpack") {
        if (!Modules.useRocket)
            onRoadSince = -1.0;
        else if (onRoadSince < 0.0)
            onRoadSince = secondsSinceStaged;
        // With the rocket first seen at 2.0 s this turns true after 3.2 s; losing the rocket
        // restarts the wait.
        return Modules.useRocket && secondsSinceStaged - onRoadSince > 1.2;
    }
    if (Modules.useBonus && Modules.statusGame == StatusGame::play) {
        if (onRoadSince < 0.0) onRoadSince = secondsSinceStaged;
        return secondsSinceStaged - onRoadSince > 0.9;
    }
    return false;
}
