#pragma once
// The pause dialog: stops time while shown; "resume" closes it and starts the resume countdown (time
// stays stopped until it ends); "home" abandons the run, keeping its coins and a new best score, and
// returns to the menu. The back key while it is shown resumes like the close button.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class PageMainGame;

/// Pause dialog.
struct MessagePauseGame : zv::ComponentT<MessagePauseGame> {
    /// The countdown dialog (carries a MessageTimeCount).
    zv::Ref<zv::GameObject> countTimeResume;
    /// Template of the countdown number.
    zv::Ref<zv::GameObject> effectCount;
    /// Share-video button.
    zv::Ref<zv::GameObject> butShareVideo;
    /// Labels.
    zv::Ref<zv::GameObject> textSetting, textGoHome, textButUpVideo;
    /// The main page whose reset "home" runs.
    zv::Ref<PageMainGame> page;

    /// Runs once the dialog is up: texts and time stopped.
    void ShowMessageBox();
    /// Resume: closes the dialog and starts the countdown (never a second one while one runs).
    void ButtonCloseClick();
    /// Quit to the menu.
    void ButtonHomeClick();
    /// Sets the texts in the current language.
    void UpdateLanguages();
    void OnEnable() override;
    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override {
        v(countTimeResume)(effectCount)(butShareVideo)(textSetting)(textGoHome)(textButUpVideo)(page);
    }

  private:
    long openedFrame_ = -1;
    bool resuming_ = false;
};
