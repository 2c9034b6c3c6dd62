// Hero controller: lane changes, jumps, rolls, falls, landings and the one-move queue.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "hero/HeroController.h"

namespace {

// Moves value towards target by at most maxDelta.
float MoveTowards(float value, float target, float maxDelta) {
    const float d = target - value;
    if (std::fabs(d) <= maxDelta) return target;
    return value + (d > 0.0f ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDelta) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    // Handing back the exact target is what lets StepJump compare positions for equality.
    // Coinciding points return here too, before the division by len.
    if (len <= maxDelta || len == 0.0f) return to;
    return from + d / len * maxDelta;
}

// One hang timer at the top of a jump, counted in whole fixed steps: true once limit seconds have passed.
bool HangDone(float& count, float limit, float dt) {
    // The half step absorbs rounding in the sum. With a limit of 0.1 and steps of 0.02, five calls
    // return false and the sixth returns true, even if the count has only reached 0.0999.
    if (count + dt * 0.5f >= limit) return true;
    count += dt;
    return false;
}

const char* MoveName(int dir) {
    return dir < 0 ? "left" : "right";
}

}  // namespace

// A request made during a bounce or another lane change is stored as a code (1 left, 2 right, 3
// up, 4 down) when checkMoreMove is set, and dropped otherwise. There is one slot, so a later
// request replaces an earlier one; RunMoreMove replays it.
void HeroController::MoveLeft(bool checkMoreMove) {
    if (Modules.statusGame != StatusGame::play) return;
    if (mesStartBack || !doneMoveLeftRight) {
        if (checkMoreMove) addMoreMove = 1;
        return;
    }
    StartSideStep(-1);
}

void HeroController::MoveRight(bool checkMoreMove) {
    if (Modules.statusGame != StatusGame::play) return;
    if (mesStartBack || !doneMoveLeftRight) {
        if (checkMoreMove) addMoreMove = 2;
        return;
    }
    StartSideStep(1);
}

void HeroController::StartSideStep(int dir) {
    const bool tutorial = Modules.gameGuide == "YES";
    // In lane 1 a step to the right is refused in the tutorial, on the bonus road and in flight.
    // In a normal run it still starts, with lane 2 as its goal.
    if (numberLaneOld == dir && (tutorial || Modules.useBonus || Flying())) return;
    if (tutorial && links.GuideStep) links.GuideStep(MoveName(dir));
    Sound(Modules.audioSwipeMove);
    StartMove(dir);
    // A jump or fall keeps its own clip. Flights are let through because mesStartJump stays set
    // for as long as they last.
    if ((!mesStartJump || Flying()) && !checkFalling)
        PlayChoice(HeroAnimRules::Side(*this, typeAniRun, dir < 0));
}

void HeroController::StartMove(int dir) {
    if (handleJumpSkisWall != 0) {
        // Riding a wall: a move towards it is dropped; a move away takes the board back onto its lane.
        if ((handleJumpSkisWall == 1 && dir < 0) || (handleJumpSkisWall == 2 && dir > 0)) return;
        numberLaneNew = numberLaneOld;
    } else {
        EndDown(false, false);
        numberLaneNew = numberLaneOld + dir;
    }
    speedMove = numSpeedAct * speedMoveLeftRight;
    if (links.ResetTimeFollow) links.ResetTimeFollow();
    const glm::vec3 p = transform().Position();
    // Taken from the lane number and not from the current x, so a bounce returns to the exact
    // lane: lane -1 with a spacing of 3 gives -3.
    oldPointBefore = {numberLaneOld * moveLeftRight, p.y, p.z};
    doneMoveLeftRight = false;
    sightCheckMove = dir;
    stopMoveLeftRight = false;
    mesStartMove = true;
    addMoreMove = 0;
}

