#pragma once
// Camera-facing sprites drawn after the scene: what particle systems hand to the renderer each frame.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"

namespace zv {

/// One soft round sprite.
struct Billboard {
    glm::vec3 position{0.0f};  ///< world centre
    float size = 1.0f;         ///< world diameter
    glm::vec4 color{1.0f};     ///< colour and opacity, 0..1
    bool additive = false;     ///< adds light (sparks, glows) instead of blending over (smoke, dust)
    int layer = 0;             ///< render layer, matched against camera masks
};

/// This frame's sprites. Emitters add during the frame; the renderer draws and clears them.
class Billboards : public EngineSystem {
  public:
    explicit Billboards(Engine&) {}
    /// Adds one sprite for this frame.
    void Add(const Billboard& b) { items.push_back(b); }
    /// Sprites of this frame.
    std::vector<Billboard> items;
    /// Keep sprites for the next frame too (false: cleared after drawing).
    bool persistent = false;
};

}  // namespace zv
