#pragma once
// The invitation dialog of the main page (PageMainGame.inviteFBBox): its note tells the coins per friend;
// its button opens the network's invite dialog, whose answer pays k × coinBonusInvite for the k friends
// who accepted, at most what is left of today's coinMaxInvite. Main thread only.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
class Engine;
struct SocialResult;
}  // namespace zv

/// The invitation dialog's controller (on the dialog).
class MessageInviteFB : public zv::ComponentT<MessageInviteFB> {
  public:
    zv::Ref<zv::GameObject> textTitle, textNote, textButton;  ///< labels

    void VisitRefs(zv::RefVisitor& v) override;
    /// Fills the labels in the current language.
    void StartShowMessage();
    /// Sends the invitation through the network's dialog (logs in first when nobody is), then closes.
    void ButtonInviteClick();
    /// Closes the dialog.
    void ButtonCloseClick();
    /// The invitation's answer: pays for the recipients in its "to" (comma separated ids).
    static void RewardInviteFB(const zv::SocialResult& result);
    /// Builds the dialog under layer.
    static zv::GameObject* Build(zv::Engine& e, zv::GameObject* layer);
};
