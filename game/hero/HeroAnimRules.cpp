/*
 * Chooses which clip the hero plays and how fast. HeroClips holds lists of clip names, one list
 * per action; the rules take the current run variant, such as runSkisMagnet, and return a
 * ClipChoice that points at a list and carries the kind and a speed class. Args turns that class
 * into numbers, and Speed turns the numbers into a playback speed. A second group of rules maps
 * one run variant to another as magnet, board, rocket or cable come and go. The functions keep no
 * state between calls, but the range tests and KindName depend on the order of TypeAniRun.
 */
#include "hero/HeroAnimRules.h"

#include <algorithm>

namespace {
using K = TypeAniRun;

// The numeric value of a kind, on which the range tests and the index into KindName's table rest.
int Ord(K k) {
    return static_cast<int>(k);
}
// Both ends are included. Inserting or moving values in TypeAniRun can therefore change what the
// range tests at the end accept.
bool Between(K k, K lo, K hi) {
    return Ord(k) >= Ord(lo) && Ord(k) <= Ord(hi);
}

// Stores the address of the list, not a copy, so the HeroClips passed to a rule must outlive the
// ClipChoice it returns. Callers that give no speed class get oneShot, which plays at the plain
// numSpeedAni.
ClipChoice Once(const std::vector<std::string>& slot, K kind, SpeedClass s = SpeedClass::oneShot) {
    return {&slot, kind, false, s};
}
}  // namespace

// Builds each name as the prefix p followed by a fixed word, so a prefix of "a_" gives
// "a_runNormal". Nothing here checks that a clip of that name exists.
HeroClips HeroClips::Conventional(const std::string& p) {
    HeroClips c;
    auto one = [&](std::vector<std::string>& slot, const char* name) { slot = {p + name}; };
    one(c.aniRunNormal, "runNormal");
    one(c.aniRunMagnet, "runMagnet");
    one(c.aniRunSkis, "runSkis");
    one(c.aniRunSkisMagnet, "runSkisMagnet");
    one(c.aniRunRocket, "runRocket");
    one(c.aniRunRocketMagnet, "runRocketMagnet");
    one(c.aniRunJumper, "runJumper");
    one(c.aniRunCable, "runCable");
    one(c.aniRunCableMagnet, "runCableMagnet");
    one(c.aniRunBonus, "runBonus");
    // The only list filled with two names, so code that reads a list can't assume it has a single
    // entry.
    c.aniJumpNormal = {p + "jumpNormal", p + "jumpNormal2"};
    one(c.aniJumpMagnet, "jumpMagnet");
    one(c.aniJumpSkis, "jumpSkis");
    one(c.aniJumpSkisMagnet, "jumpSkisMagnet");
    one(c.aniJumpPower, "jumpPower");
    one(c.aniJumpMagnetPower, "jumpMagnetPower");
    one(c.aniJumpSkisPower, "jumpSkisPower");
    one(c.aniJumpSkisMagnetPower, "jumpSkisMagnetPower");
    one(c.aniDownNormal, "downNormal");
    one(c.aniDownMagnet, "downMagnet");
    one(c.aniDownSkis, "downSkis");
    one(c.aniDownSkisMagnet, "downSkisMagnet");
    one(c.aniLeftNormal, "leftNormal");
    one(c.aniRightNormal, "rightNormal");
    one(c.aniLeftMagnet, "leftMagnet");
    one(c.aniRightMagnet, "rightMagnet");
    one(c.aniLeftSkis, "leftSkis");
    one(c.aniRightSkis, "rightSkis");
    one(c.aniLeftSkisMagnet, "leftSkisMagnet");
    one(c.aniRightSkisMagnet, "rightSkisMagnet");
    one(c.aniLeftRocket, "leftRocket");
    one(c.aniRightRocket, "rightRocket");
    one(c.aniLeftRocketMagnet, "leftRocketMagnet");
    one(c.aniRightRocketMagnet, "rightRocketMagnet");
    one(c.aniLeftCable, "leftCable");
    one(c.aniRightCable, "rightCable");
    one(c.aniLeftCableMagnet, "leftCableMagnet");
    one(c.aniRightCableMagnet, "rightCableMagnet");
    one(c.aniLeftSkisWall, "leftSkisWall");
    one(c.aniRightSkisWall, "rightSkisWall");
    one(c.aniLeftSkisWallMagnet, "leftSkisWallMagnet");
    one(c.aniRightSkisWallMagnet, "rightSkisWallMagnet");
    one(c.aniFallNormal, "fallNormal");
    one(c.aniFallMagnet, "fallMagnet");
    one(c.aniFallSkis, "fallSkis");
    one(c.aniFallSkisMagnet, "fallSkisMagnet");
    one(c.aniFallRocket, "fallRocket");
    one(c.aniFallJumper, "fallJumper");
    one(c.aniFallCable, "fallCable");
    one(c.aniDieFront, "dieFront");
    one(c.aniDieBack, "dieBack");
    one(c.aniDieBackScene, "dieBackScene");
    one(c.aniDieCatch, "dieCatch");
    one(c.aniMoveUp, "moveUp");
    one(c.aniDriver, "driver");
    one(c.aniMoveDown, "moveDown");
    one(c.aniIdleMenu, "idleMenu");
    one(c.aniActionMenu, "actionMenu");
    one(c.aniOhNoMenu, "ohNoMenu");
    one(c.aniSideLeft, "sideLeft");
    one(c.aniSideRight, "sideRight");
    one(c.aniCallSkis, "callSkis");
    return c;
}

