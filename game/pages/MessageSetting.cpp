/*
 * Drives the settings dialog from the shared Modules values: a press changes one value there, and
 * the labels are then rewritten from Modules rather than from the control that was pressed.
 * StartShowMessage does the rewriting, both when the dialog is enabled and after a change. Saved
 * joins that refresh with the write to storage; the music button and the slider run their own
 * sequence, since they must also reach the main page. References to other objects may be empty, so
 * they are tested before a component is fetched from them.
 */
#include "pages/MessageSetting.h"

#include <cmath>

#include "Settings.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/util/Log.h"
#include "engine/util/Numbers.h"
#include "hero/HeroInput.h"
#include "locale/AllLanguages.h"
#include "pages/MessageListLanguage.h"

void MessageSetting::VisitRefs(zv::RefVisitor& v) {
    v(valueLanguage)(valueVolumeBG)(valueVolumeAT)(valueReducedEffect)(valueSkyEffect)(valueCountryEnemy);
    v(valueCurvedWorld)(valueShowFps)(
        iconFlag)(sliderSensitivity)(listLanguages)(curvedWorld)(mainPage)(valueLabels);
    for (LocalLabel& l : labels) v(l.label);
}

int MessageSetting::SensitivityOffset(int value) {
    // The middle of the scale gives no offset and higher sensitivity gives a smaller one: 50 gives
    // 0, 0 gives 10, 100 gives -10, and 37 gives 2.6, rounded to 3.
    return static_cast<int>(std::nearbyint(2.0f * static_cast<float>(50 - value) / 10.0f));
}

int MessageSetting::NextEffectLevel(int value) {
    if (value == 2) return 1;
    if (value == 1) return 0;
    return 2;
}

void MessageSetting::OnEnable() {
    StartShowMessage();
}

void MessageSetting::StartShowMessage() {
    const int lang = Modules.indexLanguage;
    // An index outside the language table falls back to language 0, because l indexes the flag,
    // short name and label tables below.
    const int l = lang >= 0 && lang < AllLanguages::countLanguage ? lang : 0;
    UiHooks::SetSprite(iconFlag.Get(), AllLanguages::listIconLang[static_cast<size_t>(l)]);
    PageRoutines::ApplyLanguage(labels);
    for (const auto& v : valueLabels) UiHooks::SetLanguageFont(v.Get());
    // Only 1 reads as on; 0 and any stray value read as off, which matches the toggles, where
    // anything but 1 turns into 1.
    auto onOff = [l](int v) { return (v == 1 ? AllLanguages::menuOn : AllLanguages::menuOff)[l]; };
    UiHooks::SetText(valueLanguage.Get(), AllLanguages::listLangShort[static_cast<size_t>(l)]);
    UiHooks::SetText(valueVolumeBG.Get(), onOff(Modules.volumeBackground));
    UiHooks::SetText(valueVolumeAT.Get(), onOff(Modules.volumeAction));
    const int e = Modules.reducedEffect;
    UiHooks::SetText(valueReducedEffect.Get(), (e == 2   ? AllLanguages::menuLow
                                                : e == 1 ? AllLanguages::menuMedium
                                                         : AllLanguages::menuHigh)[l]);
    UiHooks::SetText(valueSkyEffect.Get(), onOff(Modules.skyEffect));
    UiHooks::SetText(valueCountryEnemy.Get(),
                     (Modules.countryEnemy == 1 ? AllLanguages::menuCountry : AllLanguages::menuFriend)[l]);
    UiHooks::SetText(valueCurvedWorld.Get(), onOff(Modules.curvedWorld));
    UiHooks::SetText(valueShowFps.Get(), onOff(Modules.showFps));
    // The stored 0 to 100 becomes the slider's 0 to 1, so 37 is shown as 0.37. Setting it without
    // notification keeps a mere refresh from being handled as a move of the slider.
    if (auto* s = sliderSensitivity.Get() ? sliderSensitivity->GetComponent<zv::Slider>() : nullptr)
        s->SetValueWithoutNotify(static_cast<float>(Modules.valueSensitivity) / 100.0f);
}

void MessageSetting::Saved() {
    StartShowMessage();
    Modules.SaveSettingValue();
}

