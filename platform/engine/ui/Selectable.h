#pragma once
// Base of the controls (button, toggle, slider, text input): an interactable switch, a pressed state and
// the tint the renderer multiplies into the control's graphic in each state.
#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiHandler.h"

namespace zv {

/// A control.
class Selectable : public UiHandler {
  public:
    /// The control reacts to the player (off: it still hides pointers from what lies below).
    bool interactable = true;
    /// Graphic tinted by the state (empty: the first graphic on the control's object).
    Ref<Graphic> targetGraphic;
    /// Tint while idle.
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Tint while held down.
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    /// Tint while not interactable.
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// True while a pointer that went down on the control is held (and no drag took it).
    bool IsPressed() const { return pressed_; }
    /// Sets the pressed state (UiSystem does this).
    void SetPressed(bool pressed) { pressed_ = pressed; }
    /// The tint for the current state.
    glm::vec4 CurrentTint() const;
    /// The tint given whether the canvas groups above let controls react (saves walking up for each one).
    glm::vec4 TintFor(bool groupsAllow) const;
    /// The graphic the tint applies to (targetGraphic or the first graphic on the object).
    Graphic* TintedGraphic() const;
    bool IsInteractable() const override;
    void OnDisable() override { pressed_ = false; }
    void VisitRefs(RefVisitor& v) override { v(targetGraphic); }

  private:
    bool pressed_ = false;
};

}  // namespace zv
