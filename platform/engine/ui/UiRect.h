#pragma once
// Axis-aligned rectangles of the UI: position of the lower-left corner and size, in the units of the space
// they live in (canvas units or screen pixels, origin bottom-left).
#include <algorithm>

#include <glm/glm.hpp>

namespace zv {

/// A rectangle given by its lower-left corner and its size.
struct UiRect {
    float x = 0.0f;       ///< left edge
    float y = 0.0f;       ///< bottom edge
    float width = 0.0f;   ///< size along x (never negative once normalised)
    float height = 0.0f;  ///< size along y

    /// Right edge.
    float xMax() const { return x + width; }
    /// Top edge.
    float yMax() const { return y + height; }
    /// Lower-left corner.
    glm::vec2 Min() const { return {x, y}; }
    /// Upper-right corner.
    glm::vec2 Max() const { return {x + width, y + height}; }
    /// Size as a vector.
    glm::vec2 Size() const { return {width, height}; }
    /// Centre point.
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when p lies inside or on the edge.
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    /// The overlap of two rectangles (size 0 when they do not overlap).
    UiRect Intersect(const UiRect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    /// The rectangle from two corners in any order.
    static UiRect FromCorners(const glm::vec2& a, const glm::vec2& b) {
        glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

}  // namespace zv
