#pragma once
// The hero's contact handling as pure functions: which side a touch happened on, how the hero reacts,
// what a stumble does to the chaser, and how each kind of crash plays out.
#include <string>

#include <glm/glm.hpp>

#include "core/Modules.h"

/// What is known about one contact when it begins.
struct ContactInput {
    bool hasPoint = true;                           ///< the contact reported at least one point
    glm::vec3 localPoint{0.0f};                     ///< last contact point in the body collider's local space
    glm::vec3 worldPoint{0.0f};                     ///< the same point in world space
    bool rolling = false;                           ///< isDown
    bool hasRecord = false;                         ///< the touched object carries an obstacle record
    TypeBarrier typeBarrier = TypeBarrier::normal;  ///< the record's behaviour
    bool isWallLeft = false;                        ///< the record marks a left wall
    bool isWallRight = false;                       ///< the record marks a right wall
    glm::vec3 objectPosition{0.0f};  ///< world position of the touched object (centre of its collider)
    float objectTop = 0.5f;  ///< world height of the touched object's top (a unit box: y + scale.y / 2)
    float heroDepth = 0.0f;  ///< hero's depth
    float oldPointX = 0.0f;  ///< sideways position of the lane the hero came from
};

/// How the hero answers a classified contact.
enum class ContactReaction {
    none,            ///< nothing happens
    landing,         ///< the fall ends on top of something
    balloonLanding,  ///< the balloon flight ends on the ground
    wallRide,        ///< the hoverboard rides along the obstacle
    stumbleBounce,   ///< stumble, then bounce back to the previous lane
    loseSkis,        ///< the hoverboard absorbs the hit and is lost
    crashBackScene,  ///< side hit while bouncing: thrown out of the scene
    crashObstacle,   ///< head-on crash of the obstacle's kind
    stumble,         ///< slow-down only
};

/// What decides the reaction.
struct ReactionInput {
    TypeCollider side = TypeCollider::front;  ///< classified side
    bool flying = false;                      ///< jetpack, trampoline or hoverbike active: nothing reacts
    bool falling = false;                     ///< checkFalling
    bool balloon = false;                     ///< the balloon flies
    bool bouncing = false;                    ///< a bounce-back is in progress
    bool wallRiding = false;                  ///< the hoverboard already rides a wall
    bool hasRecord = false;                   ///< the object is an obstacle
    bool supportSkis = false;                 ///< the obstacle lets the hoverboard ride its side
    bool skis = false;                        ///< the hoverboard is ridden
};

/// What a stumble does.
struct StumbleOutcome {
    int distanceEnemy = 1;    ///< chaser distance after the stumble
    bool catchCrash = false;  ///< crash policeCatch
    bool skisUsedUp = false;  ///< the hoverboard ends instead of the catch
    bool slowDown = false;    ///< the track slows (speedSlowCollider) and the chaser drops back later
};

/// How a crash of one kind plays out.
struct CrashPlan {
    StatusHero statusHero = StatusHero::fallA;   ///< state after the crash
    TypeAniRun clipKind = TypeAniRun::dieFront;  ///< kind recorded for the clip
    const char* clipSlot = "aniDieFront";        ///< clip slot played
    float saveMeDelay = 1.0f;                    ///< seconds before the save-me offer
    float cameraFactor = -1.0f;                  ///< camera follow factor to set, -1 = unchanged
    bool caught = false;                         ///< the chaser catches the hero
};

/// Pure contact rules of the hero.
struct HeroContactRules {
    /// Side of the touch (steps 3 to 5 of the contact handling).
    static TypeCollider Classify(const ContactInput& in);
    /// Reaction to a classified contact.
    static ContactReaction React(const ReactionInput& in);
    /// Stumble with the chaser at distanceEnemy (never below 0; a catch counts at 0 or less).
    static StumbleOutcome Stumble(int distanceEnemy, bool skis, bool flying);
    /// The crash table.
    static CrashPlan Crash(TypeFalling kind);
    /// Name of a side for logs and tests.
    static const char* SideName(TypeCollider c);
    /// Name of a reaction for logs and tests.
    static const char* ReactionName(ContactReaction r);
};
