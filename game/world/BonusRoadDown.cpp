/*
 * Runs a one-shot motion in three phases, each marked by its own flag. FixedUpdate spots the hero
 * stepping on and calls Contact, which starts the dip; Update then drives Step through the dip and
 * spring back, after which a scheduled StartTrap begins the fall. statusRun blocks another trigger
 * until OnEnable resets the tile.
 */
#include "world/BonusRoadDown.h"

#include <cmath>
#include <vector>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "hero/HeroLayers.h"

zv::GameObject* BonusRoadDown::Tile() const {
    zv::GameObject* t = parentTran.Get();
    return t ? t : const_cast<zv::GameObject*>(&gameObject());
}

void BonusRoadDown::Start() {
    if (originTaken) return;
    originHeight = Tile()->transform.LocalPosition().y;
    originTaken = true;
}

void BonusRoadDown::OnEnable() {
    statusRun = false;
    heroOn_ = false;
    // A fall still pending from the last use would otherwise drop the tile after its reset.
    CancelInvoke("StartTrap");
    runStart = runEnd = runTrap = 0.0f;
    startRunStart = startRunEnd = startRunTrap = false;
    static std::vector<zv::Collider*> colliders;  // kept between tiles; main thread only
    gameObject().GetComponentsNonAlloc(colliders);
    for (zv::Collider* c : colliders) c->SetEnabled(true);
    // Until Start has recorded the height, originHeight is only its default 0 and must not be
    // applied.
    if (originTaken) {
        zv::GameObject* t = Tile();
        glm::vec3 p = t->transform.LocalPosition();
        p.y = originHeight;
        t->transform.SetLocalPosition(p);
    }
}

void BonusRoadDown::Contact(int layer) {
    if (statusRun) return;
    if (engine().random.RangeInt(0, 100) >= percentPlay) return;
    if (layer != engine().layers.NameToLayer(HeroLayers::kHero)) return;
    statusRun = true;
    runStart = 0.0f;
    startRunStart = true;
}

void BonusRoadDown::FixedUpdate() {
    if (statusRun) return;
    const zv::GameObject* hero = Modules.mainCharacter.Get();
    if (!hero) return;
    const glm::vec3 h = hero->transform.Position();
    const glm::vec3 c = Tile()->transform.Position();
    const bool on = std::fabs(h.x - c.x) <= halfSize.x && std::fabs(h.z - c.z) <= halfSize.y &&
                    h.y >= c.y - 0.5f && h.y <= c.y + 0.6f;
    // Only the step onto the tile counts: a draw lost in Contact is not repeated while the hero
    // stays on, but coming back gives a new one.
    if (on && !heroOn_) Contact(hero->layer);
    heroOn_ = on;
}

void BonusRoadDown::Update() {
    if (!startRunStart && !startRunEnd && !startRunTrap) return;  // at rest
    Step(engine().time.deltaTime);
}

void BonusRoadDown::Step(float dt) {
    zv::GameObject* t = Tile();
    glm::vec3 p = t->transform.LocalPosition();
    if (startRunStart) {
        // Time is checked before moving, so the frame that ends a phase leaves the height alone.
        // With the default values the dip sinks about 16 * 0.2 = 3.2 and the spring back rises
        // about 8 * 0.4 = 3.2, so the tile ends near its start.
        if (runStart >= timeDownStart) {
            startRunStart = false;
            runEnd = 0.0f;
            startRunEnd = true;
        } else {
            p.y -= speedDownStart * dt;
            runStart += dt;
        }
    } else if (startRunEnd) {
        if (runEnd >= timeDownEnd) {
            startRunEnd = false;
            // No phase flag is set during the pause, so Update idles until the call arrives.
            Invoke("StartTrap", engine().random.RangeFloat(timeFall.x, timeFall.y), [this] { StartTrap(); });
        } else {
            p.y += speedDownEnd * dt;
            runEnd += dt;
        }
    } else if (startRunTrap) {
        if (runTrap >= timeDownTrap) {
            // The tile stays down with its colliders off until OnEnable.
            startRunTrap = false;
        } else {
            p.y -= speedDownTrap * dt;
            runTrap += dt;
        }
    } else {
        return;
    }
    t->transform.SetLocalPosition(p);
}

void BonusRoadDown::StartTrap() {
    runTrap = 0.0f;
    startRunTrap = true;
    // What stands on the tile falls with it: the tile's own collider gives way.
    static std::vector<zv::Collider*> colliders;  // kept between tiles; main thread only
    gameObject().GetComponentsNonAlloc(colliders);
    for (zv::Collider* c : colliders) c->SetEnabled(false);
}
