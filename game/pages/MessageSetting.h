#pragma once
// The settings dialog: language (opens the list), background music, game sounds, level of effects (Low,
// Medium, High in turn), sky effects (shown only), swipe sensitivity (a slider), competitor, curved world,
// the frame-rate overlay, the privacy policy (opened in the browser; its address is a setting) and
// quitting. Every change writes all nine settings keys at once. Values out of range read as the "other"
// label; the next press brings them back in range. The back key closes it.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "pages/PageRoutines.h"

class PageMainGame;

/// Settings dialog controller, on the dialog's root.
struct MessageSetting : zv::ComponentT<MessageSetting> {
    zv::Ref<zv::GameObject> valueLanguage, valueVolumeBG, valueVolumeAT, valueReducedEffect, valueSkyEffect,
        valueCountryEnemy, valueCurvedWorld, valueShowFps;  ///< value labels
    zv::Ref<zv::GameObject> iconFlag;                       ///< flag of the current language
    zv::Ref<zv::GameObject> sliderSensitivity;              ///< the slider (0..1)
    zv::Ref<zv::GameObject> listLanguages;                  ///< the language list dialog
    zv::Ref<zv::GameObject> curvedWorld;                    ///< the world-bend object
    zv::Ref<PageMainGame> mainPage;                         ///< the main page (swipe thresholds, language)
    std::vector<LocalLabel> labels;                         ///< title labels in the current language
    std::vector<zv::Ref<zv::GameObject>> valueLabels;       ///< value labels (font of the language)

    void OnEnable() override;
    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override;
    /// Fills every label for the current language.
    void StartShowMessage();
    void ButtonLanguageClick();   ///< opens the language list
    void ButtonVolumeBGClick();   ///< music on / off (restarts the music)
    void ButtonVolumeATClick();   ///< game sounds on / off
    void ButtonReducedEffects();  ///< Low, Medium, High in turn
    void SliderSensitivity();     ///< the slider moved
    void ButtonCountryEnemy();    ///< rivals from the country or from friends
    void ButtonCurvedWorld();     ///< bent world on / off
    void ButtonShowFps();         ///< frame-rate overlay on / off
    void ButtonCloseMessage();    ///< closes the dialog
    void ButtonPrivacyPolicy();   ///< opens the privacy policy in the browser
    void ButtonQuitGame();        ///< ends the application
    /// Swipe offset (reference pixels) of a sensitivity 0..100: nearest integer to 2 × (50 − value) / 10.
    static int SensitivityOffset(int value);
    /// The next effects level after value (2 → 1 → 0 → 2; anything else → 2).
    static int NextEffectLevel(int value);

  private:
    void Saved();
};