void MessageSetting::ButtonLanguageClick() {
    DialogRoutines::PlayButtonSound();
    UiHooks::Open(listLanguages.Get());
    // The dialog is opened first and its rows are then built by its own controller; without that
    // component the list just opens.
    if (auto* list = listLanguages.Get() ? listLanguages->GetComponent<MessageListLanguage>() : nullptr)
        list->StartShowMessage();
}

void MessageSetting::ButtonVolumeBGClick() {
    Modules.volumeBackground = Modules.volumeBackground == 1 ? 0 : 1;
    // Only the labels are refreshed here, not Saved, because the music is restarted before the
    // settings are written.
    StartShowMessage();
    // The music starts again from its beginning at the new volume (silent when off).
    if (PageMainGame* page = mainPage.Get())
        Modules.PlayAudioClipLoop(Modules.audioBackgrond, &page->gameObject());
    Modules.SaveSettingValue();
    DialogRoutines::PlayButtonSound();
}

void MessageSetting::ButtonVolumeATClick() {
    Modules.volumeAction = Modules.volumeAction == 1 ? 0 : 1;
    Saved();
    DialogRoutines::PlayButtonSound();  // after the change: switching sounds off is silent
}

void MessageSetting::ButtonReducedEffects() {
    // The new level is stored before the refresh, so the label shows the level just chosen: from 2
    // the first press gives 1, the next 0, the third 2 again.
    Modules.reducedEffect = NextEffectLevel(Modules.reducedEffect);
    Saved();
    DialogRoutines::PlayButtonSound();
}

void MessageSetting::SliderSensitivity() {
    auto* s = sliderSensitivity.Get() ? sliderSensitivity->GetComponent<zv::Slider>() : nullptr;
    if (!s) return;
    // A position of 0.374 is stored as 37. The new value goes straight to the hero's input, so
    // swipes follow it without a restart, and no label needs a refresh.
    Modules.valueSensitivity = zv::RoundToEven(s->Value() * 100.0f);
    if (PageMainGame* page = mainPage.Get())
        if (auto* input = page->gameObject().GetComponent<HeroInput>())
            input->UpdateValueSensitivity(Modules.valueSensitivity);
    Modules.SaveSettingValue();
}

void MessageSetting::ButtonCountryEnemy() {
    // Only 0 turns into 1; any other value, a stray one included, turns into 0.
    Modules.countryEnemy = Modules.countryEnemy == 0 ? 1 : 0;
    Saved();
    DialogRoutines::PlayButtonSound();
}

void MessageSetting::ButtonCurvedWorld() {
    Modules.curvedWorld = Modules.curvedWorld == 1 ? 0 : 1;
    // Found by name on first use and then kept in the reference; the search is repeated only while
    // the reference is empty.
    if (!curvedWorld.Get()) curvedWorld = engine().Find("CurvedWorld");
    UiHooks::Show(curvedWorld.Get(), Modules.curvedWorld == 1);
    Saved();
    DialogRoutines::PlayButtonSound();
}

void MessageSetting::ButtonShowFps() {
    Modules.showFps = Modules.showFps == 1 ? 0 : 1;  // the overlay follows on its next frame
    Saved();
    DialogRoutines::PlayButtonSound();
}

void MessageSetting::ButtonCloseMessage() {
    DialogRoutines::PlayButtonSound();
    UiHooks::Close(&gameObject());
}

void MessageSetting::ButtonPrivacyPolicy() {
    DialogRoutines::PlayButtonSound();
    // "privacy.address" in the settings, else the built-in address.
    const std::string address =
        Modules.settings ? Modules.settings->GetString("privacy.address", Modules.linkPrivacyPolicy)
                         : Modules.linkPrivacyPolicy;
    // With an empty address the press ends in a warning and the device is not called.
    if (address.empty()) return ZV_WARN("settings", "no privacy policy address is set");
    if (Modules.device) Modules.device->OpenAddress(address);
}

void MessageSetting::ButtonQuitGame() {
    DialogRoutines::PlayButtonSound();
    if (Modules.device) Modules.device->Quit();
}

// The back key takes the same path as the close button, sound included.
void MessageSetting::Update() {
    if (PageRoutines::BackPressed(engine())) ButtonCloseMessage();
}
