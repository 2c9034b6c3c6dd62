// The hoverboard: call, end of the ride, loss in a crash, wall ride.
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "hero/HeroController.h"
#include "hero/HeroItems.h"
#include "hero/PanelShowUseItem.h"
#include "hero/PlaySparksSkis.h"
#include "hero/PowerUpRules.h"
#include "hero/SkisController.h"
#include "world/BarrierController.h"
#include "world/BarrierInformation.h"
#include "world/ItemInformation.h"
#include "world/TerrainController.h"

// An explicit mySkis wins over the list. Otherwise the first template whose idSkis equals
// codeSkisUse is taken; null means no match, which both callers check for.
zv::GameObject* HeroItems::SkisTemplate() const {
    if (zv::GameObject* chosen = mySkis.Get()) return chosen;
    for (const auto& t : Modules.listSkisUse)
        if (const zv::GameObject* o = t.Get())
            if (const auto* record = o->GetComponent<SkisController>();
                record && record->idSkis == Modules.codeSkisUse)
                return t.Get();
    return nullptr;
}

void HeroItems::UseSkis() {
    const PowerUpRules::SkisCall answer = PowerUpRules::CheckSkisCall(Modules);
    // Refusal comes before anything is spent, played or shown.
    if (answer == PowerUpRules::SkisCall::refused) return;
    HeroController* hero = Hero();
    // During the guide the call is also reported as a finished step; without the link the step is
    // written straight into Modules.
    if (answer == PowerUpRules::SkisCall::allowedGuideStep) {
        if (hero && hero->links.GuideStep)
            hero->links.GuideStep("skis");
        else
            Modules.stepGuide = 5;
    }
    Modules.PlayAudioClipFree(Modules.audioUpSkis, false);
    PanelShowUseItem::Start(TypeItems::hoverboard,
                            Modules.listIconItem.empty() ? std::string() : Modules.listIconItem[0]);
    Modules.useSkis = true;
    // The board is paid for and saved when the ride begins, not when it ends.
    Modules.totalSkis -= 1;
    Modules.SaveSkis();
    if (zv::GameObject* board = SkisTemplate()) {
        zv::GameObject* ridden =
            Attach(zv::Ref<zv::GameObject>(board), "Skis", TypeMagnet::hoverboard, true, true);
        skisNow = zv::Ref<zv::GameObject>(ridden);
        // A board readied by ReadyRiddenBoard already has its sparks; only a fresh copy needs
        // them.
        if (ridden && !ridden->GetComponentInChildren<PlaySparksSkis>(true)) PlaySparksSkis::AddTo(*ridden);
    }
    if (!hero) return;
    hero->SetAniCallSkis();
    // With no call clips listed, the slowdown is lifted right here.
    if (hero->aniCallSkis.empty()) hero->RemoveSpeedSlow();
    hero->EndDown(false, false);
}

void HeroItems::RemoveSkisItem(bool setAni) {
    Modules.useSkis = false;
    Remove("Skis");
    skisNow = nullptr;
    if (setAni)
        if (HeroController* hero = Hero()) hero->SetAniRemoveSkis();
}

// Does not take the board off or clear useSkis directly; it clears the way, removes the
// hoverboard's panel and sets the hero running again.
void HeroItems::RebornSkis() {
    if (zv::GameObject* burst = Modules.parSkisCollider.Get()) {
        // Moved before the particles play, so the burst appears at the crash.
        burst->transform.SetPosition(transform().Position());
        static std::vector<zv::ParticleSystem*> effects;  // kept between crashes; main thread only
        burst->GetComponentsInChildrenNonAlloc(effects, true);
        for (zv::ParticleSystem* p : effects) p->Play();
    }
    Modules.PlayAudioClipFree(Modules.audioParColSkis, false);
    // The cleared stretch grows with the speed: a rangeReborn of 10 at speed 2 clears 20, so a
    // faster hero keeps about the same time to react.
    TerrainController::ClearArea(engine(), transform().Position(), Modules.rangeReborn * Modules.speedGame);
    PanelShowUseItem::RemoveProgress(TypeItems::hoverboard);
    Modules.distanceEnemy = 2;
    if (HeroController* hero = Hero()) hero->statusHero = StatusHero::run;
}

void HeroItems::StartWallRide(bool left) {
    HeroController* hero = Hero();
    if (!hero) return;
    hero->StartJump();
    // 1 marks a ride on the left wall, 2 one on the right.
    hero->handleJumpSkisWall = left ? 1 : 2;
    const bool magnet = Modules.useMagnet;
    // Side and magnet together select one of four clip lists, and the kind below must select the
    // same combination. The list is bound by reference and its address handed to PlayChoice, so it
    // must stay the hero's own list, not a temporary.
    const std::vector<std::string>& clips =
        left ? (magnet ? hero->aniLeftSkisWallMagnet : hero->aniLeftSkisWall)
             : (magnet ? hero->aniRightSkisWallMagnet : hero->aniRightSkisWall);
    const TypeAniRun kind = left ? (magnet ? TypeAniRun::wallLeftSkisMagnet : TypeAniRun::wallLeftSkis)
                                 : (magnet ? TypeAniRun::wallRightSkisMagnet : TypeAniRun::wallRightSkis);
    hero->PlayChoice(ClipChoice{&clips, kind, false, SpeedClass::oneShot});
    // Without a board model the wall ride still goes ahead, just without sparks.
    if (zv::GameObject* board = skisNow.Get())
        if (auto* sparks = board->GetComponentInChildren<PlaySparksSkis>(true)) sparks->PlayParticle(left);
    // Both flags together hold the lane movement for the ride.
    hero->doneMoveLeftRight = true;
    hero->stopMoveLeftRight = true;
}
