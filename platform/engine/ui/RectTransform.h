#pragma once
// Placement of a UI element inside its parent's rectangle: anchors (fractions of the parent's rectangle),
// pivot (fraction of its own), anchored position (pivot's offset from the anchor point), size delta (size
// beyond the anchors' span), scale and rotation. Units are canvas units; the Canvas above maps them to
// screen pixels. Objects without a RectTransform between two elements are passed through.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace zv {

class Canvas;

/// The rectangle of a UI element.
class RectTransform : public ComponentT<RectTransform> {
  public:
    /// Lower-left anchor, as a fraction of the parent's rectangle.
    glm::vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor, as a fraction of the parent's rectangle.
    glm::vec2 anchorMax{0.5f, 0.5f};
    /// Point of the element that sits at the anchored position, as a fraction of its own size.
    glm::vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchors' reference point, canvas units.
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    /// Size beyond the span of the anchors, canvas units (the plain size when both anchors meet).
    glm::vec2 sizeDelta{100.0f, 100.0f};
    /// Scale about the pivot.
    glm::vec2 scale{1.0f, 1.0f};
    /// Turn about the pivot, degrees counter-clockwise.
    float rotation = 0.0f;
    /// On a direct child of a canvas: anchor to the canvas's safe area instead of its whole rectangle.
    bool insideSafeArea = false;

    /// Both anchors at one point of the parent (a fixed-size element).
    void SetPointAnchor(const glm::vec2& anchor) { anchorMin = anchorMax = anchor; }
    /// Anchors at the parent's corners with the given insets (left, bottom, right, top), canvas units.
    void SetStretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    /// A band across the parent's width, `top` below its upper edge and `height` tall whatever the parent's
    /// height (insets left and right), canvas units.
    void SetTopBand(float top, float height, float left = 0, float right = 0);
    /// Sets sizeDelta so the element has this size inside its current parent.
    void SetSize(const glm::vec2& size);

    /// Own size in canvas units (parent span × anchor span + sizeDelta).
    glm::vec2 Size() const;
    /// Own rectangle in local units, relative to the pivot.
    UiRect LocalRect() const;
    /// Position of the pivot relative to the parent's pivot (what a scene tool calls local position).
    glm::vec2 LocalPosition() const;
    /// Moves the element so its pivot is at p relative to the parent's pivot.
    void SetLocalPosition(const glm::vec2& p);

    /// Own rectangle in local units given the parent's local rectangle.
    UiRect LocalRectIn(const UiRect& parentRect) const;
    /// Local-to-parent matrix given the parent's local rectangle.
    glm::mat3 LocalToParent(const UiRect& parentRect) const;
    /// Local-to-screen matrix (pixels, origin bottom-left) through the parent chain and the canvas.
    glm::mat3 LocalToScreen() const;
    /// The four corners in screen pixels (lower-left, lower-right, upper-right, upper-left).
    void ScreenCorners(glm::vec2 out[4]) const;
    /// Bounding rectangle in screen pixels.
    UiRect ScreenRect() const;
    /// A screen point (pixels) in local units; false when the element's matrix cannot be inverted.
    bool ScreenToLocal(const glm::vec2& screen, glm::vec2& local) const;
    /// True when a screen point (pixels) lies on the element.
    bool ContainsScreenPoint(const glm::vec2& screen) const;

    /// The canvas this element draws on, or nullptr.
    Canvas* FindCanvas() const;
    /// Local rectangle and local-to-screen matrix of the nearest RectTransform or Canvas above the object
    /// (the screen when there is none). One walk up the chain.
    static void ParentSpace(const GameObject& object, UiRect& rect, glm::mat3& toScreen);
    /// This element's local rectangle and local-to-screen matrix, in one walk up the chain.
    void SelfSpace(UiRect& rect, glm::mat3& toScreen) const;
};

/// Corners of a rectangle mapped by a 2D affine matrix (same order as ScreenCorners).
void TransformRectCorners(const glm::mat3& m, const UiRect& r, glm::vec2 out[4]);
/// Bounding rectangle of a rectangle mapped by a 2D affine matrix.
UiRect TransformRectBounds(const glm::mat3& m, const UiRect& r);

}  // namespace zv
