/*
 * Answers a failed save-me payment: the price and keys are shown, then one answer is accepted,
 * with mesShow as the latch. StartShowMessage must run on each opening, or both buttons stay dead.
 */
#include "dialogs/MessageBuyKeys.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"

void MessageBuyKeys::StartShowMessage() {
    const int64_t cost = Modules.SaveMeCost();
    if (PageMainGame* p = page.Get()) p->UpdateNeedKeys(cost);
    UiHooks::SetText(textTotalKeySave.Get(), std::to_string(Modules.totalKey));
    mesShow = true;
}

void MessageBuyKeys::ButtonApply() {
    if (!mesShow) return;
    mesShow = false;
    gameObject().SetActive(false);
    // HandleReborn returning false means no revival took place, so the run must end here.
    if (!Modules.HandleReborn()) {
        DialogRoutines::EndRunFromDialog();
        DialogRoutines::PlayButtonSound();
    }
}

void MessageBuyKeys::ButtonCancel() {
    if (!mesShow) return;
    mesShow = false;
    gameObject().SetActive(false);
    DialogRoutines::EndRunFromDialog();
    DialogRoutines::PlayButtonSound();
}
