#pragma once
// A colour gradient over 0..1 (a particle's life): keys with linear blending, held outside the keys.
#include <vector>

#include <glm/glm.hpp>

namespace zv {

/// One key of a gradient.
struct GradientKey {
    float time = 0.0f;      ///< 0..1
    glm::vec4 color{1.0f};  ///< RGBA 0..1
};

/// Colour over 0..1; with no keys it is white.
struct ColorGradient {
    /// Keys sorted by time.
    std::vector<GradientKey> keys;

    /// The colour at t.
    glm::vec4 Evaluate(float t) const;
    /// A gradient from one colour to another.
    static ColorGradient Between(const glm::vec4& from, const glm::vec4& to) {
        return {{{0.0f, from}, {1.0f, to}}};
    }
};

}  // namespace zv
