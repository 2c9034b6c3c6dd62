/*
 * Turns anchors, pivot, size and offset into a local rectangle and a local-to-screen matrix.
 * SelfSpace and ParentSpace call each other up the hierarchy until a canvas, or the bare screen,
 * ends the walk; each level then multiplies its own matrix onto its parent's. Nothing is cached,
 * so a query reflects the fields as they are now and costs a walk. Local rectangles have their
 * origin at the pivot, which is why rotation and scale need no extra offset.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace zv {

namespace {
// glm matrices are indexed by column, so the offset goes into the third one.
glm::mat3 Translate(const glm::vec2& t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}
// Scales first, then turns. With 90 degrees and a scale of (2, 1), the local point (1, 0) lands at
// (0, 2).
glm::mat3 RotateScale(float degrees, const glm::vec2& s) {
    float r = glm::radians(degrees);
    float c = std::cos(r), sn = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * s.x, sn * s.x, 0.0f);
    m[1] = glm::vec3(-sn * s.y, c * s.y, 0.0f);
    return m;
}
glm::vec2 Apply(const glm::mat3& m, const glm::vec2& p) {
    return glm::vec2(m * glm::vec3(p, 1.0f));
}
}  // namespace

void TransformRectCorners(const glm::mat3& m, const UiRect& r, glm::vec2 out[4]) {
    out[0] = Apply(m, {r.x, r.y});
    out[1] = Apply(m, {r.xMax(), r.y});
    out[2] = Apply(m, {r.xMax(), r.yMax()});
    out[3] = Apply(m, {r.x, r.yMax()});
}

// An affine map keeps edges straight, so the extremes always lie at corners and four points are
// enough.
UiRect TransformRectBounds(const glm::mat3& m, const UiRect& r) {
    glm::vec2 c[4];
    TransformRectCorners(m, r, c);
    glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return UiRect::FromCorners(lo, hi);
}

void RectTransform::ParentSpace(const GameObject& object, UiRect& rect, glm::mat3& toScreen) {
    for (const GameObject* p = object.Parent(); p; p = p->Parent()) {
        // The canvas is tested before the RectTransform, so an object carrying both acts as the
        // root and its own anchors are ignored.
        if (const Canvas* canvas = p->GetComponent<Canvas>()) {
            // The flag is read from the object asked about, and only when the walk meets a canvas
            // before another RectTransform; deeper elements inherit the safe area through their
            // parents.
            const RectTransform* self = object.GetComponent<RectTransform>();
            rect = self && self->insideSafeArea ? canvas->SafeRect() : canvas->LocalRect();
            toScreen = canvas->LocalToScreen();
            return;
        }
        if (const RectTransform* rt = p->GetComponent<RectTransform>()) {
            rt->SelfSpace(rect, toScreen);
            return;
        }
    }
    // Without a canvas, one unit is one pixel and the rectangle is the whole screen.
    const Input& in = object.engine().input;
    rect = {0.0f, 0.0f, static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
    toScreen = glm::mat3(1.0f);
}

void RectTransform::SelfSpace(UiRect& rect, glm::mat3& toScreen) const {
    UiRect parentRect;
    glm::mat3 parentToScreen;
    ParentSpace(gameObject(), parentRect, parentToScreen);
    rect = LocalRectIn(parentRect);
    toScreen = parentToScreen * LocalToParent(parentRect);
}

// In a parent 400 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 380; a pivot of
// 0.5 then puts the left edge at -190.
UiRect RectTransform::LocalRectIn(const UiRect& parentRect) const {
    glm::vec2 size = parentRect.Size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

static UiRect ParentRectOf(const RectTransform& rt) {
    UiRect rect;
    glm::mat3 unused;
    RectTransform::ParentSpace(rt.gameObject(), rect, unused);
    return rect;
}

glm::vec2 RectTransform::Size() const {
    UiRect parent = ParentRectOf(*this);
    return parent.Size() * (anchorMax - anchorMin) + sizeDelta;
}

UiRect RectTransform::LocalRect() const {
    return LocalRectIn(ParentRectOf(*this));
}

// Keeps the current pivot, so set that first: the offset computed here depends on it. With insets
// of 10 left and 30 right and a pivot of 0.5, sizeDelta.x is -40 and the offset -10; in a parent
// 400 wide the element spans 10 to 370.
void RectTransform::SetStretch(float left, float bottom, float right, float top) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {-(left + right), -(bottom + top)};
    // The pivot sits between the insets: offset it by the difference of the insets it weighs.
    anchoredPosition = {left * (1.0f - pivot.x) - right * pivot.x, bottom * (1.0f - pivot.y) - top * pivot.y};
}

void RectTransform::SetTopBand(float top, float height, float left, float right) {
    anchorMin = {0.0f, 1.0f};
    anchorMax = {1.0f, 1.0f};
    // With the pivot on the upper edge, a change of height grows the band downwards and leaves its
    // top in place.
    pivot = {0.5f, 1.0f};
    sizeDelta = {-(left + right), height};
    anchoredPosition = {(left - right) * 0.5f, -top};
}

// Solves the formula of Size for sizeDelta. When the anchors are apart, the size still follows
// later changes of the parent.
void RectTransform::SetSize(const glm::vec2& size) {
    UiRect parent = ParentRectOf(*this);
    sizeDelta = size - parent.Size() * (anchorMax - anchorMin);
}

glm::mat3 RectTransform::LocalToParent(const UiRect& parentRect) const {
    glm::vec2 anchorLo = parentRect.Min() + parentRect.Size() * anchorMin;
    glm::vec2 anchorHi = parentRect.Min() + parentRect.Size() * anchorMax;
    // The pivot fraction also picks the reference point between the anchors, so an element with
    // zero offset and zero sizeDelta fills the anchors' span exactly.
    glm::vec2 pivotPos = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
    return Translate(pivotPos) * RotateScale(rotation, scale);
}

glm::vec2 RectTransform::LocalPosition() const {
    UiRect parent = ParentRectOf(*this);
    return glm::vec2(LocalToParent(parent)[2]);
}

// The offset enters the pivot position with weight one, so adding the difference reaches p
// whatever the anchors are.
void RectTransform::SetLocalPosition(const glm::vec2& p) {
    anchoredPosition += p - LocalPosition();
}

glm::mat3 RectTransform::LocalToScreen() const {
    UiRect rect;
    glm::mat3 m;
    SelfSpace(rect, m);
    return m;
}

void RectTransform::ScreenCorners(glm::vec2 out[4]) const {
    UiRect rect;
    glm::mat3 m;
    SelfSpace(rect, m);
    TransformRectCorners(m, rect, out);
}

UiRect RectTransform::ScreenRect() const {
    UiRect rect;
    glm::mat3 m;
    SelfSpace(rect, m);
    return TransformRectBounds(m, rect);
}

bool RectTransform::ScreenToLocal(const glm::vec2& screen, glm::vec2& local) const {
    glm::mat3 m = LocalToScreen();
    float det = glm::determinant(m);
    // A zero scale here or in a parent flattens the matrix; local is then left untouched.
    if (std::abs(det) < 1e-12f) return false;
    local = Apply(glm::inverse(m), screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen) const {
    UiRect rect;
    glm::mat3 m;
    SelfSpace(rect, m);
    // A flattened element covers no area, so it contains no point.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    return rect.Contains(glm::vec2(glm::inverse(m) * glm::vec3(screen, 1.0f)));
}

Canvas* RectTransform::FindCanvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

}  // namespace zv
