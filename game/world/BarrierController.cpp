/*
 * CallStart settles an obstacle's turn in one pass: MayArm can refuse it, then a random draw picks
 * between arming it and handing over to objectOther through ArmAlternative. FixedUpdate serves
 * only an armed obstacle, which startNow marks, and statusPlay keeps the horn draw to one per
 * arming.
 */
#include "world/BarrierController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "world/ItemInformation.h"

bool BarrierController::MayArm(float nearEnd) {
    if (Modules.gameGuide == "YES") return false;
    // Tested ahead of the switch, which would let play, and bonusEffect with useBonus, through at
    // any distance.
    if (landingArm &&
        (Modules.statusGame == StatusGame::play || Modules.statusGame == StatusGame::bonusEffect))
        return nearEnd > Modules.rangeTakeOff;
    switch (Modules.statusGame) {
        case StatusGame::play:
            return true;
        case StatusGame::flyScene:
        case StatusGame::menu:
        case StatusGame::start:
            return nearEnd > Modules.rangeTakeOff;
        case StatusGame::bonusEffect:
            return Modules.useBonus || nearEnd > Modules.rangeTakeOff;
        default:
            return false;
    }
}

void BarrierController::ArmAlternative(zv::GameObject& other) {
    other.SetActive(true);
    if (auto* b = other.GetComponent<BarrierController>()) {
        // This may hand over again, since the alternative runs its own checks and draw.
        b->CallStart();
    } else if (auto* i = other.GetComponent<ItemInformation>()) {
        i->CallStart();
    } else {
        for (size_t c = 0; c < other.ChildCount(); ++c) {
            zv::GameObject* child = other.Child(c);
            child->SetActive(true);
            if (auto* ci = child->GetComponent<ItemInformation>()) ci->CallStart();
        }
    }
}

void BarrierController::CallStart() {
    zv::GameObject& self = gameObject();
    const float z = transform().Position().z;
    // A refusal hides the obstacle without offering objectOther, which only a lost draw brings in.
    if (!MayArm(z - 0.5f * lengthBarrier) ||
        ((Modules.useRocket || Modules.useCable) && lengthBarrier <= 3.0f)) {
        startNow = false;
        self.SetActive(false);
        return;
    }
    if (engine().random.RangeInt(0, 100) < percentShow) {
        if (listLights) listLights->SetActive(false);
        statusPlay = false;
        startNow = true;
        return;
    }
    startNow = false;
    if (objectOther) ArmAlternative(*objectOther);
    self.SetActive(false);
}

void BarrierController::ResetBarrier() {
    startNow = false;
}

void BarrierController::FixedUpdate() {
    if (!startNow || Modules.statusGame != StatusGame::play) return;
    glm::vec3 p = transform().Position();
    const float nearEnd = p.z - 0.5f * lengthBarrier;
    // nearEnd keeps its value from before this move, while p carries the new z into the horn test.
    if (nearEnd <= Modules.rangeRunObj && speedMove != 0.0f) {
        p.z += speedMove * Modules.speedGame;
        transform().SetPosition(p);
    }
    // Measured to the far end: with length 10, rangeHireBack 5 and farMoreHide 0, nearEnd must
    // reach -15, which puts the centre at -10 and the far end at -5.
    if (nearEnd <= -lengthBarrier - Modules.rangeHireBack - farMoreHide) {
        startNow = false;
        gameObject().SetActive(false);
        return;
    }
    if (!statusPlay && p.z <= distancePlay) {
        // Set before the tests below, so a missing or distant hero or a lost draw uses up the
        // chance.
        statusPlay = true;
        zv::GameObject* hero = Modules.mainCharacter.Get();
        if (!hero) return;
        const glm::vec3 h = hero->transform.Position();
        if (std::fabs(h.y - p.y) < 7.0f && std::fabs(h.x - p.x) < 5.0f &&
            engine().random.RangeInt(0, 100) < percentPlay) {
            if (audioHorn) Modules.PlayAudioClipFree(audioHorn, false);
            if (listLights) listLights->SetActive(true);
        }
    }
}
