#pragma once
// Draws a camera's view inside a UI element: each frame the camera's canvas rectangle is set to the
// element's rectangle on the screen, so the view stays on its element in any window shape.
#include <glm/glm.hpp>

#include "engine/gfx/Camera.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace zv {

/// Keeps a camera's view on this element's rectangle.
class CameraInRect : public ComponentT<CameraInRect> {
  public:
    /// The camera drawn inside the element.
    Ref<Camera> camera;

    /// A screen rectangle (pixels, origin bottom-left) as a camera's canvas rectangle (canvas units from
    /// the top-left) on a screen screenHeight pixels tall at scale pixels per canvas unit.
    static glm::vec4 CanvasRectFor(const UiRect& screen, float screenHeight, float scale);
    /// Places the camera's view (runs before the frame is drawn).
    void LateUpdate() override;
};

}  // namespace zv
