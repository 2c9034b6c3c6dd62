// Hero controller: lifecycle, the fixed-step update, restart, display copies, timers.
#include "hero/HeroController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/util/Log.h"

void HeroController::Start() {
    // A bounce lists the obstacles around the hero: room for a crowded stretch of track from the start.
    collFound.reserve(128);
    listCollCheck.reserve(128);
    // The collider's size and height are recorded here, before a roll can change them; they are
    // the shape to go back to.
    if (zv::GameObject* col = myCollider.Get()) {
        originScaleY = col->transform.LocalScale().y;
        originScaleX = col->transform.LocalScale().x;
        originPointY = col->transform.LocalPosition().y;
    }
    oldPointBefore = transform().Position();
    // Display copies and heroes other than the main character must not connect, since the hooks
    // are single slots in the global record and the last one to connect wins.
    if (onlyShowMenu < 1 && Modules.mainCharacter == &gameObject()) ConnectRunHooks();
}

void HeroController::ConnectRunHooks() {
    // The hooks capture a Ref and test it on every call, so a hook that outlives this hero does
    // nothing.
    zv::Ref<HeroController> self(this);
    Modules.hooks.restartHeroMovement = [self] {
        if (HeroController* h = self.Get()) h->ReStart();
    };
    Modules.hooks.setHeroRun = [self] {
        if (HeroController* h = self.Get()) h->statusHero = StatusHero::run;
    };
}

// ReturnRunBasic comes before the movement steps because it can run a queued move, which
// StepLaneChange or StepJump then advances in the same step.
void HeroController::FixedUpdate() {
    if (onlyShowMenu >= 1 || Modules.statusGame == StatusGame::stop) return;
    const float dt = engine().time.deltaTime;
    HoldDepth();
    ReturnRunBasic();
    StepLaneChange(dt);
    StepJump(dt);
    StepBounce(dt);
    if (links.RunFlyBalloon && mesFlyBalloon) links.RunFlyBalloon();
    BodyWake();
    FellOutOfWorld();
}

void HeroController::HoldDepth() {
    // The hero never moves along the track: what the solver pushes along depth is taken back.
    glm::vec3 p = transform().Position();
    if (p.z != 0.0f) {
        p.z = 0.0f;
        transform().SetPosition(p);
    }
    // Correcting the position alone is not enough: leftover velocity would carry the body off
    // depth 0 again in the next physics step.
    if (zv::Rigidbody* b = Body()) b->velocity.z = 0.0f;
}

void HeroController::FellOutOfWorld() {
    if (Modules.CheckFallOutOfWorld(transform().Position()) == ModulesRecord::WorldExit::leftWorld)
        ZV_LOG("hero", "fell out of the world: the run ends");
}

void HeroController::ReStart() {
    if (onlyShowMenu >= 1) return;
    if (links.ResetTimeFollow) links.ResetTimeFollow();
    mesStartMove = false;
    doneMoveLeftRight = true;
    mesStartJump = false;
    doneJumpHero = true;
    mesStartBack = false;
    doneBackHero = true;
    EndDown(false, false);
    numberLaneOld = 0;
    numberLaneNew = 0;
    handleJumpSkisWall = 0;
    addMoreMove = 0;
    glm::vec3 p = transform().Position();
    p.x = 0.0f;
    transform().SetPosition(p);
    // Lane numbers, position and old point must all name the centre lane, or a later bounce would
    // head for a lane from before the restart.
    oldPointBefore = p;
    overBonusRoad = false;
    checkFalling = false;
    PushDown(7.0f);
    statusHero = StatusHero::run;
    typeAniRun = TypeAniRun::runNormal;
    CallAniNew(aniRunNormal, TypeAniRun::runNormal, true, 1.0f, Modules.moreSpeedAni, Modules.maxSpeedAni);
    // Old timers are cleared before the two below are set; otherwise each restart would add
    // another ceiling check and another chaser step.
    CancelInvoke();
    ScheduleEnemyFar();
    InvokeRepeating("CeilingCheck", 0.5f, 0.5f, [this] { CeilingCheck(); });
}

// Fires once per call and moves the chaser back one step, capped at 2: a distance of 0 becomes 1,
// 1 becomes 2, and 2 stays.
void HeroController::ScheduleEnemyFar() {
    Invoke("SetEnemyFar", static_cast<float>(Modules.timeFarEnemy),
           [] { Modules.distanceEnemy = std::min(Modules.distanceEnemy + 1, 2); });
}

// No hit (-1) allows the hoverbike and a hit on a non-zero layer forbids it. A hit on layer 0
// leaves the permission as it was.
void HeroController::CeilingCheck() {
    if (Modules.statusGame != StatusGame::play || Modules.gameGuide == "YES" || Modules.useBonus) return;
    const int layer = CeilingLayer();
    if (layer < 0)
        Modules.SetAllowHoverbike(true);
    else if (layer != 0)
        Modules.SetAllowHoverbike(false);
}

// Going back to 0 only stores the value: the body, collider and shadow removed for a display copy
// are not recreated.
void HeroController::SetupShowMenu(int indexValue) {
    onlyShowMenu = indexValue;
    if (indexValue < 1) return;
    BodyDestroy();
    if (zv::GameObject* col = myCollider.Get()) engine().Destroy(col);
    if (indexValue >= 2) {
        // The blob shadow is a child named "Shadow" on every hero model.
        if (zv::GameObject* shadow = gameObject().FindDeep("Shadow")) engine().Destroy(shadow);
    }
}

void HeroController::Sound(const zv::AudioClipPtr& clip) const {
    Modules.PlayAudioClipFree(clip, false);
}

// Zeroing the velocity first makes the push independent of the speed the hero had. With strength
// 7, speedGame 1 and the default numSpeedAct of 2 the force is 14.
void HeroController::PushDown(float strength) {
    BodyStop();
    BodyForceDown(strength * Modules.speedGame * numSpeedAct);
    BodyWake();
}
