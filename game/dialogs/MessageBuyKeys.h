#pragma once
// The missing-keys dialog: the keys the save-me needs and the keys owned; "apply" tries to pay again,
// "cancel" ends the run. It acts once per opening.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class PageMainGame;

/// Missing-keys dialog.
struct MessageBuyKeys : zv::ComponentT<MessageBuyKeys> {
    /// The main page whose need-keys text is set.
    zv::Ref<PageMainGame> page;
    /// Keys-owned label.
    zv::Ref<zv::GameObject> textTotalKeySave;
    /// The dialog waits for an answer.
    bool mesShow = false;

    /// Fills the texts (price and keys owned).
    void StartShowMessage();
    /// Tries to pay again; the run ends when it fails.
    void ButtonApply();
    /// Ends the run.
    void ButtonCancel();
    void VisitRefs(zv::RefVisitor& v) override { v(page)(textTotalKeySave); }
};
