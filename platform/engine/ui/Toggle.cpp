/*
 * Flips a stored state on a click, matches the check graphic to it and then tells the listeners.
 */
#include "engine/ui/Toggle.h"

namespace zv {

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    UpdateGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    // Guards against a listener that destroys the toggle or edits the list.
    Ref<Toggle> self(this);
    auto listeners = onValueChanged;
    for (auto& fn : listeners) {
        if (fn) fn(on);
        if (!self) return;
    }
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace zv
