/*
 * Offset grows with the square of the depth past each bias: xBend 1, xBias 0, depth 100 gives 10.
 */
#include "engine/gfx/RenderSettings.h"

#include <algorithm>

namespace zv {

glm::vec2 WorldBend::Offset(float viewDepth) const {
    if (IsOff()) return glm::vec2(0.0f);
    float dx = std::max(0.0f, viewDepth - xBias);
    float dy = std::max(0.0f, viewDepth - yBias);
    return glm::vec2(xBend * dx * dx, yBend * dy * dy) * 0.001f;
}

}  // namespace zv
