/*
 * Each late update converts the element's screen rectangle to canvas units and stores it in the
 * camera, leaving the last rectangle in place when the camera, RectTransform or canvas is not
 * found.
 */
#include "engine/ui/CameraInRect.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace zv {

glm::vec4 CameraInRect::CanvasRectFor(const UiRect& screen, float screenHeight, float scale) {
    if (!(scale > 0.0f)) return glm::vec4(0.0f);
    // Flips y: yMax 1000 on a 1080-pixel screen at scale 2 gives (1080 - 1000) / 2 = 40.
    return {screen.x / scale, (screenHeight - screen.yMax()) / scale, screen.width / scale,
            screen.height / scale};
}

void CameraInRect::LateUpdate() {
    Camera* cam = camera.Get();
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!cam || !rt) return;
    const Canvas* canvas = rt->FindCanvas();
    if (!canvas) return;
    cam->canvasRect = CanvasRectFor(rt->ScreenRect(), canvas->ScreenSize().y, canvas->ScaleFactor());
}

}  // namespace zv
