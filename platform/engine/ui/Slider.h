#pragma once
// A slider: a value between a minimum and a maximum, set by dragging along the control. A change made by
// the player (or SetValue) tells the listeners; SetValueWithoutNotify is for code filling a dialog.
#include <functional>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace zv {

/// Which way the value grows along the control.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value control.
class Slider : public ComponentT<Slider, Selectable> {
  public:
    /// Lowest value.
    float minValue = 0.0f;
    /// Highest value.
    float maxValue = 1.0f;
    /// Values snap to whole numbers.
    bool wholeNumbers = false;
    /// Direction of growth.
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Bar stretched from the start to the value (its anchors are set); may be empty.
    Ref<RectTransform> fillRect;
    /// Knob placed at the value (its anchors are set); may be empty.
    Ref<RectTransform> handleRect;
    /// Listeners told the new value after a change by the player or SetValue.
    std::vector<std::function<void(float)>> onValueChanged;

    /// The value.
    float Value() const { return value_; }
    /// The value as 0..1 between min and max.
    float NormalizedValue() const;
    /// Sets the value (clamped, snapped) and tells the listeners when it changed.
    void SetValue(float v);
    /// Sets the value (clamped, snapped) without telling anyone.
    void SetValueWithoutNotify(float v);
    /// Sets the value from 0..1 and tells the listeners when it changed.
    void SetNormalizedValue(float n);

    void Awake() override { UpdateVisuals(); }
    void Start() override { UpdateVisuals(); }
    bool TakesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override { SetFromPointer(e.position); }
    void OnPointerMove(const PointerEvent& e) override { SetFromPointer(e.position); }
    void OnDrag(const PointerEvent& e) override { SetFromPointer(e.position); }
    void VisitRefs(RefVisitor& v) override {
        Selectable::VisitRefs(v);
        v(fillRect)(handleRect);
    }

  private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(const glm::vec2& screen);
    void UpdateVisuals();
    float value_ = 0.0f;
};

}  // namespace zv
