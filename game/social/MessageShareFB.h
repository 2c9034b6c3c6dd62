#pragma once
// The share dialog of the main page (PageMainGame.shareFBBox): sharing the store link unlocks one
// character (Modules.codeHeroReward), whatever the share dialog's outcome. Main thread only.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
class Engine;
}

/// The share dialog's controller (on the dialog).
class MessageShareFB : public zv::ComponentT<MessageShareFB> {
  public:
    zv::Ref<zv::GameObject> textTitle, textNote, textButton;  ///< labels

    void VisitRefs(zv::RefVisitor& v) override;
    /// Fills the labels in the current language.
    void StartShowMessage();
    /// Opens the share-link dialog, then closes.
    void ButtonShareClick();
    /// Closes the dialog.
    void ButtonCloseClick();
    /// Builds the dialog under layer.
    static zv::GameObject* Build(zv::Engine& e, zv::GameObject* layer);
};
