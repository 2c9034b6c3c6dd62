/*
 * Banks a finished race into the saved totals when the result's button is pressed, then hides the
 * result and resets the game.
 */
#include "online/MessageResultOnline.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "locale/AllLanguages.h"

void MessageResultOnline::UpdateLanguages() {
    UiHooks::SetLocalised(textButOkay.Get(), AllLanguages::playBonusButton);
}

void MessageResultOnline::ButtonOkayClick() {
    if (!gameObject().activeSelf()) return;  // one press banks the run once
    if (Modules.CheckShowAds() && Modules.hooks.showInterstitial) Modules.hooks.showInterstitial();
    if (Modules.hooks.updateIndexRunTerrain) Modules.hooks.updateIndexRunTerrain();
    // Only a better score replaces the saved one: 80 against a best of 100 changes nothing.
    if (Modules.scorePlayer > Modules.totalScore) {
        Modules.totalScore = Modules.scorePlayer;
        Modules.SaveScore();
    }
    Modules.totalCoin += Modules.coinPlayer;
    Modules.SaveCoin();
    // Zeroed once banked, so the same coins cannot be added again.
    Modules.coinPlayer = 0;
    gameObject().SetActive(false);
    UiHooks::Show(Modules.parentResultOnline.Get(), false);
    Modules.autoTapPlay = false;
    if (resetGame) resetGame();
}
