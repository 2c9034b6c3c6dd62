#pragma once
// Scene-wide look: fog, sky gradient and the world bend. One per engine: engine.System<RenderSettings>().
#include <glm/glm.hpp>

#include "engine/core/Engine.h"

namespace zv {

/// The bend of the world seen by the camera: points further ahead are pushed sideways and down/up
/// by bend * d^2, where d is how far past the bias distance they lie in front of the camera.
struct WorldBend {
    float xBend = 0.0f;  ///< sideways bend, per world unit squared (x1000: 1 = 1 unit at 31.6 units ahead)
    float yBend = 0.0f;  ///< vertical bend, same unit (negative bends the road down)
    float xBias = 0.0f;  ///< distance ahead of the camera before the sideways bend starts, world units
    float yBias = 0.0f;  ///< distance ahead of the camera before the vertical bend starts, world units

    /// True when all four are zero (no bend is applied).
    bool IsOff() const { return xBend == 0.0f && yBend == 0.0f && xBias == 0.0f && yBias == 0.0f; }
    /// World-space offset for a point at viewDepth units in front of the camera (camera axes: right, up).
    glm::vec2 Offset(float viewDepth) const;
};

/// Fog, sky and bend for every camera.
class RenderSettings : public EngineSystem {
  public:
    explicit RenderSettings(Engine&) {}

    /// Linear distance fog on or off.
    bool fog = true;
    /// Fog colour, 0..1.
    glm::vec3 fogColor{0.72f, 0.84f, 0.95f};
    /// Distance where fog begins, world units.
    float fogStart = 60.0f;
    /// Distance where fog is complete, world units.
    float fogEnd = 220.0f;
    /// Sky colour at the top of the view.
    glm::vec3 skyTop{0.30f, 0.55f, 0.92f};
    /// Sky colour at the horizon / bottom.
    glm::vec3 skyBottom{0.80f, 0.90f, 0.98f};
    /// Turn of the gradient's direction in the view, degrees (0 = top to bottom).
    float skyRotation = 0.0f;
    /// Draw the sky as a dome around the camera instead of a screen gradient: skyBottom at the horizon
    /// to skyTop overhead, drifting clouds, a sun (or, under a dark sky, a moon) towards sunDirection,
    /// and below the horizon distant ground (groundTint mixed into the haze) out to it.
    bool skyDome = false;
    /// Direction towards the sun or moon disc in the sky (world; need not be unit length).
    glm::vec3 sunDirection{-0.12f, 0.13f, 1.0f};
    /// Angular radius of the disc, degrees.
    float sunSize = 3.2f;
    /// Share of the sky the clouds cover, 0..1.
    float clouds = 0.45f;
    /// Turn of the dome's clouds about the vertical axis, degrees (the sun stays with the scene's light).
    float skyTurn = 0.0f;
    /// Colour of the far ground below the horizon before the haze, 0..1.
    glm::vec3 groundTint{0.30f, 0.29f, 0.27f};
    /// The world bend (all zero = off).
    WorldBend bend;
};

}  // namespace zv
