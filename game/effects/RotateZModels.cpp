/*
 * A flag gates the turn made in each fixed step; stopping clears the flag and restores the
 * rotation.
 */
#include "effects/RotateZModels.h"

#include "effects/RotateQuads.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

void RotateZModels::StartRotate() {
    startStatus = true;
}

void RotateZModels::StopRotate() {
    startStatus = false;
    // The same choice as in TurnZ, so the reset reaches the rotation that was turned.
    if (auto* rect = gameObject().GetComponent<zv::RectTransform>()) {
        rect->rotation = originAngle.z;
        return;
    }
    transform().SetLocalEulerAngles(originAngle);
}

void RotateZModels::FixedUpdate() {
    if (startStatus) RotateQuads::TurnZ(gameObject(), speedRotate * engine().time.fixedDeltaTime);
}
