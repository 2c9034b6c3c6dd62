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

bool Renderer::Init() {
    if (!scene_.Init() || !ui_.Init()) return false;
    int n = icons_.LoadDirectory(contentDir_ + "/icons");
    ZV_LOG("render", "%d icons loaded; renderer: %s", n, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

ViewArea Renderer::GameArea(int width, int height) const {
    ViewArea a;
    a.width = std::max(1, width);
    a.height = std::max(1, height);
    if (letterbox) {
        const float aspect = referenceResolution.x / referenceResolution.y;
        if (static_cast<float>(a.width) / a.height > aspect) a.width = static_cast<int>(std::lround(a.height * aspect));
        else a.height = static_cast<int>(std::lround(a.width / aspect));
        a.x = (width - a.width) / 2;
        a.y = (height - a.height) / 2;
    }
    a.canvasScale = static_cast<float>(a.width) / referenceResolution.x;
    return a;
}

void Renderer::RenderFrame(Engine& engine, int width, int height) {
    stats_ = {};
    ViewArea area = GameArea(width, height);
    if (UiSystem* ui = engine.FindSystem<UiSystem>()) {
        auto canvases = ui->Canvases();
        if (!canvases.empty()) area.canvasScale = canvases.front()->ScaleFactor();
    }
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);  // one fill of the packed depth-stencil
    scene_.Render(engine, area, CameraPass::World, stats_, true);
    glViewport(0, 0, width, height);
    if (UiSystem* ui = engine.FindSystem<UiSystem>()) {
        ui_.Begin(width, height, glm::vec2(area.x, area.y));
        ui_.DrawCanvases(ui->BuildDrawList());
        ui_.End();
        stats_.drawCalls += ui_.DrawCalls();
    }
    scene_.Render(engine, area, CameraPass::InUi, stats_);
    glViewport(0, 0, width, height);
    if (Billboards* bb = engine.FindSystem<Billboards>(); bb && !bb->persistent) bb->items.clear();
}

}  // namespace zv
