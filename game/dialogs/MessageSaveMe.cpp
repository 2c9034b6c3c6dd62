/*
 * Runs the timed revival offer. StartShowMessage fills the texts and arms the countdown,
 * FixedUpdate drains the dial, and the first of payment, outside tap or expiry clears mesShow so
 * that the others do nothing. A failed payment passes the decision to MessageBuyKeys, which then
 * ends the run or revives the hero.
 */
#include "dialogs/MessageSaveMe.h"

#include <algorithm>
#include <cmath>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "dialogs/MessageBuyKeys.h"
#include "engine/util/Numbers.h"
#include "locale/AllLanguages.h"

void MessageSaveMe::StartShowMessage() {
    Modules.SetStatusButShareVideo(butShareVideo.Get());
    UiHooks::SetLocalised(textSaveMe.Get(), AllLanguages::playSaveMe);
    UiHooks::SetLocalised(textButUpVideo.Get(), AllLanguages::menuUpVideo);
    UiHooks::SetText(totalTextKey.Get(), std::to_string(Modules.totalKey));
    // The price doubles with each use: timeSaveMe 0 shows 1, and 3 shows 8.
    UiHooks::SetText(textKey.Get(), zv::FormatFloat(std::pow(2.0f, static_cast<float>(Modules.timeSaveMe))));
    UiHooks::SetFill(iconCooldown.Get(), 1.0f);
    totalTime = Modules.SecondsToTimePerFrame(timeCooldown);
    tunTime = 0;
    mesShow = true;
}

void MessageSaveMe::FixedUpdate() {
    if (!mesShow) return;
    // Tested before counting, so the empty dial stays for one more step: with totalTime 150, the
    // 150th step empties it and the 151st ends the run.
    if (tunTime >= totalTime) {
        mesShow = false;
        gameObject().SetActive(false);
        DialogRoutines::EndRunFromDialog();
        return;
    }
    tunTime += 1;
    // With totalTime 150 and tunTime 75 the dial is half full; a zero duration gives 0 instead of
    // a division by zero.
    const float left =
        totalTime > 0 ? 1.0f - static_cast<float>(tunTime) / static_cast<float>(totalTime) : 0.0f;
    UiHooks::SetFill(iconCooldown.Get(), std::clamp(left, 0.0f, 1.0f));
}

void MessageSaveMe::ButtonSaveMeClick() {
    // Also refuses a tap that falls between the emptying of the dial and the step that ends the
    // run.
    if (!mesShow || tunTime >= totalTime) return;
    mesShow = false;
    tunTime = 0;
    DialogRoutines::PlayButtonSound();
    if (!Modules.HandleReborn()) {
        // The dialog's own reference wins; the shared one in Modules is the fallback.
        zv::GameObject* dialog =
            mesNotEnoughKey.Get() ? mesNotEnoughKey.Get() : Modules.mesNotEnoughKey.Get();
        UiHooks::Open(dialog);
        if (auto* buy = dialog ? dialog->GetComponent<MessageBuyKeys>() : nullptr)
            buy->StartShowMessage();
        else
            DialogRoutines::EndRunFromDialog();  // no way to pay: the run must still end
    }
    UiHooks::Close(&gameObject());
}

void MessageSaveMe::PanelOutsideClick() {
    if (!mesShow) return;
    mesShow = false;
    gameObject().SetActive(false);
    DialogRoutines::EndRunFromDialog();
}
