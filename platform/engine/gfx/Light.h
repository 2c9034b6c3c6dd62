#pragma once
// The scene's sun: one directional light along its object's +Z, plus the ambient term.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace zv {

/// The directional light (the first active one found is used).
struct Light : ComponentT<Light> {
    /// Light colour, 0..1.
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    /// Multiplier of the colour.
    float intensity = 1.0f;
    /// Soft fill added everywhere, 0..1.
    glm::vec3 ambient{0.42f, 0.45f, 0.52f};
};

}  // namespace zv
