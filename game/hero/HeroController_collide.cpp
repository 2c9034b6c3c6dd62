// Hero controller: contacts, stumbles, bounces back, crashes and the save-me offer.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/util/Log.h"
#include "hero/HeroController.h"
#include "world/BarrierInformation.h"

namespace {
// Returns the target itself once it is within reach, so a step cannot overshoot: from 0 towards 3
// by 2 gives 2, then 3. maxDelta must not be negative, or the value would move away.
float MoveTowards(float value, float target, float maxDelta) {
    const float d = target - value;
    if (std::fabs(d) <= maxDelta) return target;
    return value + (d > 0.0f ? maxDelta : -maxDelta);
}
}  // namespace

// Handles a contact in two stages. The geometry goes to Classify, which names the side that was
// hit; that side and the hero's current state then go to React, whose answer selects the branch
// below. Outside play and flyScene the object is only remembered for OnCollisionExit.
void HeroController::OnCollisionEnter(const zv::Collision& c) {
    if (onlyShowMenu >= 1 || !c.gameObject) return;
    zv::GameObject& other = *c.gameObject;
    if (Modules.statusGame != StatusGame::play && Modules.statusGame != StatusGame::flyScene) {
        checkEnterExitCol = other.HandleIndex();
        return;
    }
    doneJumpHero = true;
    // The balloon's clips (boarding, riding, landing) are read by the return-to-run step: kept.
    if (Modules.statusGame != StatusGame::flyScene && handleJumpSkisWall == 0)
        mesAniRunNow = TypeAniRun::none;
    typeCollider = TypeCollider::front;
    const BarrierInformation* info = other.GetComponent<BarrierInformation>();

    ContactInput in;
    in.hasPoint = !c.contacts.empty();
    if (in.hasPoint) {
        in.worldPoint = c.contacts.back().point;
        const zv::GameObject* col = myCollider.Get();
        // Measured in the frame of the collider object, which MoveDown shrinks and lowers during a
        // roll; in.rolling tells the rules about that.
        in.localPoint = col ? col->transform.InverseTransformPoint(in.worldPoint)
                            : transform().InverseTransformPoint(in.worldPoint);
    }
    in.rolling = isDown;
    in.hasRecord = info != nullptr;
    if (info) {
        in.typeBarrier = info->typeBarrier;
        in.isWallLeft = info->isWallLeft;
        in.isWallRight = info->isWallRight;
    }
    // The object's place and top as its collider reports them (for a scaled unit box: its position and
    // y + scale.y / 2; track pieces size their colliders instead of scaling their objects).
    in.objectPosition = other.transform.Position();
    // Fallback for an object without a collider: at height 1 with a y scale of 3 its top is 2.5.
    in.objectTop = in.objectPosition.y + other.transform.LossyScale().y * 0.5f;
    if (const zv::Collider* col = c.collider ? c.collider : other.GetComponent<zv::Collider>()) {
        const zv::Bounds b = col->bounds();
        // Only x and z come from the collider's centre. The y stays the object's own, and the top
        // is passed separately.
        in.objectPosition = {b.center().x, in.objectPosition.y, b.center().z};
        in.objectTop = b.max.y;
    }
    in.heroDepth = transform().Position().z;
    in.oldPointX = oldPointBefore.x;
    typeCollider = HeroContactRules::Classify(in);
    // During play only a bottom contact is remembered, so leaving an object that was merely
    // brushed from the side cannot start a fall in OnCollisionExit.
    if (typeCollider == TypeCollider::bottom) checkEnterExitCol = other.HandleIndex();

    ReactionInput r;
    r.side = typeCollider;
    r.flying = Flying();
    r.falling = checkFalling;
    r.balloon = Modules.statusGame == StatusGame::flyScene;
    r.bouncing = mesStartBack;
    r.wallRiding = handleJumpSkisWall != 0;
    r.hasRecord = info != nullptr;
    r.supportSkis = info && info->supportSkis;
    r.skis = Modules.useSkis;
    switch (HeroContactRules::React(r)) {
        case ContactReaction::none:
            break;
        case ContactReaction::landing:
            Landing();
            break;
        case ContactReaction::balloonLanding:
            if (links.BalloonLanding) links.BalloonLanding(other);
            break;
        case ContactReaction::wallRide:
            if (links.StartWallRide) links.StartWallRide(typeCollider == TypeCollider::left);
            break;
        case ContactReaction::stumbleBounce:
            // This call may already end the run through ColliderWithBarrier, which starts a bounce
            // of its own; the BackHero below then returns at once. The obstacle list must be fresh
            // before StepBounce next runs.
            ColliderObjectSlowSpeed();
            GetCollWhenBack();
            BackHero(1.0f);
            stopMoveLeftRight = true;
            break;
        case ContactReaction::loseSkis:
            if (links.LoseSkis) links.LoseSkis();
            break;
        case ContactReaction::crashBackScene:
            ColliderWithBarrier(TypeFalling::backScene);
            break;
        case ContactReaction::crashObstacle:
            Sound(Modules.audioColliderDie);
            // The fall type is read from the obstacle's record, so this reaction needs one; React
            // learns through hasRecord whether it exists.
            ColliderWithBarrier(info->typeFalling);
            break;
        case ContactReaction::stumble:
            ColliderObjectSlowSpeed();
            break;
    }
}

