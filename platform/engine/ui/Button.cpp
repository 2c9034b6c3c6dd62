#include "engine/ui/Button.h"

namespace zv {

void Button::Click() {
    if (!IsInteractable()) return;
    // A listener may add or remove listeners, or destroy the button: walk a copy, stop if it dies.
    Ref<Button> self(this);
    std::vector<std::function<void()>> listeners = onClick;
    for (auto& fn : listeners) {
        if (fn) fn();
        if (!self) return;
    }
}

}  // namespace zv
