/*
 * Freezes the game while the pause dialog is up and offers two ways out. Enabling the dialog sets
 * the time scale to 0. Resuming hands the duty of restoring it to MessageTimeCount, while going
 * home restores it directly, banks the run's results and resets the main page. The resuming_ flag
 * keeps both buttons from acting once a resume has begun, until the dialog is enabled again.
 */
#include "dialogs/MessagePauseGame.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "dialogs/MessageTimeCount.h"
#include "engine/core/Engine.h"
#include "locale/AllLanguages.h"
#include "video/RunVideo.h"

void MessagePauseGame::OnEnable() {
    // Remembered so that Update can ignore the key press of this same frame.
    openedFrame_ = engine().time.frameCount;
    resuming_ = false;
    ShowMessageBox();
}

void MessagePauseGame::ShowMessageBox() {
    Modules.SetStatusButShareVideo(butShareVideo.Get());
    UpdateLanguages();
    engine().time.timeScale = 0.0f;
}

void MessagePauseGame::UpdateLanguages() {
    UiHooks::SetLocalised(textSetting.Get(), AllLanguages::playSetting);
    UiHooks::SetLocalised(textGoHome.Get(), AllLanguages::playGoHome);
    UiHooks::SetLocalised(textButUpVideo.Get(), AllLanguages::menuUpVideo);
}

void MessagePauseGame::Update() {
    // The key that opened the dialog this frame must not close it again.
    if (engine().time.frameCount == openedFrame_) return;
    // The share panel opened from here is on top: the key is its own.
    if (RunVideo* video = RunVideo::Instance(); video && UiHooks::Shown(video->panelShare.Get())) return;
    if (engine().input.GetKeyDown(zv::Key::Back) || engine().input.GetKeyDown(zv::Key::Escape) ||
        engine().input.GetKeyDown(zv::Key::Backspace))
        ButtonCloseClick();
}

void MessagePauseGame::ButtonCloseClick() {
    MessageTimeCount* count =
        countTimeResume.Get() ? countTimeResume->GetComponent<MessageTimeCount>() : nullptr;
    // A leftover number on a hidden countdown does not block resuming; only a count that is
    // actually on screen does.
    if (resuming_ || (count && count->Counting() && countTimeResume->activeInHierarchy())) return;
    resuming_ = true;
    UiHooks::Close(&gameObject());
    if (count) {
        // Activation comes before StartCount, because without a template StartCount finishes at
        // once and hides the dialog again.
        countTimeResume->SetActive(true);
        // StartCount copies this template, so it must be set first.
        count->effectTimeShow = effectCount;
        count->StartCount();
    } else {
        // With no countdown to restart time, it is restored here; otherwise the game would stay
        // frozen.
        engine().time.timeScale = 1.0f;
    }
    DialogRoutines::PlayButtonSound();
}

void MessagePauseGame::ButtonHomeClick() {
    if (resuming_) return;
    // Leaving the run counts towards the advert pace like a game over.
    if (Modules.CheckShowAds() && Modules.hooks.showInterstitial) Modules.hooks.showInterstitial();
    // This way out has no countdown, so time is restored directly.
    engine().time.timeScale = 1.0f;
    if (Modules.hooks.updateIndexRunTerrain) Modules.hooks.updateIndexRunTerrain();
    if (Modules.scorePlayer > Modules.totalScore) {
        Modules.totalScore = Modules.scorePlayer;
        Modules.SaveScore();
    }
    Modules.totalCoin += Modules.coinPlayer;
    // Cleared once added to the total, so the same coins cannot be banked twice.
    Modules.coinPlayer = 0;
    Modules.SaveCoin();
    gameObject().SetActive(false);
    Modules.autoTapPlay = false;
    if (PageMainGame* p = page.Get()) p->ResetGame();
    DialogRoutines::PlayButtonSound();
}
