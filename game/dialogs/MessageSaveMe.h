#pragma once
// The save-me offer after a crash: the price (2 to the power of save-mes used) and the keys owned, and a
// dial that empties over timeCooldown seconds of play time counted in fixed steps. Paying revives the
// hero; too few keys open the missing-keys dialog; expiry or a tap outside end the run. The offer acts
// only while it is live: a second tap, or a tap outside after paying, does nothing.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Save-me dialog.
struct MessageSaveMe : zv::ComponentT<MessageSaveMe> {
    /// Dial image whose fill shows the time left.
    zv::Ref<zv::GameObject> iconCooldown;
    /// Price label.
    zv::Ref<zv::GameObject> textKey;
    /// Keys-owned label.
    zv::Ref<zv::GameObject> totalTextKey;
    /// Seconds the offer lasts.
    int timeCooldown = 3;
    /// The countdown runs (the offer is live).
    bool mesShow = false;
    /// Duration and elapsed time, fixed steps.
    int totalTime = 0, tunTime = 0;
    /// Share-video button and labels.
    zv::Ref<zv::GameObject> butShareVideo, textSaveMe, textButUpVideo;
    /// The missing-keys dialog (carries a MessageBuyKeys).
    zv::Ref<zv::GameObject> mesNotEnoughKey;

    /// Opens the offer (the dialog is shown by the caller).
    void StartShowMessage();
    /// Pays and revives, or opens the missing-keys dialog.
    void ButtonSaveMeClick();
    /// Declines: the run ends and the dialog hides at once.
    void PanelOutsideClick();
    void FixedUpdate() override;
    void VisitRefs(zv::RefVisitor& v) override {
        v(iconCooldown)(textKey)(totalTextKey)(butShareVideo)(textSaveMe)(textButUpVideo)(mesNotEnoughKey);
    }
};