void HeroController::OnCollisionExit(const zv::Collision& c) {
    if (onlyShowMenu >= 1 || !c.gameObject) return;
    if (c.gameObject->HandleIndex() != checkEnterExitCol) return;
    // Lane changes, jumps and bounces set the body mode and deal with falling when they finish, so
    // losing the ground during them is ignored here.
    if (mesStartMove || mesStartJump || mesStartBack || Modules.statusGame != StatusGame::play) return;
    BodyMode(false, true, true);
    PushDown(7.0f);
    // A rolling hero keeps rolling over an edge; EndDown can make the ground check when the roll
    // is over.
    if (!isDown && !CheckGroundNear()) {
        StartFalling();
        if (links.ResetTimeFollow) links.ResetTimeFollow();
    }
}

void HeroController::ColliderObjectSlowSpeed() {
    if (Modules.statusGame != StatusGame::play || Modules.gameGuide == "YES") return;
    const StumbleOutcome o = HeroContactRules::Stumble(Modules.distanceEnemy, Modules.useSkis, Flying());
    // Stored before the catch is handled, because ColliderWithBarrier reads the distance on the
    // bonus road and lifts 0 to 1 there.
    Modules.distanceEnemy = o.distanceEnemy;
    if (o.catchCrash) {
        ColliderWithBarrier(TypeFalling::policeCatch);
    } else if (o.skisUsedUp) {
        if (links.EndSkisTimers) links.EndSkisTimers();
        statusHero = StatusHero::run;
    } else if (o.slowDown) {
        // The slower factor is lifted by RemoveSpeedSlow, for example when a lane change, a roll
        // or a bounce ends.
        Modules.speedAddMoreUse = Modules.speedSlowCollider;
        ScheduleEnemyFar();
    }
    Sound(Modules.audioCollider);
}

void HeroController::RemoveSpeedSlow() {
    // Only a slowdown is undone: 0.6 becomes 1, while a boost of 1.4 stays as it is.
    if (Modules.speedAddMoreUse < 1.0f) Modules.speedAddMoreUse = 1.0f;
}

