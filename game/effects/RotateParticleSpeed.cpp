/*
 * Turns the window size into one clamped angle each frame and writes it to the object's local
 * rotation.
 */
#include "effects/RotateParticleSpeed.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

std::optional<float> RotateParticleSpeed::AngleFor(int width, int height, int numChange) {
    if (height <= 0) return std::nullopt;  // a minimised window: no shape to follow this frame
    // Whole-number division: 1920 × 1080 gives q = 1, so numChange 15 yields -135 + 25 = -110.
    const int q = std::max(width, 0) / height;
    const float change = static_cast<float>(numChange);
    const float angle = -120.0f - change + change * static_cast<float>(q) * 5.0f / 3.0f;
    return std::clamp(angle, -135.0f, -110.0f);
}

void RotateParticleSpeed::Update() {
    const zv::Input& in = engine().input;
    if (auto angle = AngleFor(in.ScreenWidth(), in.ScreenHeight(), numChange))
        transform().SetLocalEulerAngles({0.0f, *angle, 0.0f});
}
