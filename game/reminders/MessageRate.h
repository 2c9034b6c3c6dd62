#pragma once
// The rating prompt: from the third launch on, until its rate button was pressed, the main page offers it
// a second after returning to the menu with nothing else open; its button opens the project page through
// the desktop opener. Main thread only.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class PageMainGame;
namespace zv {
class Engine;
}

/// The rate dialog's controller; sits on the dialog (PageMainGame.rateBox).
class MessageRate : public zv::ComponentT<MessageRate> {
  public:
    zv::Ref<zv::GameObject> textTitle, textNote, textButton;  ///< labels
    zv::Ref<PageMainGame> page;                               ///< the main page

    void VisitRefs(zv::RefVisitor& v) override;
    /// Considers the prompt after the main page was reset (the page's CheckTapNow).
    void CheckTapNow();
    /// Opens the dialog when the menu is shown with nothing else open.
    void ShowRateBox();
    /// Fills the labels in the current language.
    void StartShowMessage();
    /// Rate: opens the project page, remembers the answer, closes.
    void ButtonRateClick();
    /// Close: the prompt comes back at the next check.
    void ButtonCloseClick();
    /// Builds the dialog under layer for page.
    static zv::GameObject* Build(zv::Engine& e, zv::GameObject* layer, PageMainGame& page);
};
