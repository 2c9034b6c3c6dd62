// Flights: jetpack, trampoline and hoverbike start, hand-over, speed effect and end.
#include "core/Modules.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "hero/HeroAttach.h"
#include "hero/HeroController.h"
#include "hero/HeroItems.h"
#include "hero/PanelShowUseItem.h"
#include "hero/PowerUpRules.h"

namespace {

void SpeedLines(bool on) {
    zv::GameObject* effect = Modules.parSpeedFly.Get();
    if (!effect) return;
    static std::vector<zv::ParticleSystem*> lines;  // kept between flights; main thread only
    effect->GetComponentsInChildrenNonAlloc(lines, true);
    for (zv::ParticleSystem* p : lines) {
        if (on)
            p->Play();
        else
            p->Stop();
    }
}

// Only the sideways scale changes; height and depth keep their values.
void ColliderWidth(HeroController& hero, float width) {
    zv::GameObject* col = hero.myCollider.Get();
    if (!col) return;
    glm::vec3 s = col->transform.LocalScale();
    s.x = width;
    col->transform.SetLocalScale(s);
}

}  // namespace

// Snaps to the middle of a lane rather than to the item's exact position: with moveLeftRight at 2,
// lane 1 lies at x = 2. Old and new lane are set alike so that no lane change is left open, and
// oldPointBefore follows so it does not keep the place before the shift.
void HeroItems::SetLaneFollowItem(float pointItems) {
    HeroController* hero = Hero();
    if (!hero) return;
    const int lane = PowerUpRules::LaneOfPoint(pointItems);
    hero->numberLaneOld = lane;
    hero->numberLaneNew = lane;
    glm::vec3 p = hero->transform().Position();
    p.x = static_cast<float>(lane) * hero->moveLeftRight;
    hero->transform().SetPosition(p);
    hero->oldPointBefore = p;
}

void HeroItems::CreateEffectItemFly(float speedMore) {
    // Assigned from the base factor, not multiplied onto the current one, so one flight following
    // another does not stack speed.
    Modules.speedAddMoreUse = Modules.speedAddUseRocket * speedMore;
    SpeedLines(true);
    // Measured from originScaleX, so repeated starts stay at twice the normal width.
    if (HeroController* hero = Hero()) ColliderWidth(*hero, 2.0f * hero->originScaleX);
}

void HeroItems::RemoveEffectItemFly() {
    Modules.speedAddMoreUse = 1.0f;
    SpeedLines(false);
    if (HeroController* hero = Hero()) ColliderWidth(*hero, hero->originScaleX);
}

void HeroItems::FlightStart(TypeItems kind, float pointXItems) {
    HeroController* hero = Hero();
    // The hand-over is worked out from the flags as the previous flight left them, so it must come
    // before the switch below sets the new one.
    const PowerUpRules::FlightHandOver h = PowerUpRules::HandOver(kind, Modules.useRocket, Modules.useJumper,
                                                                  Modules.useCable, Modules.useMagnet);
    if (h.attachModel) {
        if (kind == TypeItems::jetpack)
            Attach(Modules.itemRocket, "Rocket", TypeMagnet::magnet, false, true);
        else
            Attach(Modules.itemCable, "Cable", TypeMagnet::magnet, false, true);
    }
    SetLaneFollowItem(pointXItems);
    Modules.distanceEnemy = 2;
    switch (kind) {
        case TypeItems::jetpack:
            Modules.useRocket = true;
            break;
        case TypeItems::hoverbike:
            Modules.useCable = true;
            break;
        default:
            Modules.useJumper = true;
            break;
    }
    if (h.startTimer) {
        const size_t icon = kind == TypeItems::jetpack ? 3 : 5;
        PanelShowUseItem::Start(
            kind, icon < Modules.listIconItem.size() ? Modules.listIconItem[icon] : std::string());
    }
    CreateEffectItemFly(PowerUpRules::FlightSpeedFactor(kind));

    // A replaced flight's panel has to go, or FlightTimerRunning would go on reporting it.
    if (h.endRocketTimer) PanelShowUseItem::RemoveProgress(TypeItems::jetpack);
    if (h.endCableTimer) PanelShowUseItem::RemoveProgress(TypeItems::hoverbike);
    // The board is hidden, not taken off, and remembered in skisHide.
    if (h.hideSkis && hero)
        if (zv::GameObject* board = HeroAttach::HideModelUseItem(gameObject(), "Skis"))
            hero->skisHide = board;
    // The order after CreateEffectItemFly matters. RemoveCableItem and RemoveRocketItem also reset
    // speed, lines and collider width, which is wanted in this branch. The other branch clears
    // only flag and model, because the full routines would cancel the effect just set for the new
    // flight.
    if (h.dropsEndFlightEffect) {
        // The trampoline takes over at the normal track speed.
        if (h.dropCable) RemoveCableItem(false);
        if (h.dropRocket) RemoveRocketItem(false);
    } else {
        if (h.dropCable) {
            Modules.useCable = false;
            Remove("Cable");
        }
        if (h.dropRocket) {
            Modules.useRocket = false;
            Remove("Rocket");
        }
    }
    if (h.dropJumper) Modules.useJumper = false;
    if (hero) {
        if (kind == TypeItems::jetpack)
            hero->SetAniAddRocket();
        else if (kind == TypeItems::hoverbike)
            hero->SetAniAddCable();
        else
            hero->SetAniAddJumper();
        hero->StartJump();
    }
}

// Hand-overs pass setAni as false, so the after-flight clip does not play when another flight
// takes over.
void HeroItems::RemoveRocketItem(bool setAni) {
    Modules.useRocket = false;
    Remove("Rocket");
    if (setAni)
        if (HeroController* hero = Hero()) hero->SetAniRemoveJumperRocketCable();
    RemoveEffectItemFly();
}

void HeroItems::RemoveCableItem(bool setAni) {
    Modules.useCable = false;
    Remove("Cable");
    if (setAni)
        if (HeroController* hero = Hero()) hero->SetAniRemoveJumperRocketCable();
    RemoveEffectItemFly();
}

// Unlike the other two flights, the trampoline puts no model on the hero, so there is none to
// remove.
void HeroItems::RemoveJumperItem(bool setAni) {
    Modules.useJumper = false;
    if (setAni)
        if (HeroController* hero = Hero()) hero->SetAniRemoveJumperRocketCable();
    RemoveEffectItemFly();
}

void HeroItems::RemoveFlight() {
    // Ends one flight per call, and the trampoline comes first when several flags are set.
    if (Modules.useJumper)
        RemoveJumperItem(true);
    else if (Modules.useRocket)
        RemoveRocketItem(true);
    else if (Modules.useCable)
        RemoveCableItem(true);
}
