#pragma once
// A spinner that turns only when told: StartRotate sets it turning about its z axis, StopRotate stops it
// and puts it back at originAngle. The selected model button turns the one on its second child.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

/// Spin about z on request.
struct RotateZModels : zv::ComponentT<RotateZModels> {
    float speedRotate = 100.0f;   ///< degrees a second
    bool startStatus = false;     ///< turning
    glm::vec3 originAngle{0.0f};  ///< rotation it goes back to when stopped, degrees

    /// Turns while startStatus is set.
    void FixedUpdate() override;
    /// Starts turning.
    void StartRotate();
    /// Stops and goes back to originAngle.
    void StopRotate();
};
