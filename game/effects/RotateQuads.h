#pragma once
// A spinner: each fixed step the object turns about its z axis (the axis it faces along) by speedRotate
// degrees a second. An interface element turns its rectangle, any other object its transform.
#include "engine/scene/Component.h"

namespace zv {
class GameObject;
}

/// Constant spin about z.
struct RotateQuads : zv::ComponentT<RotateQuads> {
    float speedRotate = 100.0f;  ///< degrees a second

    /// Turns by speedRotate × the step.
    void FixedUpdate() override;
    /// Turns an object about z by degrees (its rectangle when it is an interface element).
    static void TurnZ(zv::GameObject& object, float degrees);
    /// Gives every part of a model whose name starts with "Spin" a spinner; returns how many got one.
    static int AddToSpinParts(zv::GameObject& model, float speedRotate = 100.0f);
};
