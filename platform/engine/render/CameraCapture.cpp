/*
 * Draws the scene through one camera into an offscreen framebuffer and returns the picture as RGBA
 * bytes, top row first. Capture has Ensure prepare the target, switches the other enabled cameras
 * off, renders, reads the pixels back and restores the cameras. The scene renderer and GL objects
 * are made on first use and kept for later captures. A failed setup is remembered and ends further
 * attempts. A current GL context is needed throughout.
 */
#include "engine/render/CameraCapture.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <GLES3/gl3.h>

#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"

namespace zv {

CameraCapture::CameraCapture() = default;

CameraCapture::~CameraCapture() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool CameraCapture::Ensure(int width, int height) {
    if (failed_) return false;
    if (!ready_) {
        scene_ = std::make_unique<SceneRenderer>();
        if (!scene_->Init()) {
            failed_ = true;
            ZV_WARN("render", "camera capture: the scene renderer did not start; no captures");
            return false;
        }
        ready_ = true;
    }
    // A repeated size reuses the target. A new size gives the same renderbuffers new storage, so
    // only one target exists at a time.
    if (fbo_ && width == width_ && height == height_) return true;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        failed_ = true;
        ZV_WARN("render", "camera capture: offscreen target %dx%d is not usable; no captures", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool CameraCapture::Capture(Engine& engine, Camera& camera, int width, int height,
                            std::vector<uint8_t>& rgba) {
    // The size is tested first, so Ensure sees only 1 to 1024 on each side. On a false return rgba
    // is left as it was.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || !Ensure(width, height)) return false;
    // Only this camera draws: the others are switched off for the pass and back on after it.
    std::vector<Camera*> others;
    // A std::function because the lambda calls itself for the children. Only enabled cameras are
    // listed, so switching the list back on later does not wake one that was off.
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        for (const auto& c : o.Components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam != &camera && cam->enabled())
                others.push_back(cam);
        for (size_t i = 0; i < o.ChildCount(); ++i) visit(*o.Child(i));
    };
    for (GameObject* root : engine.Roots()) visit(*root);
    for (Camera* c : others) c->SetEnabled(false);
    const bool wasEnabled = camera.enabled();
    camera.SetEnabled(true);
    // Saved because the camera must fill the whole target during the pass, whatever part of the
    // screen it normally covers.
    const glm::vec4 viewport = camera.viewport, rect = camera.canvasRect;
    camera.viewport = {0, 0, 1, 1};
    camera.canvasRect = glm::vec4(0.0f);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so leftover state could leave old pixels
    // or depth in the target.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ViewArea area;
    area.width = width;
    area.height = height;
    // A width of 240 gives a scale of 0.5, and 960 gives 2.
    area.canvasScale = static_cast<float>(width) / 480.0f;
    RenderStats stats;
    scene_->Render(engine, area, CameraPass::All, stats, true);
    rows_.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    camera.viewport = viewport;
    camera.canvasRect = rect;
    camera.SetEnabled(wasEnabled);
    for (Camera* c : others) c->SetEnabled(true);
    // GL rows run bottom-up; pictures here run top-down.
    rgba.resize(rows_.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // With a height of 3, picture row 0 comes from GL row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &rows_[static_cast<size_t>(height - 1 - y) * row],
                    row);
    return true;
}

}  // namespace zv
