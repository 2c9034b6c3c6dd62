/*
 * Draws a whole frame: the 3D world, the UI over it, then the 3D content that belongs on top of
 * the UI. RenderFrame first waits for the previous frame's fence, works out the game area, and
 * renders the world either straight to the window or into a smaller target that is stretched over
 * that area. It ends by setting the fence that the next call waits on. Init must succeed before
 * the first frame, and the GL context must be current for all of this, the destructor included.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <GLES3/gl3.h>

#include "engine/core/Engine.h"
#include "engine/gfx/Billboards.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"

namespace zv {

Renderer::Renderer(const std::string& contentDir)
    : contentDir_(contentDir), atlas_(2048), shaper_(fonts_), ui_(shaper_, atlas_, icons_) {}

Renderer::~Renderer() {
    if (frameFence_) glDeleteSync(frameFence_);
    FreeSceneTarget();
}

void Renderer::WaitForQueuedFrame() {
    if (!frameFence_) return;
    // Without a swap chain to hold it back (an offscreen surface swaps at once) the CPU would run up to
    // dozens of frames ahead of a software rasteriser, each holding its binned scene in memory.
    glClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    glDeleteSync(frameFence_);
    frameFence_ = nullptr;
}

void Renderer::FreeSceneTarget() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    // Zeroing the names and sizes makes a second call harmless and makes EnsureSceneTarget build
    // anew.
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    sceneW_ = sceneH_ = 0;
}

bool Renderer::EnsureSceneTarget(int width, int height) {
    // The target is kept while the size stays the same; a resize or a new scale frees it and
    // allocates another.
    if (sceneFbo_ && sceneW_ == width && sceneH_ == height) return true;
    FreeSceneTarget();
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Framebuffer 0 is bound again on success and failure alike, so the fallback path draws to the
    // window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        ZV_WARN("render", "no %dx%d target for the scaled 3D scene; drawing it at full resolution", width,
                height);
        FreeSceneTarget();
        // Remembered so that RenderFrame does not retry, and warn, on each later frame.
        sceneTargetFailed_ = true;
        return false;
    }
    sceneW_ = width;
    sceneH_ = height;
    return true;
}

bool Renderer::Init() {
    if (!scene_.Init() || !ui_.Init()) return false;
    int n = icons_.LoadDirectory(contentDir_ + "/icons");
    ZV_LOG("render", "%d icons loaded; renderer: %s", n,
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

ViewArea Renderer::GameArea(int width, int height) const {
    ViewArea a;
    a.width = std::max(1, width);
    a.height = std::max(1, height);
    if (letterbox) {
        const float aspect = referenceResolution.x / referenceResolution.y;
        // The side that is too long is cut and the area centred. For a 1920 x 1080 reference, a
        // 2560 x 1080 window gives width 1920, x = 320 and a canvas scale of 1.
        if (static_cast<float>(a.width) / a.height > aspect)
            a.width = static_cast<int>(std::lround(a.height * aspect));
        else
            a.height = static_cast<int>(std::lround(a.width / aspect));
        a.x = (width - a.width) / 2;
        a.y = (height - a.height) / 2;
    }
    a.canvasScale = static_cast<float>(a.width) / referenceResolution.x;
    return a;
}

void Renderer::RenderFrame(Engine& engine, int width, int height) {
    WaitForQueuedFrame();
    stats_ = {};
    ViewArea area = GameArea(width, height);
    if (UiSystem* ui = engine.FindSystem<UiSystem>())
        if (const Canvas* front = ui->FrontCanvas()) area.canvasScale = front->ScaleFactor();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // Clears obey the depth mask and the scissor box, so both are reset first; a leftover from the
    // last frame would leave old depth or pixels behind.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
            GL_STENCIL_BUFFER_BIT);  // one fill of the packed depth-stencil
    // Clamping alone would let NaN through, so a non-finite scale counts as full resolution.
    const float scale = std::isfinite(sceneScale) ? std::clamp(sceneScale, 0.25f, 1.0f) : 1.0f;
    const int sw = std::max(1, static_cast<int>(std::lround(area.width * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(area.height * scale)));
    if (scale < 1.0f && (sw < area.width || sh < area.height) && !sceneTargetFailed_ &&
        EnsureSceneTarget(sw, sh)) {
        // The 3D scene at the lower resolution, then stretched over the game area in one blit.
        ViewArea small = area;
        small.x = small.y = 0;
        small.width = sw;
        small.height = sh;
        // The canvas scale shrinks with the target, so sizes derived from it keep their proportion
        // after stretching: 640 pixels for a 1280 wide area halve it.
        small.canvasScale = area.canvasScale * static_cast<float>(sw) / static_cast<float>(area.width);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, sw, sh);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        scene_.Render(engine, small, CameraPass::World, stats_, true);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scene may have left the scissor test on, and it would clip the blit.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, sw, sh, area.x, area.y, area.x + area.width, area.y + area.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ++stats_.drawCalls;
    } else {
        scene_.Render(engine, area, CameraPass::World, stats_, true);
    }
    // The UI covers the window, not just the game area, whose corner is handed over as an offset.
    glViewport(0, 0, width, height);
    if (UiSystem* ui = engine.FindSystem<UiSystem>()) {
        ui_.Begin(width, height, glm::vec2(area.x, area.y));
        ui_.DrawCanvases(ui->BuildDrawList());
        ui_.End();
        stats_.drawCalls += ui_.DrawCalls();
    }
    // Drawn after the UI and into the full-size area, so the scene scale does not affect it.
    scene_.Render(engine, area, CameraPass::InUi, stats_);
    glViewport(0, 0, width, height);
    // Cleared once both scene passes are done; items marked persistent stay for the next frame.
    if (Billboards* bb = engine.FindSystem<Billboards>(); bb && !bb->persistent) bb->items.clear();
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace zv
