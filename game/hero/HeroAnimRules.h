#pragma once
// The hero's clip choice as pure functions: the clip slots of a hero template, the playback-speed
// classes, the clip and recorded kind for every action by running variant, and the variant transitions.
#include <string>
#include <vector>

#include "core/Modules.h"

/// Clip slots of one hero template: each holds clip names (a single slot one, an optional slot zero or
/// one, a list slot one or more, of which one is drawn at random).
struct HeroClips {
    std::vector<std::string> aniRunNormal, aniRunMagnet, aniRunSkis, aniRunSkisMagnet, aniRunRocket,
        aniRunRocketMagnet, aniRunJumper, aniRunCable, aniRunCableMagnet, aniRunBonus;      ///< running
    std::vector<std::string> aniJumpNormal, aniJumpMagnet, aniJumpSkis, aniJumpSkisMagnet;  ///< jumps
    std::vector<std::string> aniJumpPower, aniJumpMagnetPower, aniJumpSkisPower,
        aniJumpSkisMagnetPower;                                                             ///< sneaker jumps
    std::vector<std::string> aniDownNormal, aniDownMagnet, aniDownSkis, aniDownSkisMagnet;  ///< rolls
    std::vector<std::string> aniLeftNormal, aniRightNormal, aniLeftMagnet, aniRightMagnet, aniLeftSkis,
        aniRightSkis, aniLeftSkisMagnet, aniRightSkisMagnet, aniLeftRocket, aniRightRocket,
        aniLeftRocketMagnet, aniRightRocketMagnet, aniLeftCable, aniRightCable, aniLeftCableMagnet,
        aniRightCableMagnet;  ///< side steps
    std::vector<std::string> aniLeftSkisWall, aniRightSkisWall, aniLeftSkisWallMagnet,
        aniRightSkisWallMagnet;  ///< wall rides
    std::vector<std::string> aniFallNormal, aniFallMagnet, aniFallSkis, aniFallSkisMagnet, aniFallRocket,
        aniFallJumper, aniFallCable;                                                 ///< falls (optional)
    std::vector<std::string> aniDieFront, aniDieBack, aniDieBackScene, aniDieCatch;  ///< crashes
    std::vector<std::string> aniMoveUp, aniDriver, aniMoveDown;                      ///< balloon
    std::vector<std::string> aniIdleMenu, aniActionMenu, aniOhNoMenu;                ///< menu poses
    std::vector<std::string> aniSideLeft, aniSideRight;  ///< look-back after a bounce
    std::vector<std::string> aniCallSkis;                ///< hoverboard summon (optional)

    /// Fills every slot with the conventional clip names of a hero prefix ("hero_" + slot name without
    /// "ani", lower camel case), e.g. "hero_runNormal".
    static HeroClips Conventional(const std::string& prefix);
    /// Every distinct clip name in the slots.
    std::vector<std::string> AllNames() const;
};

/// Argument sets of the clip-start call.
enum class SpeedClass { running, idle, oneShot, sideStep, jump, sneakerJump, balloonRide };

/// Speed parameters of one class.
struct SpeedArgs {
    float speedMore = 1.0f;  ///< factor on the base speed
    float speedAdd = 0.0f;   ///< added after the factor
    float maxSpeed = -1.0f;  ///< cap, -1 = none
};

/// One clip choice: the slot to draw from (nullptr = no clip) and what is recorded.
struct ClipChoice {
    const std::vector<std::string>* slot = nullptr;  ///< clips to draw from
    TypeAniRun kind = TypeAniRun::none;              ///< kind recorded
    bool loop = false;                               ///< looping or play-once
    SpeedClass speed = SpeedClass::oneShot;          ///< speed class
    /// True when a clip will play.
    bool Has() const { return slot && !slot->empty(); }
};

/// Pure animation rules of the hero.
struct HeroAnimRules {
    /// The argument set of a class (running uses moreSpeedAni and maxSpeedAni).
    static SpeedArgs Args(SpeedClass c, float moreSpeedAni, float maxSpeedAni);
    /// Playback speed: numSpeedAni × speedMore + speedAdd, capped unless maxSpeed is -1.
    static float Speed(float numSpeedAni, const SpeedArgs& a);

    /// Running clip of a variant, looped.
    static ClipChoice Run(const HeroClips& c, TypeAniRun variant);
    /// Jump clip by variant, with or without sneakers.
    static ClipChoice Jump(const HeroClips& c, TypeAniRun variant, bool power);
    /// Roll clip by variant.
    static ClipChoice Down(const HeroClips& c, TypeAniRun variant);
    /// Side-step clip by variant.
    static ClipChoice Side(const HeroClips& c, TypeAniRun variant, bool left);
    /// Falling clip without a jump, by variant (optional slots).
    static ClipChoice Fall(const HeroClips& c, TypeAniRun variant);
    /// Falling clip at the end of a flight, by variant (optional slots).
    static ClipChoice EndFlight(const HeroClips& c, TypeAniRun variant);
    /// Crash clip by kind.
    static ClipChoice Die(const HeroClips& c, TypeFalling kind);

    /// Variant after gaining the magnet.
    static TypeAniRun AddMagnet(TypeAniRun v);
    /// Variant after losing the magnet.
    static TypeAniRun RemoveMagnet(TypeAniRun v);
    /// Variant after calling the hoverboard.
    static TypeAniRun CallSkis(TypeAniRun v);
    /// Variant after losing the hoverboard.
    static TypeAniRun RemoveSkis(TypeAniRun v);
    /// Variant with the jetpack.
    static TypeAniRun AddRocket(bool magnet);
    /// Variant with the hoverbike.
    static TypeAniRun AddCable(bool magnet);
    /// Variant after a flight or a fall, from the hoverboard and magnet flags.
    static TypeAniRun AfterFall(bool skis, bool magnet);

    /// runNormal … runJumper.
    static bool IsRunKind(TypeAniRun k);
    /// jumpNormal … fallJumper (they end by landing).
    static bool IsJumpOrFallKind(TypeAniRun k);
    /// jumpNormal … jumpSkisMagnetPower.
    static bool IsJumpKind(TypeAniRun k);
    /// Name of a kind.
    static const char* KindName(TypeAniRun k);
};
