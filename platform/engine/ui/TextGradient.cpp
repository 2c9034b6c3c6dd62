#include <algorithm>
#include <cmath>

#include "engine/ui/Label.h"

namespace zv {

float TextGradient::Position(float coord, float lo, float hi, float offset) {
    // A text of no height (or width) has one edge only: it takes the end colour rather than a 0/0 blend.
    const float span = hi - lo;
    const float t = span > 0.0f && std::isfinite(span) ? (coord - lo) / span : 0.0f;
    const float blended = t - (std::isfinite(offset) ? offset : 0.0f);
    return std::isfinite(blended) ? std::clamp(blended, 0.0f, 1.0f) : 0.0f;
}

glm::vec4 TextGradient::ColorAt(float coord, float lo, float hi) const {
    return glm::mix(endColor, startColor, Position(coord, lo, hi, offset));
}

}  // namespace zv
