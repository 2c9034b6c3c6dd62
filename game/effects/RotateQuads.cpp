/*
 * Turns an object by speed times the fixed step, and can hand the same spinner to the parts of a
 * model by walking its tree.
 */
#include "effects/RotateQuads.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

void RotateQuads::TurnZ(zv::GameObject& object, float degrees) {
    if (auto* rect = object.GetComponent<zv::RectTransform>()) {
        // fmod keeps the sign, so a negative spin stays between -360 and 0.
        rect->rotation = std::fmod(rect->rotation + degrees, 360.0f);
        return;
    }
    object.transform.Rotate({0.0f, 0.0f, degrees});
}

int RotateQuads::AddToSpinParts(zv::GameObject& model, float speedRotate) {
    int added = 0;
    // A part that already has a spinner keeps its speed and is not counted.
    if (model.name.rfind("Spin", 0) == 0 && !model.GetComponent<RotateQuads>()) {
        model.AddComponent<RotateQuads>()->speedRotate = speedRotate;
        ++added;
    }
    for (size_t i = 0; i < model.ChildCount(); ++i) added += AddToSpinParts(*model.Child(i), speedRotate);
    return added;
}

void RotateQuads::FixedUpdate() {
    TurnZ(gameObject(), speedRotate * engine().time.fixedDeltaTime);
}
