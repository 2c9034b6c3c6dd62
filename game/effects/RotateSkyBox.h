#pragma once
// Turns the sky: each frame, while the effects level is medium or high, the dome's clouds are turned about
// the vertical axis by the time since start times speed; at the low level the sky stands where it was.
#include "engine/scene/Component.h"

/// Sky rotation, on the sky object.
struct RotateSkyBox : zv::ComponentT<RotateSkyBox> {
    float speed = 1.0f;  ///< degrees a second

    /// Sets the sky's turn (nothing at the low effects level).
    void Update() override;
    /// The sky's turn, degrees, at game time seconds for a speed, folded into 0..360.
    static float TurnAt(double seconds, float speed);
};
