/*
 * Finds the first key at or after t and blends from the key before it; the search relies on keys
 * being in time order.
 */
#include "engine/particles/ColorGradient.h"

namespace zv {

glm::vec4 ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return glm::vec4(1.0f);
    // Negated so that a NaN t lands here too.
    if (!(t > keys.front().time)) return keys.front().color;
    if (t >= keys.back().time) return keys.back().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const GradientKey& a = keys[i - 1];
        const GradientKey& b = keys[i];
        float span = b.time - a.time;
        float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return a.color + (b.color - a.color) * f;
    }
    return keys.back().color;
}

}  // namespace zv
