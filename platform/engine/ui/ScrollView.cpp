/*
 * Scrolls a content rectangle behind a viewport by changing the content's anchored position.
 * Drags, glides and jumps to a normalized position go through ScrollBy, which moves the content
 * and then pulls it back inside the limits. Distances and velocity are measured in viewport units,
 * and MoveContent converts them to the units of the content's parent. While no drag is active,
 * LateUpdate either continues the glide or corrects content that has been resized or moved from
 * elsewhere.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectMask.h"

namespace zv {

namespace {
// Drops the translation, which must not act on distances and velocities.
glm::mat2 Linear(const glm::mat3& m) {
    return glm::mat2(glm::vec2(m[0]), glm::vec2(m[1]));
}
bool Invertible(const glm::mat2& m) {
    return std::abs(glm::determinant(m)) > 1e-12f;
}
}  // namespace

// Without a viewport set, the scroll view's own rectangle is the window; this is null if the
// object has none.
RectTransform* ScrollView::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// Adds a mask only where the viewport lacks one, so repeated calls do not stack them.
void ScrollView::EnsureMask() {
    RectTransform* v = Viewport();
    if (v && !v->gameObject().GetComponent<RectMask>()) v->gameObject().AddComponent<RectMask>();
}

UiRect ScrollView::ViewRect() const {
    const RectTransform* v = Viewport();
    return v ? v->LocalRect() : UiRect{};
}

UiRect ScrollView::ContentBounds() const {
    const RectTransform* v = Viewport();
    const RectTransform* c = content.Get();
    if (!v || !c) return {};
    glm::mat3 vm = v->LocalToScreen();
    if (!Invertible(Linear(vm))) return {};
    // Goes from content units to the screen and back into viewport units, so scale or rotation
    // anywhere in between is accounted for. The result can be compared directly with ViewRect.
    return TransformRectBounds(glm::inverse(vm) * c->LocalToScreen(), c->LocalRect());
}

// Gives the shift that would bring the content back within its limits, zero on an axis that is
// already fine. With a window of 0..100 and content at 10..210, a gap of 10 shows on the left and
// the result is -10. It only measures; callers apply the shift and mask the locked axes.
glm::vec2 ScrollView::ClampOffset() const {
    UiRect view = ViewRect(), bounds = ContentBounds();
    glm::vec2 offset{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        float vMin = view.Min()[axis], vMax = view.Max()[axis];
        float cMin = bounds.Min()[axis], cMax = bounds.Max()[axis];
        if (cMax - cMin <= vMax - vMin) {
            // Smaller than the window: keep it at the left (x) or the top (y).
            offset[axis] = axis == 0 ? vMin - cMin : vMax - cMax;
        } else if (cMin > vMin) {
            offset[axis] = vMin - cMin;
        } else if (cMax < vMax) {
            offset[axis] = vMax - cMax;
        }
    }
    return offset;
}

void ScrollView::MoveContent(const glm::vec2& delta) {
    RectTransform* c = content.Get();
    const RectTransform* v = Viewport();
    if (!c || !v || (delta.x == 0.0f && delta.y == 0.0f)) return;
    // Viewport units -> screen pixels -> the content's parent units (where anchoredPosition lives).
    glm::vec2 screen = Linear(v->LocalToScreen()) * delta;
    UiRect parentRect;
    glm::mat3 parentToScreen;
    RectTransform::ParentSpace(c->gameObject(), parentRect, parentToScreen);
    glm::mat2 pl = Linear(parentToScreen);
    // A parent scaled to zero has no inverse, so the content stays where it is.
    if (!Invertible(pl)) return;
    c->anchoredPosition += glm::inverse(pl) * screen;
}

void ScrollView::ScrollBy(const glm::vec2& delta) {
    glm::vec2 d{horizontal ? delta.x : 0.0f, vertical ? delta.y : 0.0f};
    MoveContent(d);
    // Measured after the move, since it reads the content's current position.
    glm::vec2 fix = ClampOffset();
    // A locked axis is left alone even when its content lies outside the window.
    if (!horizontal) fix.x = 0.0f;
    if (!vertical) fix.y = 0.0f;
    MoveContent(fix);
    // Hitting an edge stops the glide along that axis.
    if (fix.x != 0.0f) velocity_.x = 0.0f;
    if (fix.y != 0.0f) velocity_.y = 0.0f;
}

// 0 is the left or bottom end and 1 the right or top. With a window of 0..100 and content at
// -150..150, the excess is 200 and the position 150 / 200 = 0.75.
glm::vec2 ScrollView::NormalizedPosition() const {
    UiRect view = ViewRect(), bounds = ContentBounds();
    glm::vec2 n{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        float excess = bounds.Size()[axis] - view.Size()[axis];
        if (excess <= 0.0f) {
            // Content that fits reports left and top, the same resting place that ClampOffset
            // gives it.
            n[axis] = axis == 0 ? 0.0f : 1.0f;
            continue;
        }
        n[axis] = glm::clamp((view.Min()[axis] - bounds.Min()[axis]) / excess, 0.0f, 1.0f);
    }
    return n;
}

void ScrollView::SetNormalizedPosition(const glm::vec2& target) {
    UiRect view = ViewRect(), bounds = ContentBounds();
    glm::vec2 delta{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        float excess = bounds.Size()[axis] - view.Size()[axis];
        // Nothing to scroll, or a NaN or infinite target: that axis gets no movement of its own.
        if (excess <= 0.0f || !std::isfinite(target[axis])) continue;
        float n = glm::clamp(target[axis], 0.0f, 1.0f);
        // Inverts the formula of NormalizedPosition: 0.75 of an excess of 200 puts the content's
        // lower edge 150 below the window's.
        float wantMin = view.Min()[axis] - n * excess;
        delta[axis] = wantMin - bounds.Min()[axis];
    }
    // A glide still running would carry the content away from the position just set.
    velocity_ = {0.0f, 0.0f};
    ScrollBy(delta);
}

glm::vec2 ScrollView::ScreenToViewDelta(const glm::vec2& screenDelta) const {
    const RectTransform* v = Viewport();
    if (!v) return {0.0f, 0.0f};
    glm::mat2 l = Linear(v->LocalToScreen());
    if (!Invertible(l)) return {0.0f, 0.0f};
    return glm::inverse(l) * screenDelta;
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = {0.0f, 0.0f};
}

void ScrollView::OnDrag(const PointerEvent& e) {
    if (!IsInteractable()) return;
    glm::vec2 d = ScreenToViewDelta(e.delta);
    ScrollBy(d);
    if (e.unscaledDeltaTime > 0.0f) {
        glm::vec2 v = d / e.unscaledDeltaTime;
        if (!horizontal) v.x = 0.0f;
        if (!vertical) v.y = 0.0f;
        // Blends towards the newest speed to smooth out jitter: a frame of 0.02 s counts for 0.2,
        // and one of 0.1 s or longer replaces the old value entirely.
        velocity_ = glm::mix(velocity_, v, std::min(1.0f, e.unscaledDeltaTime * 10.0f));
    }
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = {0.0f, 0.0f};
}

void ScrollView::LateUpdate() {
    float dt = engine().time.unscaledDeltaTime;
    // During a drag, OnDrag does the moving and clamping.
    if (dragging_) return;
    if (inertia && dt > 0.0f && (velocity_.x != 0.0f || velocity_.y != 0.0f)) {
        // The rate is the share of speed left after one second. Raising it to dt makes the decay
        // independent of frame rate: a rate of 0.25 over 0.5 s halves the speed.
        velocity_ *= std::pow(glm::clamp(decelerationRate, 0.0f, 1.0f), dt);
        // Exponential decay never reaches zero by itself, so speeds below one unit per second end
        // the glide.
        if (glm::length(velocity_) < 1.0f) velocity_ = {0.0f, 0.0f};
        ScrollBy(velocity_ * dt);
    } else {
        // Content resized or moved by code: keep it inside the clamps.
        glm::vec2 fix = ClampOffset();
        if (!horizontal) fix.x = 0.0f;
        if (!vertical) fix.y = 0.0f;
        // The tolerance ignores rounding noise, which would otherwise nudge resting content every
        // frame.
        if (std::abs(fix.x) > 1e-4f || std::abs(fix.y) > 1e-4f) MoveContent(fix);
    }
}

}  // namespace zv
