#pragma once
// The whole frame on screen: the 3D cameras, then the UI canvas, then cameras placed in UI rectangles,
// inside a game area of the 480x800 canvas's shape scaled to the window (the rest letterboxed in black).
#include <memory>
#include <string>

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
    /// Builds the GL objects and loads the icons; false (logged) when GL is not usable.
    bool Init();
    /// Draws one frame of the engine into a window of width x height pixels.
    void RenderFrame(Engine& engine, int width, int height);
    /// The game area inside a window: the largest rectangle of the canvas's shape, centred (the whole
    /// window when letterboxing is off).
    ViewArea GameArea(int width, int height) const;
    /// Reads what was drawn (call before the swap).
    PixelImage Screenshot(int width, int height) const { return ReadFramebuffer(width, height); }
    /// Counters of the last frame.
    const RenderStats& Stats() const { return stats_; }
    /// Keep the canvas's 480:800 shape and letterbox the rest (off: fill the window).
    bool letterbox = true;
    /// Reference canvas size, canvas units.
    glm::vec2 referenceResolution{480.0f, 800.0f};
    /// Text shaping (shared with anything measuring text).
    TextShaper& Text() { return shaper_; }
    /// Icons.
    IconLibrary& Icons() { return icons_; }

private:
    std::string contentDir_;
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    TextShaper shaper_;
    IconLibrary icons_;
    SceneRenderer scene_;
    UiRenderer ui_;
    RenderStats stats_;
};

}  // namespace zv
