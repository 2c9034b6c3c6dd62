#pragma once
// The scene layers the hero casts rays against and lives on (the track names the same ground and obstacle
// layers). The indices below are used when nothing has named them yet.
#include <cstdint>

namespace zv {
class Engine;
}

/// Layer names and default indices of the hero's world.
struct HeroLayers {
    static constexpr const char* kGround = "Ground";     ///< walkable surfaces (roads, roofs, ramps)
    static constexpr const char* kBarrier = "Obstacle";  ///< obstacle parts
    static constexpr const char* kHero = "Hero";         ///< the hero's body
    static constexpr int kGroundIndex = 8;               ///< default index of kGround
    static constexpr int kBarrierIndex = 9;              ///< default index of kBarrier
    static constexpr int kHeroIndex = 11;                ///< default index of kHero
    /// Names the three layers where the scene has not (an index already named otherwise is kept).
    static void Define(zv::Engine& engine);
    /// Mask of every layer except the hero's own.
    static uint32_t WorldMask(const zv::Engine& engine);
};
