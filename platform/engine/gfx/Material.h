#pragma once
// Surface look of a drawn mesh: flat colour, glow, and how it blends.
#include <cstdint>

#include <glm/glm.hpp>

namespace zv {

/// How a mesh's surface is drawn. Materials that compare equal share one batch.
struct Material {
    glm::vec4 color{1.0f};     ///< base colour, linear 0..1 (alpha used when transparent)
    glm::vec3 emissive{0.0f};  ///< added after lighting, 0..1
    bool unlit = false;        ///< ignore the light (still fogged)
    bool transparent = false;  ///< alpha blended, drawn after opaque meshes, no depth write

    /// Equal when every field is equal.
    bool operator==(const Material&) const = default;
    /// A stable hash of the material, used to group batches.
    uint64_t Hash() const;
};

}  // namespace zv
