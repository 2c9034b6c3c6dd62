#pragma once
// An on/off switch: a click flips it and tells the listeners; its check graphic shows while it is on.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace zv {

/// An on/off control.
class Toggle : public ComponentT<Toggle, Selectable> {
  public:
    /// Shown (enabled) while on, hidden while off; may be empty.
    Ref<Graphic> graphic;
    /// Listeners told the new state after a change made by the player or SetIsOn.
    std::vector<std::function<void(bool)>> onValueChanged;

    /// The state.
    bool IsOn() const { return isOn_; }
    /// Changes the state and tells the listeners when it changed.
    void SetIsOn(bool on);
    /// Changes the state without telling anyone (code filling a dialog).
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEvent&) override;
    void Awake() override { UpdateGraphic(); }
    void Start() override { UpdateGraphic(); }
    void VisitRefs(RefVisitor& v) override {
        Selectable::VisitRefs(v);
        v(graphic);
    }

  private:
    void UpdateGraphic();
    bool isOn_ = false;
};

}  // namespace zv
