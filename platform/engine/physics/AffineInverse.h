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

/// glm::affineInverse(m) bit for bit, given `kept`, the affine inverse of a matrix with the same 3x3 part
/// as m: the kept 3x3 inverse with the translation worked out by the same float expression. A result that
/// is not finite (a flat, uninvertible placement) comes from the full inverse, so even its NaNs match.
inline glm::mat4 AffineInverseSlid(const glm::mat4& m, const glm::mat4& kept) {
    glm::mat4 out = kept;
    glm::vec3 t = -glm::mat3(kept) * glm::vec3(m[3]);
    if (!std::isfinite(t.x + t.y + t.z)) return glm::affineInverse(m);
    out[3] = glm::vec4(t, 1.0f);
    return out;
}

}  // namespace zv
