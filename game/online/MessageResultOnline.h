#pragma once
// The result dialog of an online race: one OKAY button that banks the run (best score, the run's coins),
// closes the result and takes the player back to the menu. Main thread only.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// The result dialog component.
class MessageResultOnline : public zv::ComponentT<MessageResultOnline> {
  public:
    zv::Ref<zv::GameObject> textButOkay;  ///< the button's label
    /// Resets the main game page for the next run; empty = none.
    std::function<void()> resetGame;

    void OnEnable() override { UpdateLanguages(); }
    void VisitRefs(zv::RefVisitor& v) override { v(textButOkay); }

    /// Shows the dialog in the current language.
    void ShowMessageBox() { UpdateLanguages(); }
    /// Puts the button label in the current language.
    void UpdateLanguages();
    /// Banks the run and goes back to the menu.
    void ButtonOkayClick();
};