// Only prepares the bounce; StepBounce does the moving. A second call during a bounce is ignored,
// so the first speed and direction stand. timeMore multiplies the speed, so 0.5 makes the way back
// take twice as long.
void HeroController::BackHero(float timeMore) {
    if (mesStartBack) return;
    BodyStop();
    BodySleep();
    speedBack = numSpeedAct * speedMoveBack * timeMore;
    numberLaneNew = numberLaneOld;
    // Direction of the way back, used by StepBounce to notice arrival. With the hero at 1.5 and
    // the old lane at 0 it is -1.
    sightCheckBack = oldPointBefore.x < transform().Position().x ? -1 : 1;
    BodyMode(false, false, true);
    mesStartBack = true;
    doneBackHero = false;
    // The lane change is dropped here; otherwise StepLaneChange would pull x towards the new lane
    // while the bounce pulls it back.
    mesStartMove = false;
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;
}

// Looks for an obstacle around the hero first, then moves x alone towards oldPointBefore.x. Height
// and depth stay as they are.
void HeroController::StepBounce(float dt) {
    if (!mesStartBack) return;
    if (mesFlyBalloon) {
        mesStartBack = false;
        doneBackHero = true;
        return;
    }
    glm::vec3 p = transform().Position();
    // Stuck inside an obstacle: only a running game can crash (a crashed hero only slides back).
    if (Modules.statusGame == StatusGame::play || Modules.statusGame == StatusGame::flyScene) {
        for (auto it = listCollCheck.begin(); it != listCollCheck.end(); ++it) {
            if (!*it || !BoundsContain(**it, p)) continue;
            if (!Modules.useSkis) {
                ColliderWithBarrier(TypeFalling::backScene);
                // Cleared only after the crash call: ColliderWithBarrier sees the bounce still
                // running and does not start another, and the hero then stays where it is.
                mesStartBack = false;
                doneBackHero = true;
                return;
            }
            // The board is lost once for this obstacle; the bounce goes on towards the lane.
            listCollCheck.erase(it);
            if (links.LoseSkis) links.LoseSkis();
            // The erase has made the iterator invalid, so the loop must stop here. Other obstacles
            // get their turn in the next step.
            break;
        }
    }
    p.x = MoveTowards(p.x, oldPointBefore.x, speedBack * dt);
    transform().SetPosition(p);
    // With the target at 0 and direction -1, x = 1 gives 1 and the bounce goes on; x = 0 gives 0
    // and ends it.
    if ((oldPointBefore.x - p.x) * sightCheckBack <= 0.0f) SetDoneBackHero();
}

void HeroController::SetDoneBackHero() {
    RemoveSpeedSlow();
    mesStartBack = false;
    doneBackHero = true;
    handleJumpSkisWall = 0;
    // In these states the hero's position and body mode are left alone, since snapping to the lane
    // and turning gravity on would disturb them.
    const bool skip = mesFlyBalloon || Modules.statusGame == StatusGame::bonusEffect || Flying();
    if (!skip) {
        glm::vec3 p = transform().Position();
        p.x = oldPointBefore.x;
        transform().SetPosition(p);
        BodyMode(false, true, true);
        if (Modules.statusGame == StatusGame::play && typeAniRun == TypeAniRun::runNormal) {
            if (engine().random.RangeInt(0, 2) == 0)
                CallAniNew(aniSideLeft, TypeAniRun::seeSideLeft, false, 1.0f, 0.0f, -1.0f);
            else
                CallAniNew(aniSideRight, TypeAniRun::seeSideRight, false, 1.0f, 0.0f, -1.0f);
        }
    }
    PushDown(7.0f);
}