// Gathers the names in the order of the table below, each one once. A name shared by several lists
// keeps the place where it was first met, and an empty list adds nothing.
std::vector<std::string> HeroClips::AllNames() const {
    std::vector<std::string> out;
    // The table is kept by hand: a list added to HeroClips has to be added here too, or its names
    // will be missing from the result.
    const std::vector<std::string>* slots[] = {&aniRunNormal,
                                               &aniRunMagnet,
                                               &aniRunSkis,
                                               &aniRunSkisMagnet,
                                               &aniRunRocket,
                                               &aniRunRocketMagnet,
                                               &aniRunJumper,
                                               &aniRunCable,
                                               &aniRunCableMagnet,
                                               &aniRunBonus,
                                               &aniJumpNormal,
                                               &aniJumpMagnet,
                                               &aniJumpSkis,
                                               &aniJumpSkisMagnet,
                                               &aniJumpPower,
                                               &aniJumpMagnetPower,
                                               &aniJumpSkisPower,
                                               &aniJumpSkisMagnetPower,
                                               &aniDownNormal,
                                               &aniDownMagnet,
                                               &aniDownSkis,
                                               &aniDownSkisMagnet,
                                               &aniLeftNormal,
                                               &aniRightNormal,
                                               &aniLeftMagnet,
                                               &aniRightMagnet,
                                               &aniLeftSkis,
                                               &aniRightSkis,
                                               &aniLeftSkisMagnet,
                                               &aniRightSkisMagnet,
                                               &aniLeftRocket,
                                               &aniRightRocket,
                                               &aniLeftRocketMagnet,
                                               &aniRightRocketMagnet,
                                               &aniLeftCable,
                                               &aniRightCable,
                                               &aniLeftCableMagnet,
                                               &aniRightCableMagnet,
                                               &aniLeftSkisWall,
                                               &aniRightSkisWall,
                                               &aniLeftSkisWallMagnet,
                                               &aniRightSkisWallMagnet,
                                               &aniFallNormal,
                                               &aniFallMagnet,
                                               &aniFallSkis,
                                               &aniFallSkisMagnet,
                                               &aniFallRocket,
                                               &aniFallJumper,
                                               &aniFallCable,
                                               &aniDieFront,
                                               &aniDieBack,
                                               &aniDieBackScene,
                                               &aniDieCatch,
                                               &aniMoveUp,
                                               &aniDriver,
                                               &aniMoveDown,
                                               &aniIdleMenu,
                                               &aniActionMenu,
                                               &aniOhNoMenu,
                                               &aniSideLeft,
                                               &aniSideRight,
                                               &aniCallSkis};
    // The linear search keeps first-seen order without a second container; its cost grows with the
    // square of the number of names.
    for (const auto* s : slots)
        for (const auto& n : *s)
            if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

// Gives the factor, the added amount and the upper limit that Speed works with, in that order. A
// limit of -1 stands for no limit.
SpeedArgs HeroAnimRules::Args(SpeedClass c, float moreSpeedAni, float maxSpeedAni) {
    switch (c) {
        case SpeedClass::running:
            // The one class with an added amount. With numSpeedAni 1.2, moreSpeedAni 0.3 and
            // maxSpeedAni 1.4, Speed reaches 1.5 and is cut to 1.4.
            return {1.0f, moreSpeedAni, maxSpeedAni};
        case SpeedClass::idle:
            // The limit of 1 stops idle from speeding up along with the run, though a numSpeedAni
            // below 1 still slows it.
            return {1.0f, 0.0f, 1.0f};
        case SpeedClass::oneShot:
            return {1.0f, 0.0f, -1.0f};
        case SpeedClass::sideStep:
            // Slower than the other one-off moves: numSpeedAni 1.2 gives 0.9.
            return {0.75f, 0.0f, -1.0f};
        case SpeedClass::jump:
            return {1.75f, 0.0f, -1.0f};
        case SpeedClass::sneakerJump:
            return {2.0f, 0.0f, -1.0f};
        case SpeedClass::balloonRide:
            // Follows numSpeedAni as oneShot does, but is held to the same limit as the run.
            return {1.0f, 0.0f, maxSpeedAni};
    }
    // Reached just by a value that no case names.
    return {};
}

// Scales before adding, and limits the sum rather than the parts. A jump at numSpeedAni 1.2 gives
// 1.2 × 1.75 + 0 = 2.1, with no limit applied.
float HeroAnimRules::Speed(float numSpeedAni, const SpeedArgs& a) {
    float s = numSpeedAni * a.speedMore + a.speedAdd;
    // An exact comparison works because Args stores the literal -1. A different value, even 0 or
    // another negative one, acts as a real limit.
    if (a.maxSpeed != -1.0f) s = std::min(s, a.maxSpeed);
    return s;
}

// The variant passed in is also the kind returned, so the playing kind tells which variant is
// running. A kind outside the nine cases, runBonus among them, gets a default ClipChoice, which
// the caller has to be ready for.
ClipChoice HeroAnimRules::Run(const HeroClips& c, TypeAniRun v) {
    const std::vector<std::string>* slot = nullptr;
    switch (v) {
        case K::runNormal:
            slot = &c.aniRunNormal;
            break;
        case K::runMagnet:
            slot = &c.aniRunMagnet;
            break;
        case K::runSkis:
            slot = &c.aniRunSkis;
            break;
        case K::runSkisMagnet:
            slot = &c.aniRunSkisMagnet;
            break;
        case K::runRocket:
            slot = &c.aniRunRocket;
            break;
        case K::runRocketMagnet:
            slot = &c.aniRunRocketMagnet;
            break;
        case K::runCable:
            slot = &c.aniRunCable;
            break;
        case K::runCableMagnet:
            slot = &c.aniRunCableMagnet;
            break;
        case K::runJumper:
            slot = &c.aniRunJumper;
            break;
        default:
            return {};
    }
    return {slot, v, true, SpeedClass::running};
}

// On foot, with or without the magnet, power selects another clip and raises the speed factor from
// 1.75 to 2. Rocket, cable and jumper variants have no jump and get a default ClipChoice.
ClipChoice HeroAnimRules::Jump(const HeroClips& c, TypeAniRun v, bool power) {
    switch (v) {
        case K::runNormal:
            return power ? ClipChoice{&c.aniJumpPower, K::jumpPower, true, SpeedClass::sneakerJump}
                         : Once(c.aniJumpNormal, K::jumpNormal, SpeedClass::jump);
        case K::runMagnet:
            return power
                       ? ClipChoice{&c.aniJumpMagnetPower, K::jumpMagnetPower, true, SpeedClass::sneakerJump}
                       : Once(c.aniJumpMagnet, K::jumpMagnet, SpeedClass::jump);
        case K::runSkis:
            // On the board, power changes the clip and the kind but not the speed class, so both
            // jumps use the factor 1.75.
            return power ? Once(c.aniJumpSkisPower, K::jumpSkisPower, SpeedClass::jump)
                         : Once(c.aniJumpSkis, K::jumpSkis, SpeedClass::jump);
        case K::runSkisMagnet:
            return power ? Once(c.aniJumpSkisMagnetPower, K::jumpSkisMagnetPower, SpeedClass::jump)
                         : Once(c.aniJumpSkisMagnet, K::jumpSkisMagnet, SpeedClass::jump);
        default:
            return {};
    }
}

// Answers for the four ground variants: on foot or on the board, each with or without the magnet.
// The clips play as oneShot, so they follow numSpeedAni without a limit.
ClipChoice HeroAnimRules::Down(const HeroClips& c, TypeAniRun v) {
    switch (v) {
        case K::runNormal:
            return Once(c.aniDownNormal, K::downNormal);
        case K::runMagnet:
            return Once(c.aniDownMagnet, K::downMagnet);
        case K::runSkis:
            return Once(c.aniDownSkis, K::downSkis);
        case K::runSkisMagnet:
            return Once(c.aniDownSkisMagnet, K::downSkisMagnet);
        default:
            return {};
    }
}

// The kind records the side as well as the variant: runSkis with left set gives aniLeftSkis and
// moveSkisLeft. Unlike Jump and Down, this also answers for the rocket and cable variants, as the
// hero can change sides in flight.
ClipChoice HeroAnimRules::Side(const HeroClips& c, TypeAniRun v, bool left) {
    const SpeedClass s = SpeedClass::sideStep;
    switch (v) {
        case K::runNormal:
            return left ? Once(c.aniLeftNormal, K::moveNormalLeft, s)
                        : Once(c.aniRightNormal, K::moveNormalRight, s);
        case K::runMagnet:
            return left ? Once(c.aniLeftMagnet, K::moveMagnetLeft, s)
                        : Once(c.aniRightMagnet, K::moveMagnetRight, s);
        case K::runSkis:
            return left ? Once(c.aniLeftSkis, K::moveSkisLeft, s) : Once(c.aniRightSkis, K::moveSkisRight, s);
        case K::runSkisMagnet:
            return left ? Once(c.aniLeftSkisMagnet, K::moveSkisMagnetLeft, s)
                        : Once(c.aniRightSkisMagnet, K::moveSkisMagnetRight, s);
        case K::runRocket:
            return left ? Once(c.aniLeftRocket, K::moveRocketLeft, s)
                        : Once(c.aniRightRocket, K::moveRocketRight, s);
        case K::runRocketMagnet:
            return left ? Once(c.aniLeftRocketMagnet, K::moveRocketMagnetLeft, s)
                        : Once(c.aniRightRocketMagnet, K::moveRocketMagnetRight, s);
        case K::runCable:
            return left ? Once(c.aniLeftCable, K::moveCableLeft, s)
                        : Once(c.aniRightCable, K::moveCableRight, s);
        case K::runCableMagnet:
            return left ? Once(c.aniLeftCableMagnet, K::moveCableMagnetLeft, s)
                        : Once(c.aniRightCableMagnet, K::moveCableMagnetRight, s);
        // runJumper ends up here too, so a side move during it yields no clip choice.
        default:
            return {};
    }
}

// Covers the same four ground variants as Down. The end of a rocket, jumper or cable flight goes
// through EndFlight instead.
ClipChoice HeroAnimRules::Fall(const HeroClips& c, TypeAniRun v) {
    switch (v) {
        case K::runNormal:
            return Once(c.aniFallNormal, K::fallNormal);
        case K::runMagnet:
            return Once(c.aniFallMagnet, K::fallMagnet);
        case K::runSkis:
            return Once(c.aniFallSkis, K::fallSkis);
        case K::runSkisMagnet:
            return Once(c.aniFallSkisMagnet, K::fallSkisMagnet);
        default:
            return {};
    }
}

// The magnet makes no difference here: runRocket and runRocketMagnet share one clip and one kind,
// and so do the two cable variants. No variant is answered by both this and Fall: runSkis gets its
// clip from Fall, runCableMagnet from here.
ClipChoice HeroAnimRules::EndFlight(const HeroClips& c, TypeAniRun v) {
    switch (v) {
        case K::runRocket:
        case K::runRocketMagnet:
            return Once(c.aniFallRocket, K::fallRocket);
        case K::runJumper:
            return Once(c.aniFallJumper, K::fallJumper);
        case K::runCable:
        case K::runCableMagnet:
            return Once(c.aniFallCable, K::fallCable);
        default:
            return {};
    }
}

// The crash kind alone decides; board, magnet and run variant play no part.
ClipChoice HeroAnimRules::Die(const HeroClips& c, TypeFalling kind) {
    switch (kind) {
        case TypeFalling::front:
            return Once(c.aniDieFront, K::dieFront);
        case TypeFalling::back:
            return Once(c.aniDieBack, K::dieBack);
        case TypeFalling::backScene:
            return Once(c.aniDieBackScene, K::dieBackScene);
        case TypeFalling::policeCatch:
            return Once(c.aniDieCatch, K::dieCatch);
    }
    // The switch has no default label, so a compiler that warns about unhandled enum values can
    // point to a TypeFalling added without a case. At run time such a value gets a default
    // ClipChoice.
    return {};
}

// A variant that already has the magnet comes back unchanged, so a second pickup does no harm.
// runJumper is also returned as it is, having no magnet form.
TypeAniRun HeroAnimRules::AddMagnet(TypeAniRun v) {
    switch (v) {
        case K::runNormal:
            return K::runMagnet;
        case K::runSkis:
            return K::runSkisMagnet;
        case K::runRocket:
            return K::runRocketMagnet;
        case K::runCable:
            return K::runCableMagnet;
        default:
            return v;
    }
}

// Undoes AddMagnet over the same four pairs: runCable becomes runCableMagnet there and runCable
// again here. The two switches have to be kept in step when a variant is added.
TypeAniRun HeroAnimRules::RemoveMagnet(TypeAniRun v) {
    switch (v) {
        case K::runMagnet:
            return K::runNormal;
        case K::runSkisMagnet:
            return K::runSkis;
        case K::runRocketMagnet:
            return K::runRocket;
        case K::runCableMagnet:
            return K::runCable;
        default:
            return v;
    }
}

// Only the two on-foot variants can take the board, and the magnet carries over. During a rocket,
// cable or jumper flight the variant stays as it is.
TypeAniRun HeroAnimRules::CallSkis(TypeAniRun v) {
    if (v == K::runNormal) return K::runSkis;
    if (v == K::runMagnet) return K::runSkisMagnet;
    return v;
}

// Puts the hero back on foot and keeps the magnet: runSkisMagnet becomes runMagnet. A variant
// without the board is returned unchanged, so the call has no effect when none is ridden.
TypeAniRun HeroAnimRules::RemoveSkis(TypeAniRun v) {
    if (v == K::runSkis) return K::runNormal;
    if (v == K::runSkisMagnet) return K::runMagnet;
    return v;
}

// The result says nothing of a board ridden before the flight. The caller has to keep that fact
// itself if AfterFall is to bring the board back.
TypeAniRun HeroAnimRules::AddRocket(bool magnet) {
    return magnet ? K::runRocketMagnet : K::runRocket;
}
// As with AddRocket, just the magnet survives into the new variant.
TypeAniRun HeroAnimRules::AddCable(bool magnet) {
    return magnet ? K::runCableMagnet : K::runCable;
}

// Rebuilds the ground variant from two flags, because a rocket or cable variant doesn't tell
// whether a board was in use. The test for both flags has to come first: with skis alone tested
// earlier, the magnet would be lost.
TypeAniRun HeroAnimRules::AfterFall(bool skis, bool magnet) {
    if (skis && magnet) return K::runSkisMagnet;
    if (skis) return K::runSkis;
    if (magnet) return K::runMagnet;
    return K::runNormal;
}

// In the order of KindName's table this spans nine variants, the same ones Run answers for.
// idleMenu lies just before the range and runBonus just after it, so both give false.
bool HeroAnimRules::IsRunKind(TypeAniRun k) {
    return Between(k, K::runNormal, K::runJumper);
}
// Relies on the falls following directly after the jumps in the enum. The falls that end a flight,
// up to fallJumper, are included.
bool HeroAnimRules::IsJumpOrFallKind(TypeAniRun k) {
    return Between(k, K::jumpNormal, K::fallJumper);
}
// The front part of the range above: four jumps, each with its power form. It stops right before
// fallNormal.
bool HeroAnimRules::IsJumpKind(TypeAniRun k) {
    return Between(k, K::jumpNormal, K::jumpSkisMagnetPower);
}

// Entry i has to be the name of the kind with value i, so a kind inserted into TypeAniRun needs
// its name at the same position here, or later kinds get a neighbour's name.
const char* HeroAnimRules::KindName(TypeAniRun k) {
    static const char* const names[] = {"none",
                                        "idleMenu",
                                        "runNormal",
                                        "runMagnet",
                                        "runSkis",
                                        "runSkisMagnet",
                                        "runRocket",
                                        "runRocketMagnet",
                                        "runCable",
                                        "runCableMagnet",
                                        "runJumper",
                                        "runBonus",
                                        "jumpNormal",
                                        "jumpPower",
                                        "jumpMagnet",
                                        "jumpMagnetPower",
                                        "jumpSkis",
                                        "jumpSkisPower",
                                        "jumpSkisMagnet",
                                        "jumpSkisMagnetPower",
                                        "fallNormal",
                                        "fallMagnet",
                                        "fallSkis",
                                        "fallSkisMagnet",
                                        "fallRocket",
                                        "fallCable",
                                        "fallJumper",
                                        "moveNormalLeft",
                                        "moveMagnetLeft",
                                        "moveSkisLeft",
                                        "moveSkisMagnetLeft",
                                        "moveRocketLeft",
                                        "moveRocketMagnetLeft",
                                        "moveCableLeft",
                                        "moveCableMagnetLeft",
                                        "moveNormalRight",
                                        "moveMagnetRight",
                                        "moveSkisRight",
                                        "moveSkisMagnetRight",
                                        "moveRocketRight",
                                        "moveRocketMagnetRight",
                                        "moveCableRight",
                                        "moveCableMagnetRight",
                                        "downNormal",
                                        "downMagnet",
                                        "downSkis",
                                        "downSkisMagnet",
                                        "callSkis",
                                        "balloonUp",
                                        "balloonDown",
                                        "balloonDriver",
                                        "seeSideLeft",
                                        "seeSideRight",
                                        "wallLeftSkis",
                                        "wallRightSkis",
                                        "wallLeftSkisMagnet",
                                        "wallRightSkisMagnet",
                                        "dieFront",
                                        "dieBack",
                                        "dieBackScene",
                                        "dieCatch"};
    const int i = Ord(k);
    // The limit is computed from the table itself and so follows its length. A value below 0 or
    // past the end gives "?" instead of a read outside the array.
    return i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[i] : "?";
}