// Moves x alone, so it can run alongside a jump. numberLaneOld changes only on arrival, which is
// why a bounce halfway still leads back to the lane the hero left.
void HeroController::StepLaneChange(float dt) {
    if (!mesStartMove || stopMoveLeftRight) return;
    if (mesFlyBalloon || Modules.statusGame == StatusGame::bonusEffect) {
        mesStartMove = false;
        doneMoveLeftRight = true;
        return;
    }
    glm::vec3 p = transform().Position();
    const float targetX = numberLaneNew * moveLeftRight;
    p.x = MoveTowards(p.x, targetX, speedMove * dt);
    transform().SetPosition(p);
    // With the target at 3 and direction 1, x = 2.8 leaves 0.2 and the move goes on; at 3 or
    // beyond it is finished.
    if ((targetX - p.x) * sightCheckMove > 0.0f) return;
    RemoveSpeedSlow();
    mesStartMove = false;
    doneMoveLeftRight = true;
    p.x = targetX;
    transform().SetPosition(p);
    // The lane, the flags and oldPointBefore must be settled before RunMoreMove, which may start
    // the next move at once and sets them anew.
    numberLaneOld = numberLaneNew;
    oldPointBefore = p;
    CheckFallAfterAction(true, true);
    RunMoreMove();
}

void HeroController::MoveUp(bool checkMoreMove) {
    if (Modules.statusGame != StatusGame::play) return;
    // A running lane change does not block a jump, but a bounce, a jump in progress or an
    // unsuitable animation does.
    if (mesStartBack || mesStartJump || !CheckAniAllowJump()) {
        if (checkMoreMove) addMoreMove = 3;
        return;
    }
    if (Modules.gameGuide == "YES" && links.GuideStep) links.GuideStep("up");
    Sound(Modules.audioSwipeUp);
    StartJump();
    PlayChoice(HeroAnimRules::Jump(*this, typeAniRun, Modules.usePower));
    statusHero = StatusHero::jump;
}

// Collects the active power-ups and the tuning values, lets PlanJump choose the case, height and
// speed, and leaves the climb to StepJump. The body is stopped and put to sleep first because the
// climb sets the position directly.
void HeroController::StartJump() {
    BodyStop();
    BodySleep();
    EndDown(false, false);
    checkFalling = false;
    const glm::vec3 p = transform().Position();
    // A lane change or bounce in progress already has its return point here, and overwriting it
    // would change where the hero is sent back to.
    if (!mesStartMove && !mesStartJump && !mesStartBack) oldPointBefore = {LanePosition(), p.y, p.z};
    BodyMode(false, true, true);
    countTimeFallNormal = 0.0f;

    JumpInput in;
    in.bonusEntry = Modules.statusGame == StatusGame::bonusEffect && !overBonusRoad;
    in.trampoline = Modules.useJumper;
    in.jetpack = Modules.useRocket;
    in.hoverbike = Modules.useCable;
    in.sneakers = Modules.usePower;
    in.height = p.y;
    if (in.sneakers) {
        float hitHeight = 0.0f;
        // With the hero at height 0 and jumpPowerHeight 8 the limit is 11.6: a ceiling at 11
        // counts as low, one at 12 does not. No ceiling gives -1 and leaves the flag off.
        if (CeilingLayer(&hitHeight) >= 0 && hitHeight < p.y + jumpPowerHeight + 3.6f) in.lowCeiling = true;
    }
    JumpTuning t;
    t.numSpeedAct = numSpeedAct;
    t.jumpNormalHeight = jumpNormalHeight, t.speedJumpNormal = speedJumpNormal;
    t.jumpPowerHeight = jumpPowerHeight, t.speedJumpPower = speedJumpPower;
    t.jumpRocketHeight = jumpRocketHeight, t.speedJumpRocket = speedJumpRocket;
    t.jumpJumperHeight = jumpJumperHeight, t.speedJumpJumper = speedJumpJumper;
    t.jumpCableHeight = jumpCableHeight, t.speedJumpCable = speedJumpCable;
    t.jumpBonusHeight = jumpBonusHeight, t.speedJumpBonus = speedJumpBonus;
    const JumpPlan plan = HeroMoveRules::PlanJump(in, t);
    speedJump = plan.speedJump;
    maxHeightJump = plan.maxHeightJump;
    jumpCameraFactor_ = plan.cameraFactor;
    // Flights start with the factor for their full height; the climb then scales it by the height reached.
    timeLerpJump = plan.cameraPerHeight ? plan.cameraFactor * plan.maxHeightJump : plan.cameraFactor;
    if (plan.sound == "audioTrapoline")
        Sound(Modules.audioTrapoline);
    else if (plan.sound == "audioRocket")
        Sound(Modules.audioRocket);
    else if (plan.sound == "audioCable")
        Sound(Modules.audioCable);
    switch (plan.kind) {
        case JumpCase::bonusEntry:
            Modules.startBonusRoad = false;
            if (links.OpenBonusEffect) links.OpenBonusEffect();
            break;
        case JumpCase::trampoline:
            countTimeFallJumper = 0.0f;
            break;
        case JumpCase::sneakers:
            countTimeFallPower = 0.0f;
            break;
        default:
            break;
    }
    doneJumpHero = false;
    BodyMode(plan.kinematic, false, false);  // kinematic by case; gravity and interpolation off
    mesStartJump = true;
    addMoreMove = 0;
    timeBeginJump = 1.0f;
    if (links.SetTimeFollow) links.SetTimeFollow(timeLerpJump);
}

