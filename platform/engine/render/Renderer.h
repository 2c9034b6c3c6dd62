#pragma once
// The whole frame on screen: the 3D cameras, then the UI canvas, then cameras placed in UI rectangles.
// The game area is the whole window (or, with letterboxing on, the largest rectangle of the 480x800
// canvas's shape, the rest black).
#include <memory>
#include <string>

#include <GLES3/gl3.h>

#include "engine/render/FontLibrary.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/IconLibrary.h"
#include "engine/render/PixelImage.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextShaper.h"
#include "engine/render/UiRenderer.h"

namespace zv {

class Engine;

/// Owns the GL renderers and the text and icon resources. Needs a current GLES 3.0 context.
class Renderer {
  public:
    /// A renderer that takes icons from contentDir/icons.
    explicit Renderer(const std::string& contentDir);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    /// Builds the GL objects and loads the icons; false (logged) when GL is not usable.
    bool Init();
    /// Draws one frame of the engine into a window of width x height pixels. It first waits until the
    /// GPU has finished the previous frame, which it drew while the engine stepped this one: frames do
    /// not pile up behind a software rasteriser, which keeps every queued frame's binned scene in memory.
    void RenderFrame(Engine& engine, int width, int height);
    /// The game area inside a window: the largest rectangle of the canvas's shape, centred (the whole
    /// window when letterboxing is off).
    ViewArea GameArea(int width, int height) const;
    /// Reads what was drawn (call before the swap).
    PixelImage Screenshot(int width, int height) const { return ReadFramebuffer(width, height); }
    /// Counters of the last frame.
    const RenderStats& Stats() const { return stats_; }
    /// Keep the canvas's 480:800 shape and letterbox the rest (off: fill the window).
    bool letterbox = false;
    /// Resolution of the 3D scene against the game area, 0.25..1 (the UI is always drawn at full
    /// resolution). Below 1 the scene is drawn into a smaller target and stretched over the area with
    /// one filtered blit: fewer pixels to shade, a little softer. Out-of-range values are clamped.
    float sceneScale = 1.0f;
    /// Reference canvas size, canvas units.
    glm::vec2 referenceResolution{480.0f, 800.0f};
    /// Text shaping (shared with anything measuring text).
    TextShaper& Text() { return shaper_; }
    /// Icons.
    IconLibrary& Icons() { return icons_; }

  private:
    bool EnsureSceneTarget(int width, int height);
    void WaitForQueuedFrame();
    void FreeSceneTarget();

    std::string contentDir_;
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    TextShaper shaper_;
    IconLibrary icons_;
    SceneRenderer scene_;
    UiRenderer ui_;
    RenderStats stats_;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;  // the smaller 3D target, when in use
    int sceneW_ = 0, sceneH_ = 0;
    bool sceneTargetFailed_ = false;  // logged once; the scene is then drawn at full resolution
    GLsync frameFence_ = nullptr;     // set after the last frame's commands
};

}  // namespace zv
