/*
 * Turns pointer positions and values set from code into one stored value, and moves the fill and
 * handle anchors to match. Each path ends in Set, which clamps, stores, redraws and then, if
 * asked, tells the listeners. Pointer input goes through a 0..1 fraction first, so the minimum and
 * maximum may be given in either order.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"

namespace zv {

float Slider::Clamp(float v) const {
    // std::clamp needs its bounds in order, so reversed limits are sorted first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v);  // halves to even under the default rounding mode
    return v;
}

float Slider::NormalizedValue() const {
    float span = maxValue - minValue;
    // Equal limits would divide by zero. A negative span works: limits 10 to 0 with value 2 give
    // -8 / -10 = 0.8.
    if (std::abs(span) < 1e-12f) return 0.0f;
    return std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    // NaN would pass through the clamp and compare unequal even to itself, so it must not be
    // stored.
    if (!std::isfinite(v)) {
        ZV_WARN("ui", "slider '%s': ignored a non-finite value", gameObject().name.c_str());
        return;
    }
    float nv = Clamp(v);
    // Compared after clamping, so dragging on past an end does not notify again.
    bool changed = nv != value_;
    value_ = nv;
    UpdateVisuals();
    if (!notify || !changed) return;
    // The copied list keeps the loop valid if a listener edits onValueChanged; self ends it once
    // the slider is gone.
    Ref<Slider> self(this);
    auto listeners = onValueChanged;
    for (auto& fn : listeners) {
        if (fn) fn(nv);
        if (!self) return;
    }
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetNormalizedValue(float n) {
    Set(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f), true);
}

void Slider::SetFromPointer(const glm::vec2& screen) {
    if (!IsInteractable()) return;
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    glm::vec2 local;
    if (!rt || !rt->ScreenToLocal(screen, local)) return;
    UiRect r = rt->LocalRect();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float length = horizontal ? r.width : r.height;
    if (length <= 0.0f) return;
    float t = horizontal ? (local.x - r.x) / length : (local.y - r.y) / length;
    t = std::clamp(t, 0.0f, 1.0f);
    // The fraction was measured from the left or bottom, so reversed directions flip it: 0.25
    // becomes 0.75.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0.0f, 0.0f};
        fill->anchorMax = {1.0f, 1.0f};
        // A reversed bar grows from the far end: n = 0.3 spans 0.7 to 1.
        if (reversed)
            fill->anchorMin[axis] = 1.0f - n;
        else
            fill->anchorMax[axis] = n;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = {0.0f, 0.0f};
        handle->anchorMax = {1.0f, 1.0f};
        float at = reversed ? 1.0f - n : n;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

}  // namespace zv