void HeroController::StepJump(float dt) {
    if (!mesStartJump) return;
    if (mesFlyBalloon) {
        mesStartJump = false;
        return;
    }
    // The divisor grows by 0.01 per step, whatever dt is, so the climb slows down: after 10 steps
    // it runs at about 91% of speedJump, and from 50 steps on at two thirds.
    timeBeginJump = std::min(timeBeginJump + 0.01f, 1.5f);
    glm::vec3 p = transform().Position();
    // Using the current x leaves a lane change free to move the hero sideways, while z is drawn
    // back to 0.
    const glm::vec3 target{p.x, maxHeightJump, 0.0f};
    p = MoveTowards(p, target, speedJump / timeBeginJump * dt);
    transform().SetPosition(p);
    if (p != target) {
        if (Flying() && p.y < maxHeightJump) {
            // The camera factor follows the height reached: a factor of 0.1 at height 20 gives 2.
            timeLerpJump = jumpCameraFactor_ * p.y;
            if (links.SetTimeFollow) links.SetTimeFollow(timeLerpJump);
            if (links.LowerPitch) links.LowerPitch(70.0f * dt);
        }
        return;
    }
    StepApex(dt);
}

// Called on every step the hero spends at the top. Each early return keeps it hovering, because
// mesStartJump stays set and StepJump comes back here; only passing all the checks starts the
// fall.
void HeroController::StepApex(float dt) {
    if (handleJumpSkisWall != 0) {
        // Cleared before returning, so the next step at the top goes on to the timers instead of
        // bouncing again.
        handleJumpSkisWall = 0;
        GetCollWhenBack();
        BackHero(0.5f);
        return;
    }
    RemoveSpeedSlow();
    if (links.FlightTimerRunning && links.FlightTimerRunning()) return;
    bool bonusBegins = false;
    if (Modules.statusGame == StatusGame::bonusEffect && !overBonusRoad && links.BonusFlyPast) {
        if (links.BonusFlyPast()) return;
        // Once the fly-past is over, the trampoline and sneaker hangs are skipped and only the
        // normal one is left.
        bonusBegins = true;
    }
    if (!bonusBegins) {
        if (Modules.useJumper && !HangDone(countTimeFallJumper, timeFallJumper, dt)) return;
        // The hangs run one after another, not together: with 0.2 s for the sneakers and 0.1 s for
        // the normal hang, the hero stays up for 0.3 s.
        if (Modules.usePower && !HangDone(countTimeFallPower, timeFallPower, dt)) return;
    }
    if (!HangDone(countTimeFallNormal, timeFallNormal, dt)) return;
    // Fall.
    mesStartJump = false;
    checkFalling = true;
    BodyMode(false, true, true);
    const glm::vec3 p = transform().Position();
    oldPointBefore = {LanePosition(), p.y, p.z};
    PushDown(7.0f);
    if (Flying()) {
        if (links.RemoveFlight) links.RemoveFlight();
        if (links.ResetTimeFollow) links.ResetTimeFollow();
    }
}

