#pragma once
// The UI's part of the frame. It routes pointers (from engine.input, pixels, origin bottom-left) to the
// topmost element under them: canvases by sort order, inside a canvas later siblings on top of earlier
// ones and children on top of their parents; inactive objects, disabled graphics, graphics that are not
// raycast targets, subtrees of a CanvasGroup that does not block, and anything outside a RectMask are
// passed over. The press goes to the nearest control above the element hit; moving past the drag
// threshold hands it to the nearest scroll view (or slider) instead, so a scroll never clicks. It also
// feeds typing to the focused text field, and builds the draw list the renderer walks.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/UiRect.h"

namespace zv {

class Canvas;
class Graphic;
class Image;
class Label;
class Selectable;
class TextInput;
class UiHandler;

/// One element to draw, in screen pixels.
struct UiDrawItem {
    const Graphic* graphic = nullptr;  ///< the element (valid until the scene changes)
    const Label* label = nullptr;      ///< set for a text element
    const Image* image = nullptr;      ///< set for an image element
    glm::vec2 corners[4];              ///< lower-left, lower-right, upper-right, upper-left, pixels
    UiRect rect;                       ///< bounding rectangle of the corners, pixels
    glm::vec4 color{1.0f};             ///< the graphic's colour × control tint × group alpha
    float pixelScale = 1.0f;           ///< pixels per local unit along x (font size × this = pixel size)
    bool masked = false;               ///< clip to mask
    UiRect mask;                       ///< clip rectangle, pixels (when masked)
};

/// Everything one canvas draws, back to front.
struct UiCanvasDraw {
    const Canvas* canvas = nullptr;  ///< the canvas
    float scaleFactor = 1.0f;        ///< pixels per canvas unit
    std::vector<UiDrawItem> items;   ///< back to front
};

/// Pointer routing, text focus and the draw list.
class UiSystem : public EngineSystem {
  public:
    /// The system for an engine (created by engine.System<UiSystem>()).
    explicit UiSystem(Engine& engine);

    /// Distance in pixels a pointer moves before a press becomes a drag.
    float dragThreshold = 10.0f;
    /// Screen edges the platform keeps for itself (notches, rounded corners, system bars), pixels:
    /// left, bottom, right, top. Rects marked as safe-area rects stay inside them.
    glm::vec4 safeInsets{0.0f};

    /// Runs after scripts and animation: routes this frame's pointers and typing.
    void OnUpdate(float dt) override;
    /// After animation (which may move UI) so routing sees this frame's layout.
    int Order() const override { return 100; }

    /// True when any pointer of this frame is taken by the UI (it went down on a UI element).
    bool PointerOverUi() const;
    /// True when that pointer is taken by the UI (also in its first frame, before routing).
    bool PointerOverUi(int pointerId) const;
    /// The topmost graphic that takes pointers at a screen point (pixels), or nullptr.
    Graphic* Raycast(const glm::vec2& screen) const;

    /// The draw list of every enabled canvas, in draw order (rebuilt by each call; storage is reused).
    const std::vector<UiCanvasDraw>& BuildDrawList();
    /// The first enabled canvas in draw order, or nullptr (no list is copied).
    const Canvas* FrontCanvas() const;
    /// Enabled canvases in draw order.
    std::vector<Canvas*> Canvases() const;

    /// The text field typing goes to, or nullptr.
    TextInput* FocusedInput() const;
    /// Moves typing to a field (ending the edit of the previous one).
    void SetFocus(TextInput* input);
    /// Forgets the focus if it is that field.
    void ClearFocus(TextInput* input);

    /// Canvas bookkeeping (Canvas does this when enabled and disabled).
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

  private:
    struct PointerState {
        int id = 0;
        Ref<UiHandler> press;  // control that took the press (may be empty)
        Ref<UiHandler> drag;   // scroll view or slider that would take a drag
        glm::vec2 pressPosition{0.0f};
        bool overUi = false;  // went down on the UI
        bool dragging = false;
        bool finished = false;  // ended or vanished; dropped at the next update
    };
    PointerState* FindState(int id);
    const PointerState* FindState(int id) const;
    void Press(PointerState& s, const glm::vec2& pos);
    void Move(PointerState& s, const glm::vec2& pos, const glm::vec2& delta);
    void Release(PointerState& s, const glm::vec2& pos, bool canceled);
    void RouteTyping();
    const std::vector<Canvas*>& SortedCanvases() const;

    Engine& engine_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<PointerState> pointers_;
    std::vector<Pointer> scratch_;
    std::vector<int> live_;
    Ref<TextInput> focus_;
    std::vector<UiCanvasDraw> drawList_;
    mutable std::vector<Canvas*> canvasScratch_;
};

}  // namespace zv
