/*
 * Settles what a requested move or take-off leads to, working only from its arguments, so the
 * caller must fill in the flags first and act on the returned value. Where several conditions hold
 * at once, the order of the tests decides. A move that Gate reports as queued is later turned back
 * from its code into a move by QueuedMove.
 */
#include "hero/HeroMoveRules.h"

MoveResult HeroMoveRules::Gate(HeroMove move, const MoveGate& g) {
    if (!g.playing || move == HeroMove::none) return MoveResult::dropped;
    bool busy = false;
    switch (move) {
        case HeroMove::left:
        case HeroMove::right:
            busy = g.bouncing || g.laneChangeBusy;
            // Tested only when the hero is free: while busy, a player's swipe past a locked outer
            // lane still comes back as queued.
            if (!busy && g.atOuterLane && g.outerLaneLocked) return MoveResult::dropped;
            break;
        case HeroMove::up:
            busy = g.bouncing || g.jumpInProgress || g.jumpClip || g.flying;
            break;
        case HeroMove::down:
            busy = g.bouncing || g.rolling || g.flying;
            break;
        case HeroMove::none:
            break;
    }
    // A move that did not come from the player is dropped here, so replaying a queued move cannot
    // queue it again.
    if (busy) return g.fromPlayer ? MoveResult::queued : MoveResult::dropped;
    return MoveResult::executed;
}

HeroMove HeroMoveRules::QueuedMove(int addMoreMove, int numberLaneOld) {
    switch (addMoreMove) {
        case 1:
            // The lane is checked when the move leaves the queue, since it may have changed
            // meanwhile: code 1 gives left from lane 0 but none from lane -1.
            return numberLaneOld == -1 ? HeroMove::none : HeroMove::left;
        case 2:
            return numberLaneOld == 1 ? HeroMove::none : HeroMove::right;
        case 3:
            return HeroMove::up;
        case 4:
            return HeroMove::down;
        default:
            return HeroMove::none;
    }
}

JumpPlan HeroMoveRules::PlanJump(const JumpInput& in, const JumpTuning& t) {
    JumpPlan p;
    const float act = t.numSpeedAct;
    if (in.bonusEntry) {
        p = {JumpCase::bonusEntry, t.speedJumpBonus * act, t.jumpBonusHeight, true, 0.02f, false, ""};
    } else if (in.trampoline) {
        p = {JumpCase::trampoline, t.speedJumpJumper * act, t.jumpJumperHeight, true, 0.03f, true,
             "audioTrapoline"};
    } else if (in.jetpack) {
        p = {JumpCase::jetpack, t.speedJumpRocket * act, t.jumpRocketHeight, true, 0.02f, true,
             "audioRocket"};
    } else if (in.hoverbike) {
        p = {JumpCase::hoverbike, t.speedJumpCable * act, t.jumpCableHeight, true, 0.02f, true, "audioCable"};
    } else if (in.sneakers && !in.lowCeiling) {
        // Sneakers under a low ceiling fall through to the normal jump. Both add to the current
        // height: with default tuning at height 3 the target is 10 here and 8 for a normal jump,
        // while a jetpack aims at 20 from anywhere.
        p = {JumpCase::sneakers,
             t.speedJumpPower * act,
             in.height + t.jumpPowerHeight,
             false,
             1.0f,
             false,
             ""};
    } else {
        p = {JumpCase::normal,
             t.speedJumpNormal * act,
             in.height + t.jumpNormalHeight,
             false,
             1.0f,
             false,
             ""};
    }
    return p;
}

const char* HeroMoveRules::JumpCaseName(JumpCase c) {
    switch (c) {
        case JumpCase::bonusEntry:
            return "bonusEntry";
        case JumpCase::trampoline:
            return "trampoline";
        case JumpCase::jetpack:
            return "jetpack";
        case JumpCase::hoverbike:
            return "hoverbike";
        case JumpCase::sneakers:
            return "sneakers";
        case JumpCase::normal:
            return "normal";
    }
    return "?";
}

const char* HeroMoveRules::ResultName(MoveResult r) {
    switch (r) {
        case MoveResult::executed:
            return "executed";
        case MoveResult::queued:
            return "queued";
        case MoveResult::dropped:
            return "dropped";
    }
    return "?";
}
