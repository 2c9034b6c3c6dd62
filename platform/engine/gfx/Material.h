#pragma once
// Surface look of a drawn mesh: flat colour, glow, and how it blends.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace zv {

/// A pattern the shader draws on a surface, in world units along its faces (so it keeps its size however
/// the part is scaled).
enum class SurfacePattern : uint8_t {
    None,      ///< plain colour
    Brick,     ///< courses of bricks with darker mortar
    Windows,   ///< a grid of windows, some lit
    Gravel,    ///< speckled stones
    Sleepers,  ///< dark bands across the length (z), as under rails
    Planks,    ///< boards along the length with seams between them
};

/// How a mesh's surface is drawn. Materials that compare equal share one batch.
struct Material {
    glm::vec4 color{1.0f};     ///< base colour, linear 0..1 (alpha used when transparent)
    glm::vec3 emissive{0.0f};  ///< added after lighting, 0..1
    bool unlit = false;        ///< ignore the light (still fogged)
    bool transparent = false;  ///< alpha blended, drawn after opaque meshes, no depth write
    SurfacePattern pattern = SurfacePattern::None;  ///< drawn over the colour by the shader
    bool highlight = false;  ///< lit to stand out: brighter, with a light rim on faces turned away

    /// Equal when every field is equal.
    bool operator==(const Material&) const = default;
    /// A stable hash of the material, used to group batches.
    uint64_t Hash() const;
};

/// Reads a pattern name ("none", "brick", "windows", "gravel", "sleepers", "planks"); false when unknown.
bool ParseSurfacePattern(const std::string& name, SurfacePattern& out);

}  // namespace zv
