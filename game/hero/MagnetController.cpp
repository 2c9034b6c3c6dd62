/*
 * Looks for coins around an attached model and hands each suitable one to MoveToMagnet, which
 * flies it from then on without further help from the field. The power-up flags in Modules decide
 * whether this field may work at the moment of a scan. The list of found colliders is filled and
 * emptied within one scan.
 */
#include "hero/MagnetController.h"

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "hero/MoveToMagnet.h"
#include "hero/PowerUpRules.h"
#include "world/ItemInformation.h"

namespace {
constexpr double kScanPeriod = 0.1;  // seconds of game time between two scans
}

MagnetController::MagnetController() {
    found_.reserve(64);
}

// The room is reserved anew because a copied vector need not keep its capacity. A new tuning field
// must be added to this list too, or copies start with its default.
MagnetController::MagnetController(const MagnetController& other)
    : ComponentT(other),
      radiusMagnet(other.radiusMagnet),
      speedMove(other.speedMove),
      radiusEnd(other.radiusEnd),
      typeMagnet(other.typeMagnet),
      oldTime(other.oldTime) {
    found_.reserve(64);
}

void MagnetController::FixedUpdate() {
    const double now = engine().time.time;
    if (now - oldTime < kScanPeriod) return;
    // Set before the checks below, so a field that may not work also waits a full period before
    // asking again.
    oldTime = now;
    if (!PowerUpRules::FieldWorks(typeMagnet, Modules.useMagnet, Modules.usePower)) return;
    // A narrow field pulls only while its power-up runs (a carried spare board pulls nothing).
    if (typeMagnet == TypeMagnet::sneaker && !Modules.usePower) return;
    if (typeMagnet == TypeMagnet::hoverboard && !Modules.useSkis) return;
    zv::PhysicsWorld* physics = engine().FindSystem<zv::PhysicsWorld>();
    if (!physics) return;

    zv::GameObject* hero = Modules.mainCharacter.Get();
    const bool laneField = typeMagnet != TypeMagnet::magnet;
    if (laneField && !hero) return;
    zv::GameObject& target = laneField ? *hero : gameObject();
    const glm::vec3 heroPoint = laneField ? hero->transform.Position() : glm::vec3(0.0f);

    physics->OverlapSphereNonAlloc(transform().Position(), radiusMagnet, found_);
    for (zv::Collider* collider : found_) {
        zv::GameObject& coin = collider->gameObject();
        const ItemInformation* item = coin.GetComponent<ItemInformation>();
        if (!item || item->typeItem != TypeItems::coin) continue;
        // Also skips a coin found twice through two colliders, as the first hit has already
        // started its mover.
        if (MoveToMagnet::Pulling(coin)) continue;
        if (coin.ChildCount() == 0 || !coin.Child(0)->activeSelf()) continue;
        if (laneField && !PowerUpRules::LaneFieldTakes(heroPoint, coin.transform.Position())) continue;
        SetupCoins(coin, target);
    }
    // Forgets the collider pointers, which could outlive their coins, but keeps the capacity.
    found_.clear();
}

bool MagnetController::SetupCoins(zv::GameObject& coinSet, zv::GameObject& objectFollow) const {
    if (MoveToMagnet::Pulling(coinSet) || !coinSet.GetComponent<ItemInformation>()) return false;
    return MoveToMagnet::Pull(coinSet, objectFollow, speedMove, radiusEnd) != nullptr;
}
