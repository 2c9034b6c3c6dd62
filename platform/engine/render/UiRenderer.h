#pragma once
// Draws the UI canvas: rectangles and rounded panels (anti-aliased by distance), data icons, text from
// the glyph atlas, pictures, fills (horizontal, vertical, radial) and scroll-view masks, batched into as
// few draw calls as textures allow. Coordinates are pixels of the game area, origin bottom-left.
//
// Sprite ids an Image may name: "" (plain rectangle), "rounded" or "rounded:R" (panel with corner
// radius R canvas units, default 14), "pill", "circle", or the name of an icon in content/icons/.
// Font ids a Label may name: "<language>" or "<language>-bold" ("ar", "ja-bold", ...); "" is "en".
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/TextShaper.h"
#include "engine/ui/UiRect.h"

namespace zv {

class GlyphAtlas;
class IconLibrary;
class Label;
struct Icon;
struct UiCanvasDraw;
struct UiPicture;
struct UiDrawItem;
struct TextGradient;

/// Clip and fill applied to one primitive.
struct UiPaint {
    UiRect clip{-1e6f, -1e6f, 2e6f, 2e6f};  ///< pixels kept
    glm::vec2 radialCenter{0.0f};           ///< radial fill centre, pixels
    float radialStart = 0.0f;               ///< radians clockwise from straight up
    float radialAmount = 2.0f;  ///< 0..1 of a turn (>= 1: no radial fill); negative turns anticlockwise
};

/// The UI's GL side. Needs a current GLES 3.0 context.
class UiRenderer {
  public:
    UiRenderer(TextShaper& shaper, GlyphAtlas& atlas, const IconLibrary& icons);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Compiles the shader and makes the atlas texture; false (logged) on failure.
    bool Init();
    /// Starts a frame drawing into a target of targetW x targetH pixels, the game area's lower-left
    /// corner at origin.
    void Begin(int targetW, int targetH, glm::vec2 origin);
    /// Draws the canvases of a UI draw list.
    void DrawCanvases(const std::vector<UiCanvasDraw>& canvases);
    /// A filled rectangle given by four corners (lower-left, lower-right, upper-right, upper-left), with
    /// rounded corners of radius pixels; ringWidth > 0 draws only an outline of that width.
    void DrawRect(const glm::vec2 corners[4], const glm::vec4& color, float radius, float ringWidth,
                  const UiPaint& paint);
    /// An icon fitted (aspect kept) into a rectangle.
    void DrawIcon(const Icon& icon, const UiRect& rect, const glm::vec4& tint, const UiPaint& paint,
                  float turn = 0.0f);
    /// Shaped text with its layout's top-left corner at topLeft (pixels, y up); alpha multiplies.
    void DrawText(const TextLayout& layout, glm::vec2 topLeft, float alpha, const UiPaint& paint,
                  const TextGradient* gradient = nullptr);
    /// A picture (RGBA) stretched over four corners; its texture lives while the picture does.
    void DrawPicture(const std::shared_ptr<const UiPicture>& picture, const glm::vec2 corners[4],
                     const glm::vec4& color, const UiPaint& paint);
    /// Flushes what is batched; call at the end of the frame.
    void End();
    /// Draw calls issued since Begin.
    int DrawCalls() const { return drawCalls_; }
    /// The text shaper (labels are shaped through it).
    TextShaper& Shaper() { return shaper_; }

  private:
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec4 shape;   // half width, half height, corner radius, ring width
        glm::vec4 clip;    // x0, y0, x1, y1
        glm::vec4 radial;  // centre x, y, start, amount
        float mode;        // 0 flat, 1 rounded box, 2 glyph, 3 picture
    };
    void Push(const Vertex& v) { vertices_.push_back(v); }
    void Flush();
    void UploadAtlas();
    void PolyFill(const std::vector<glm::vec2>& pts, glm::vec2 center, const glm::vec4& color,
                  const UiPaint& paint);
    void DrawItem(const UiDrawItem& item, float canvasScale);
    // A label's text as last set, kept (and its storage reused) until the text, style or box change.
    struct LabelText {
        const Label* owner = nullptr;
        long lastFrame = -1;  // frame it was last drawn in
        std::string text;
        TextStyle style;  // as asked for: the label's size, before fitting
        glm::vec2 box{-1.0f};
        float floor = 0.0f;
        bool wrap = false;
        bool wrapped = false;  // fitting broke the lines at the box's width
        TextLayout layout;
    };
    LabelText& TextOf(const Label& label);

    TextShaper& shaper_;
    GlyphAtlas& atlas_;
    const IconLibrary& icons_;
    GlProgram program_;         // shapes, icons and text
    GlProgram pictureProgram_;  // the same, and pictures
    GLuint vao_ = 0, vbo_ = 0, atlasTex_ = 0;
    int atlasTexSize_ = 0;  // side of the atlas texture's store, pixels
    std::vector<Vertex> vertices_;
    std::vector<glm::vec2> polyPoints_, polyOuter_;  // icon outlines, reused from shape to shape
    struct PictureTex {
        GLuint tex = 0;
        uint64_t version = 0;
        std::weak_ptr<const UiPicture>
            owner;  // a new picture at a freed one's address is not mistaken for it
    };
    std::unordered_map<const UiPicture*, PictureTex> pictures_;
    const UiPicture* currentPicture_ = nullptr;
    std::vector<LabelText> labelTexts_;
    size_t freeCursor_ = 0;  // where the look for a slot no label drew last frame goes on
    long frame_ = 0;
    std::set<std::string> warned_;
    int targetW_ = 1, targetH_ = 1;
    glm::vec2 origin_{0.0f};
    int drawCalls_ = 0;
    bool ok_ = false;
};

}  // namespace zv
