#pragma once
// Aims the speed lines by the window's shape: each frame the object is turned to (0, angle, 0), angle =
// -120 - numChange + numChange × q × 5/3 with q = width / height in whole numbers, kept in -135 … -110:
// a window taller than wide gives -135, any other -110. A window of height 0 leaves the frame out.
#include <optional>

#include "engine/scene/Component.h"

/// Speed-line angle by window shape.
struct RotateParticleSpeed : zv::ComponentT<RotateParticleSpeed> {
    int numChange = 15;  ///< degrees per whole width-to-height step

    /// Turns the object for the current window.
    void Update() override;
    /// The angle about y for a window, degrees; none for a window without height.
    static std::optional<float> AngleFor(int width, int height, int numChange);
};
