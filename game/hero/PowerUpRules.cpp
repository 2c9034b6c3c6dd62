/*
 * Decides what power-ups, flights, the hoverboard and the pulling fields do, working from plain
 * values and flags. The multiplier and booster functions write to the record they are given; the
 * rest only return an answer for the caller to apply. The multiplier calls form a pair: the first
 * stores the amount it added, and the second takes exactly that amount off.
 */
#include "hero/PowerUpRules.h"

#include <algorithm>
#include <cmath>

#include "core/Modules.h"
#include "engine/util/Numbers.h"

bool PowerUpRules::TimerCounts(TypeItems kind, StatusGame status, bool useRocket, bool useJumper,
                               bool useCable) {
    if (kind == TypeItems::jetpack || kind == TypeItems::hoverbike) return true;
    return status == StatusGame::play && !useRocket && !useJumper && !useCable;
}

int PowerUpRules::DurationSeconds(float drawn) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; a negative draw gives 0.
    return std::max(0, zv::RoundToEven(drawn));
}

float PowerUpRules::TimerFill(int totalTime, int runTimeCool) {
    // An empty timer returns here, which also keeps the division below from dividing by zero.
    if (totalTime <= 0) return 0.0f;
    const float fill = static_cast<float>(totalTime - runTimeCool) / static_cast<float>(totalTime);
    return std::clamp(fill, 0.0f, 1.0f);
}

int PowerUpRules::TakeMultiplier(ModulesRecord& m) {
    int added = 0;
    if (!m.useXPoint) {
        // The amount is stored because a booster may change xPointPlayer meanwhile. From 3, the
        // pick-up stores 3 and gives 6, a booster gives 7, and the end takes 3 off, leaving 4 with
        // the booster kept.
        m.numberXpoint = m.xPointPlayer;
        m.xPointPlayer += m.numberXpoint;
        added = m.numberXpoint;
    }
    m.useXPoint = true;
    return added;
}

bool PowerUpRules::EndMultiplier(ModulesRecord& m) {
    // The flag makes a repeated end harmless: the amount comes off once per doubling.
    if (!m.useXPoint) return false;
    m.xPointPlayer -= m.numberXpoint;
    m.useXPoint = false;
    return true;
}

void PowerUpRules::UseScoreBooster(ModulesRecord& m) {
    m.xPointPlayer += 1;
}

int PowerUpRules::AddCapped(int value, int cap) {
    // Comparing before adding means value + 1 is computed only below the cap, so it cannot
    // overflow.
    return value >= cap ? cap : value + 1;
}

float PowerUpRules::FlightSpeedFactor(TypeItems kind) {
    switch (kind) {
        case TypeItems::jetpack:
        case TypeItems::hoverbike:
            return 1.0f;
        case TypeItems::trampoline:
            return 0.75f;
        default:
            return 0.0f;
    }
}

PowerUpRules::FlightHandOver PowerUpRules::HandOver(TypeItems kind, bool useRocket, bool useJumper,
                                                    bool useCable, bool useMagnet) {
    FlightHandOver h;
    switch (kind) {
        case TypeItems::jetpack:
            // When the jetpack already flies its model stays, and only the timer is started again.
            h.attachModel = !useRocket;
            h.startTimer = true;
            // The other flight's timer is ended whatever the flags say, while the drops below
            // depend on them.
            h.endCableTimer = true;
            h.dropCable = useCable;
            h.dropJumper = useJumper;
            h.variant = useMagnet ? TypeAniRun::runRocketMagnet : TypeAniRun::runRocket;
            break;
        case TypeItems::hoverbike:
            h.attachModel = !useCable;
            h.startTimer = true;
            h.endRocketTimer = true;
            h.dropRocket = useRocket;
            h.dropJumper = useJumper;
            h.variant = useMagnet ? TypeAniRun::runCableMagnet : TypeAniRun::runCable;
            break;
        case TypeItems::trampoline:
            h.endRocketTimer = true;
            h.endCableTimer = true;
            h.dropRocket = useRocket;
            h.dropCable = useCable;
            h.dropsEndFlightEffect = useRocket || useCable;
            h.endRoll = true;
            h.variant = TypeAniRun::runJumper;
            break;
        default:
            // hideSkis is true by default, so a kind that is no flight must clear it to leave the
            // hand-over without effect.
            h.hideSkis = false;
            break;
    }
    return h;
}

int PowerUpRules::LaneOfPoint(float x) {
    // Rounding comes first, so 1.5 becomes 2 and counts as the right lane, while 1.4 becomes 1 and
    // stays in the middle.
    const int n = zv::RoundToEven(x);
    if (n <= -2) return -1;
    if (n >= 2) return 1;
    return 0;
}

PowerUpRules::SkisCall PowerUpRules::CheckSkisCall(const ModulesRecord& m) {
    if (m.statusGame != StatusGame::play || m.useBonus) return SkisCall::refused;
    if (m.useSkis || m.useRocket || m.useJumper || m.useCable) return SkisCall::refused;
    if (m.totalSkis < 1) return SkisCall::refused;
    if (m.gameGuide == "YES") {
        // In the tutorial, steps 0 to 3 refuse the board and step 4 is reported separately; other
        // steps fall through to the normal answer.
        if (m.stepGuide >= 0 && m.stepGuide <= 3) return SkisCall::refused;
        if (m.stepGuide == 4) return SkisCall::allowedGuideStep;
    }
    return SkisCall::allowed;
}

bool PowerUpRules::FieldWorks(TypeMagnet type, bool useMagnet, bool usePower) {
    switch (type) {
        case TypeMagnet::magnet:
            return true;
        case TypeMagnet::sneaker:
            return !useMagnet;
        case TypeMagnet::hoverboard:
            return !useMagnet && !usePower;
    }
    return false;
}

bool PowerUpRules::LaneFieldTakes(const glm::vec3& hero, const glm::vec3& coin) {
    return std::fabs(hero.x - coin.x) <= 0.5f && coin.y < hero.y && coin.z < hero.z;
}

glm::vec3 PowerUpRules::StepTowards(const glm::vec3& from, const glm::vec3& target, float speed) {
    const glm::vec3 d = target - from;
    const float distance = glm::length(d);
    // Written as a negation so that a NaN speed also leaves the point where it is.
    if (!(speed > 0.0f)) return from;
    // This also covers a distance of zero, so the division below is never by zero. With distance
    // 10 and speed 2 the point moves a fifth of the way.
    if (distance <= speed) return target;
    return from + d * (speed / distance);
}
