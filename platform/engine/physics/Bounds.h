#pragma once
// An axis-aligned box in world space: what colliders report as their bounds and what the physics works on.
#include <algorithm>

#include <glm/glm.hpp>

namespace zv {

/// Axis-aligned box given by its two corners.
struct Bounds {
    glm::vec3 min{0.0f};  ///< lowest corner, world units
    glm::vec3 max{0.0f};  ///< highest corner, world units

    /// The box with that centre and full size.
    static Bounds FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
        glm::vec3 h = glm::abs(size) * 0.5f;
        return {center - h, center + h};
    }
    /// Centre of the box.
    glm::vec3 center() const { return (min + max) * 0.5f; }
    /// Full size of the box.
    glm::vec3 size() const { return max - min; }
    /// Half size of the box.
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    /// True if p lies inside or on the surface.
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    /// True if the boxes overlap or touch.
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    /// Grows the box to hold another.
    void Encapsulate(const Bounds& o) {
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
    /// Grows the box by d on every side.
    Bounds Expanded(float d) const { return {min - glm::vec3(d), max + glm::vec3(d)}; }
    /// The box moved by an offset.
    Bounds Moved(const glm::vec3& d) const { return {min + d, max + d}; }
};

/// Bounds of a box (given in some local space) after an affine matrix: exact for axis-aligned results.
inline Bounds TransformBounds(const glm::mat4& m, const Bounds& b) {
    glm::vec3 c = glm::vec3(m * glm::vec4(b.center(), 1.0f));
    glm::vec3 e = b.extents();
    glm::vec3 h;
    for (int i = 0; i < 3; ++i)
        h[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    return {c - h, c + h};
}

}  // namespace zv
