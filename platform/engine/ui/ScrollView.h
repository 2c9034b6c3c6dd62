#pragma once
// A scroll view: a content rectangle moved by dragging inside a viewport that clips it. Movement is
// clamped so the content never leaves a gap at an edge (content smaller than the viewport sits at the top
// left); after a release the content glides on and slows down. A drag started on a button inside does
// not click it.
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHandler.h"

namespace zv {

/// A scrolling container.
class ScrollView : public ComponentT<ScrollView, UiHandler> {
  public:
    /// The moving content (usually a child of the viewport).
    Ref<RectTransform> content;
    /// The visible window (empty: the scroll view's own rectangle); it gets a RectMask when it starts.
    Ref<RectTransform> viewport;
    /// Scrolls sideways.
    bool horizontal = true;
    /// Scrolls up and down.
    bool vertical = true;
    /// The content glides on after a release.
    bool inertia = true;
    /// Fraction of the glide speed left after one second (0..1).
    float decelerationRate = 0.135f;

    /// Scroll position: 0..1 per axis (x: 0 left edge shown, y: 0 bottom edge shown).
    glm::vec2 NormalizedPosition() const;
    /// Scrolls to a position given as 0..1 per axis (clamped), stopping any glide.
    void SetNormalizedPosition(const glm::vec2& n);
    /// Glide speed, viewport units per second.
    glm::vec2 Velocity() const { return velocity_; }
    /// Stops the glide.
    void StopMovement() { velocity_ = {0.0f, 0.0f}; }
    /// True while a pointer drags the content.
    bool IsDragging() const { return dragging_; }
    /// Moves the content by an offset in viewport units, then clamps it.
    void ScrollBy(const glm::vec2& delta);
    /// Content bounds in the viewport's local units.
    UiRect ContentBounds() const;
    /// The viewport's rectangle in its local units.
    UiRect ViewRect() const;

    void Awake() override { EnsureMask(); }
    void Start() override { EnsureMask(); }
    void LateUpdate() override;
    bool TakesDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void VisitRefs(RefVisitor& v) override { v(content)(viewport); }

  private:
    RectTransform* Viewport() const;
    void EnsureMask();
    /// Offset (viewport units) that brings the content back inside the clamps.
    glm::vec2 ClampOffset() const;
    /// Moves the content by an offset in viewport units.
    void MoveContent(const glm::vec2& delta);
    glm::vec2 ScreenToViewDelta(const glm::vec2& screenDelta) const;
    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
};

}  // namespace zv
