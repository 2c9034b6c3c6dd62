#pragma once
// Inverting placement matrices that mostly slide: a track piece moves by translation alone, so the inverse
// of its turned and scaled part can be kept and only the translation part worked out again.
#include <cmath>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>

namespace zv {

/// True if the 3x3 parts (turn and scale) of two matrices are the same bit for bit (so -0 and +0 differ).
inline bool SameLinearPart(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 3; ++c)
        if (std::memcmp(&a[c], &b[c], 3 * sizeof(float)) != 0) return false;
    return true;
}

/// Turns `inverse`, the affine inverse of some matrix, into glm::affineInverse(m) bit for bit, where m has
/// the same 3x3 part as that matrix: the kept 3x3 inverse with the translation worked out by the same float
/// expression. Returns false and leaves `inverse` alone when the result would not be finite (a flat,
/// uninvertible placement): the full inverse is the only source of its NaNs.
inline bool SlideInverse(glm::mat4& inverse, const glm::mat4& m) {
    const glm::vec3 t = -glm::mat3(inverse) * glm::vec3(m[3]);
    if (!std::isfinite(t.x + t.y + t.z)) return false;
    inverse[3] = glm::vec4(t, 1.0f);
    return true;
}

}  // namespace zv