// Also works in the air: it breaks off the jump and pushes down with 20 instead of the usual 7.
// During a wall ride it ends the ride and bounces the hero back to its lane.
void HeroController::MoveDown(bool checkMoreMove) {
    if (Modules.statusGame != StatusGame::play) return;
    if (mesStartBack || isDown || !CheckAniAllowDown()) {
        if (checkMoreMove) addMoreMove = 4;
        return;
    }
    if (Modules.gameGuide == "YES" && links.GuideStep) links.GuideStep("down");
    Sound(Modules.audioSwipeDown);
    BodyMode(false, true, true);
    PushDown(20.0f);
    PlayChoice(HeroAnimRules::Down(*this, typeAniRun));
    if (zv::GameObject* col = myCollider.Get()) {
        glm::vec3 s = col->transform.LocalScale();
        // Computed from the original size, so it cannot shrink step by step. For a unit-high shape
        // of scale 2 centred at 1, the roll gives scale 1 centred at 0.5 and the bottom stays at
        // 0.
        s.y = originScaleY * 0.5f;
        col->transform.SetLocalScale(s);
        glm::vec3 c = col->transform.LocalPosition();
        c.y = originPointY * 0.5f;
        col->transform.SetLocalPosition(c);
    }
    isDown = true;
    mesStartJump = false;
    doneJumpHero = true;
    addMoreMove = 0;
    if (handleJumpSkisWall != 0) {
        handleJumpSkisWall = 0;
        GetCollWhenBack();
        BackHero(1.0f);
    }
}

// Does nothing unless the hero is rolling. StartMove and StartJump pass false twice because they
// take over the movement themselves.
void HeroController::EndDown(bool pushDown, bool checkGround) {
    if (!isDown) return;
    if (zv::GameObject* col = myCollider.Get()) {
        glm::vec3 s = col->transform.LocalScale();
        s.y = originScaleY;
        col->transform.SetLocalScale(s);
        glm::vec3 c = col->transform.LocalPosition();
        c.y = originPointY;
        col->transform.SetLocalPosition(c);
    }
    // Must be cleared before CheckFallAfterAction, which does not start a fall while the hero is
    // rolling.
    isDown = false;
    handleJumpSkisWall = 0;
    RemoveSpeedSlow();
    CheckFallAfterAction(pushDown, checkGround);
}

void HeroController::CheckFallAfterAction(bool pushDown, bool checkGround) {
    // Flights, the balloon, the bonus effect and a running jump control the height themselves;
    // turning gravity back on would interfere with them.
    if (mesFlyBalloon || Modules.statusGame == StatusGame::bonusEffect || Flying() || mesStartJump) return;
    BodyMode(false, true, true);
    if (pushDown) PushDown(7.0f);
    if (checkGround && !isDown && !CheckGroundNear()) StartFalling();
}

void HeroController::StartFalling() {
    checkFalling = true;
    SetAniFalling();
}

void HeroController::Landing() {
    const glm::vec3 p = transform().Position();
    // Stores the lane position instead of p.x, so a later bounce has a proper lane to return to
    // even if the hero lands between two.
    oldPointBefore = {LanePosition(), p.y, p.z};
    mesStartJump = false;
    doneJumpHero = true;
    checkFalling = false;
    if (links.ResetTimeFollow) links.ResetTimeFollow();
    statusHero = StatusHero::run;
    // A hero that lands while rolling keeps the roll and takes its queued move right away;
    // otherwise the return to running comes first.
    if (!isDown)
        SetReturnRunBasic(false);
    else
        RunMoreMove();
}

void HeroController::RunMoreMove() {
    if (Modules.statusGame != StatusGame::play) return;
    const int queued = addMoreMove;
    // Emptied before the replay: a move that is still blocked queues itself again through the true
    // argument, and clearing afterwards would lose it.
    addMoreMove = 0;
    switch (HeroMoveRules::QueuedMove(queued, numberLaneOld)) {
        case HeroMove::left:
            MoveLeft(true);
            break;
        case HeroMove::right:
            MoveRight(true);
            break;
        case HeroMove::up:
            MoveUp(true);
            break;
        case HeroMove::down:
            MoveDown(true);
            break;
        case HeroMove::none:
            break;
    }
}
