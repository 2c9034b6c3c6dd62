/*
 * Decides what a contact does to the hero, in steps that keep no state of their own. Classify
 * reduces positions and the barrier type to one side, and React turns a side plus the hero's
 * current condition into a reaction. Stumble and Crash then give the figures for the two kinds of
 * mishap: the new enemy distance, and the status, clip and numbers of a fall. The caller carries
 * results from one step to the next and applies them.
 */
#include "hero/HeroContactRules.h"

#include <cmath>

// Works in two stages: the contact point gives a provisional side, then the barrier type may
// override it. Without a point the provisional side stays front.
TypeCollider HeroContactRules::Classify(const ContactInput& in) {
    TypeCollider side = TypeCollider::front;
    const bool nearOldLane = std::fabs(in.objectPosition.x - in.oldPointX) <= 1.5f;
    if (in.hasPoint) {
        const glm::vec3& l = in.localPoint;
        // Rolling raises the limit, so more contacts count as underfoot. A point at y -0.2 is
        // bottom while rolling, but upright it goes on to the side tests.
        const float lowLimit = in.rolling ? -0.1f : -0.4f;
        if (l.y < lowLimit) {
            side = TypeCollider::bottom;
            // A low contact far beneath the object's top is a hit on its face, not a landing. With
            // the top at 3.0, a point at 1.2 becomes front and one at 1.6 stays bottom.
            if (in.hasRecord && in.typeBarrier != TypeBarrier::neverFall &&
                in.worldPoint.y < in.objectTop - 1.5f)
                side = TypeCollider::front;
        } else if (l.x < -0.05f || l.x > 0.05f) {
            side = l.x < 0.0f ? TypeCollider::left : TypeCollider::right;
            // An object within 1.5 of oldPointX, limit included, counts as a frontal hit whichever
            // side was touched.
            if (nearOldLane) side = TypeCollider::front;
        } else {
            // The middle strip, x from -0.05 to 0.05, stays front unless one of these two
            // conditions makes it a surface to stand on.
            if (in.objectPosition.z < in.heroDepth ||
                (in.hasRecord && in.typeBarrier == TypeBarrier::neverFall && nearOldLane))
                side = TypeCollider::bottom;
        }
    }
    if (!in.hasRecord) return side;
    // The wall flags replace the side passed in; left wins if both are set.
    auto wallTest = [&](TypeCollider s) {
        if (in.isWallLeft) return TypeCollider::left;
        if (in.isWallRight) return TypeCollider::right;
        return s;
    };
    switch (in.typeBarrier) {
        case TypeBarrier::slowSpeed:
            return TypeCollider::slower;
        case TypeBarrier::alwaysFall:
            return wallTest(TypeCollider::front);
        case TypeBarrier::normal:
        case TypeBarrier::neverFall:
            // Sides found from the point are kept; only front and bottom give way to the wall
            // flags.
            if (side == TypeCollider::front || side == TypeCollider::bottom) return wallTest(side);
            return side;
    }
    return side;
}

ContactReaction HeroContactRules::React(const ReactionInput& in) {
    // Tested first, so flight cancels every reaction, stumbles included.
    if (in.flying) return ContactReaction::none;
    switch (in.side) {
        case TypeCollider::bottom:
            // Touching the ground matters only when coming down; otherwise it is ordinary running
            // contact.
            if (!in.falling) return ContactReaction::none;
            return in.balloon ? ContactReaction::balloonLanding : ContactReaction::landing;
        case TypeCollider::left:
        case TypeCollider::right:
            // Must come before the wall-ride tests: a side hit during a bounce costs the
            // hoverboard or ends in a crash, even on a wall that supports riding.
            if (in.bouncing) return in.skis ? ContactReaction::loseSkis : ContactReaction::crashBackScene;
            if (in.wallRiding) return ContactReaction::none;  // a second side contact during a wall ride
            if (in.hasRecord && in.supportSkis && in.skis) return ContactReaction::wallRide;
            return ContactReaction::stumbleBounce;
        case TypeCollider::front:
            // The hoverboard is lost even to an object without a record, which a hero on foot
            // ignores.
            if (in.skis) return ContactReaction::loseSkis;
            return in.hasRecord ? ContactReaction::crashObstacle : ContactReaction::none;
        case TypeCollider::slower:
            return ContactReaction::stumble;
        case TypeCollider::top:
            return ContactReaction::none;
    }
    return ContactReaction::none;
}

// Each stumble brings the enemy one step closer. From 2 it goes to 1 and the hero slows down; from
// 1 it reaches 0, which uses up the hoverboard and resets the distance to 2, or else means being
// caught. Flying only prevents the slowdown, not the catch.
StumbleOutcome HeroContactRules::Stumble(int distanceEnemy, bool skis, bool flying) {
    StumbleOutcome o;
    o.distanceEnemy = distanceEnemy - 1;
    // A distance already at 0 would become -1 here.
    if (o.distanceEnemy < 0) o.distanceEnemy = 0;
    if (o.distanceEnemy <= 0) {
        if (skis) {
            o.skisUsedUp = true;
            o.distanceEnemy = 2;
        } else {
            o.catchCrash = true;
        }
        return o;
    }
    o.slowDown = !flying;
    return o;
}

CrashPlan HeroContactRules::Crash(TypeFalling kind) {
    // The values fill CrashPlan by position, so its field order must match these rows. Each string
    // names the HeroClips slot that belongs to the recorded kind beside it.
    switch (kind) {
        case TypeFalling::front:
            return {StatusHero::fallA, TypeAniRun::dieFront, "aniDieFront", 1.0f, -1.0f, false};
        case TypeFalling::back:
            return {StatusHero::fallA, TypeAniRun::dieBack, "aniDieBack", 1.0f, -1.0f, false};
        case TypeFalling::backScene:
            return {StatusHero::fallB, TypeAniRun::dieBackScene, "aniDieBackScene", 2.0f, 0.01f, false};
        case TypeFalling::policeCatch:
            return {StatusHero::fallC, TypeAniRun::dieCatch, "aniDieCatch", 3.0f, -1.0f, true};
    }
    return {};
}

const char* HeroContactRules::SideName(TypeCollider c) {
    switch (c) {
        case TypeCollider::top:
            return "top";
        case TypeCollider::bottom:
            return "bottom";
        case TypeCollider::right:
            return "right";
        case TypeCollider::left:
            return "left";
        case TypeCollider::front:
            return "front";
        case TypeCollider::slower:
            return "slower";
    }
    // Reached only by a value outside the enumerators above. The names are string literals, so
    // callers may keep the pointer and must not free it.
    return "?";
}

const char* HeroContactRules::ReactionName(ContactReaction r) {
    switch (r) {
        case ContactReaction::none:
            return "none";
        case ContactReaction::landing:
            return "landing";
        case ContactReaction::balloonLanding:
            return "balloonLanding";
        case ContactReaction::wallRide:
            return "wallRide";
        case ContactReaction::stumbleBounce:
            return "stumbleBounce";
        case ContactReaction::loseSkis:
            return "loseSkis";
        case ContactReaction::crashBackScene:
            return "crashBackScene";
        case ContactReaction::crashObstacle:
            return "crashObstacle";
        case ContactReaction::stumble:
            return "stumble";
    }
    return "?";
}