// Ends either the bonus road or the whole run. On the bonus road the crash only switches to
// bonusEffect; otherwise timers are cancelled, the Crash plan picks hero status and camera, the
// game goes to over and the save-me offer is scheduled.
void HeroController::ColliderWithBarrier(TypeFalling typeDie) {
    if (Modules.statusGame == StatusGame::stop) return;
    if (Modules.useBonus) {
        if (Modules.statusGame != StatusGame::bonusEffect) {
            // Must be set together with bonusEffect: StartJump and StepApex take bonusEffect
            // without this flag as the entry to the bonus road, not the way out.
            overBonusRoad = true;
            Modules.statusGame = StatusGame::bonusEffect;
            // A catch on the bonus road ends the road, not the run: the chaser stays right behind.
            if (Modules.distanceEnemy <= 0) Modules.distanceEnemy = 1;
            CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1.0f, 0.0f, -1.0f);
            if (links.LeaveBonusRoad) links.LeaveBonusRoad();
        }
        return;
    }
    mesStartJump = false;
    doneJumpHero = true;
    if (links.ResetTimeFollow) links.ResetTimeFollow();
    if (zv::GameObject* gate = itemCamera.Get()) engine().Destroy(gate);
    itemCamera.Reset();
    // A crash during a bounce lets that bounce carry on instead of starting a new one.
    if (!mesStartBack) {
        BackHero(1.0f);
        stopMoveLeftRight = true;
    }
    // Has to come before the Invoke at the end, or it would cancel the save-me offer scheduled
    // there.
    CancelInvoke();
    if (links.CancelItemTimers) links.CancelItemTimers();
    const CrashPlan plan = HeroContactRules::Crash(typeDie);
    statusHero = plan.statusHero;
    PlayChoice(HeroAnimRules::Die(*this, typeDie));
    // A negative factor in the plan means the camera's follow time is left unchanged.
    if (plan.cameraFactor >= 0.0f && links.SetTimeFollow) links.SetTimeFollow(plan.cameraFactor);
    if (plan.caught) {
        Modules.distanceEnemy = 0;
        if (links.ChaserCatch) links.ChaserCatch();
    }
    if (zv::GameObject* panel = Modules.panelChallenge.Get()) panel->SetActive(false);
    // From here on StepBounce skips its obstacle test, so the hero can slide back without crashing
    // again.
    Modules.statusGame = StatusGame::over;
    // In an online race the first to crash loses: the room is left now, not after the save-me delay.
    if (Modules.startViewOnline && links.LeaveRoom) links.LeaveRoom();
    crackShown = false;
    ZV_LOG("hero", "crash %d: save-me offer in %.1f s", static_cast<int>(typeDie), plan.saveMeDelay);
    Invoke("ShowBoxSaveMe", plan.saveMeDelay, [this] { ShowBoxSaveMe(); });
}

// Runs after a delay, so the game state is checked again: a game stopped or resumed meanwhile gets
// no offer. Recording is ended before the online test, so it also stops in a race that shows no
// offer.
void HeroController::ShowBoxSaveMe() {
    if (Modules.statusGame == StatusGame::stop) return;
    if (links.StopRecording) links.StopRecording();
    if (Modules.startViewOnline) return;  // the crash left the room; the race result follows
    if (Modules.statusGame != StatusGame::over) return;
    if (links.OpenSaveMe) {
        links.OpenSaveMe();
    } else if (zv::GameObject* box = Modules.mesSaveMeBox.Get()) {
        box->SetActive(true);
        if (zv::Animator* a = box->GetComponent<zv::Animator>()) a->SetTrigger("TriOpen");
    }
}

void HeroController::ShowPanelCrack() {
    // Shows the crack once per crash; ColliderWithBarrier clears the flag for the next one.
    if (crackShown) return;
    crackShown = true;
    if (zv::GameObject* panel = Modules.panelCrackGlass.Get()) panel->SetActive(true);
    Sound(Modules.audioBrokenGlass);
    if (links.ResetTimeFollow) links.ResetTimeFollow();
}

void HeroController::SetStopGame() {
    BodyMode(false, true, true);
    CallAniNew(aniIdleMenu, TypeAniRun::idleMenu, true, 1.0f, 0.0f, 1.0f);
    statusHero = StatusHero::fallB;
    Modules.statusGame = StatusGame::stop;
    if (links.StopRecording) links.StopRecording();
    // Drops calls that are still waiting, such as the save-me offer of an earlier crash.
    CancelInvoke();
}
