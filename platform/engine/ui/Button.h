#pragma once
// A push button: a click (down and up over it, no drag between) runs its listeners in order.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace zv {

/// A push button.
class Button : public ComponentT<Button, Selectable> {
  public:
    /// Listeners run on each click, in the order added. Instantiate copies them as they are (still aimed
    /// at whatever they captured), so wire a copy's listeners after making it.
    std::vector<std::function<void()>> onClick;

    /// Adds a listener.
    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    /// Removes every listener.
    void RemoveAllListeners() { onClick.clear(); }
    /// Clicks the button as a player would (nothing when it is not interactable).
    void Click();
    void OnPointerClick(const PointerEvent&) override { Click(); }
};

}  // namespace zv
