#pragma once
// A view of the scene: projection, what it clears to, which layers it draws and in what order.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace zv {

/// What a camera clears before drawing.
enum class CameraClear {
    Sky,         ///< the sky gradient of RenderSettings (and depth)
    SolidColor,  ///< clearColor (and depth)
    DepthOnly,   ///< depth only: draws over what earlier cameras drew
    Nothing,     ///< nothing
};

/// A perspective camera looking along its object's +Z, with +Y up.
struct Camera : ComponentT<Camera> {
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    /// When > 0 and the view is narrower than this aspect (width / height), the vertical field of view
    /// widens so the horizontal one stays what it is at this aspect: a tall phone sees the same width.
    float fitAspect = 0.0f;
    /// Near clip distance, world units.
    float nearClip = 0.3f;
    /// Parts smaller than this (bounding radius, world units) that reach in front of the near plane are
    /// not drawn: a coin flying past the lens vanishes instead of showing its inside. 0 = draw them.
    float nearHideRadius = 0.0f;
    /// Far clip distance, world units.
    float farClip = 400.0f;
    /// Clear mode.
    CameraClear clear = CameraClear::Sky;
    /// Colour used by CameraClear::SolidColor, 0..1.
    glm::vec4 clearColor{0.2f, 0.3f, 0.5f, 1.0f};
    /// Layers drawn (bit per layer).
    uint32_t cullingMask = kAllLayers;
    /// Cameras draw in increasing depth order.
    float depth = 0.0f;
    /// Viewport in window fractions (x, y from bottom-left, width, height).
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    /// When width > 0: viewport as a rectangle of the 480x800 UI canvas (x, y from top-left, width,
    /// height, canvas units), so 3D models can be drawn inside a UI container. Overrides viewport.
    glm::vec4 canvasRect{0.0f};
    /// The world bend applies to this camera's view.
    bool bendWorld = true;
    /// Fog applies to this camera's view.
    bool useFog = true;

    /// True when a part of that bounding radius, viewDepth units in front of the camera, is not drawn.
    bool HidesNearPart(float viewDepth, float radius) const {
        return radius < nearHideRadius && viewDepth - radius < nearClip;
    }
    /// Vertical field of view used at an aspect ratio (width / height), degrees.
    float FieldOfViewFor(float aspect) const;
    /// Projection matrix for an aspect ratio (width / height), GL clip space.
    glm::mat4 Projection(float aspect) const;
    /// World-to-view matrix (view space looks down -Z as GL expects).
    glm::mat4 View() const;
};

}  // namespace zv
