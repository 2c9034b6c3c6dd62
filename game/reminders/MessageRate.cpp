/*
 * Offers a rating dialog and records that its rate button was used. CheckTapNow tests the launch
 * count and the stored answer, then starts a one-second timer; ShowRateBox checks the screen again
 * when it fires, fills the labels and opens the box. Both buttons close it, but the rate button
 * also sets and saves Modules.clickRate, which stops later offers. Build creates the dialog and
 * connects its buttons to the controller.
 */
#include "reminders/MessageRate.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "scene/UiKit.h"

void MessageRate::VisitRefs(zv::RefVisitor& v) {
    v(textTitle)(textNote)(textButton)(page);
}

void MessageRate::CheckTapNow() {
    if (Modules.autoTapPlay) return;
    // Launches one and two never prompt, nor does a non-zero clickRate.
    if (Modules.totalUseGame >= 3 && Modules.clickRate == 0)
        Invoke("ShowRateBox", 1.0f, [this] { ShowRateBox(); });
}

void MessageRate::ShowRateBox() {
    PageMainGame* p = page.Get();
    // A second has passed since CheckTapNow, so the player may have left the menu or opened a
    // message; in that case this offer is dropped without a retry.
    if (!p || Modules.statusGame != StatusGame::menu) return;
    if (!UiHooks::Shown(p->containMainGame.Get()) || !UiHooks::Shown(p->containUIMenu.Get())) return;
    if (!p->CheckNoMessageShow()) return;
    DialogRoutines::PlayButtonSound();
    // Labels are filled before the box opens, so a language change since the last showing is
    // picked up.
    StartShowMessage();
    UiHooks::Open(&gameObject());
}

void MessageRate::StartShowMessage() {
    UiHooks::SetLocalised(textTitle.Get(), AllLanguages::menuRate);
    UiHooks::SetLocalised(textNote.Get(), AllLanguages::menuNoteRate, true);
    UiHooks::SetLocalised(textButton.Get(), AllLanguages::menuButtonRate);
}

void MessageRate::ButtonRateClick() {
    const std::string address = Modules.linkChange + Modules.linkStoreGame;
    if (!Modules.device || !Modules.device->OpenAddress(address))
        ZV_WARN("MessageRate", "the project page could not be opened (setting links.change)");
    // Set whichever way the opening went; CheckTapNow looks for 0, so saving this value ends the
    // offers in later launches too.
    Modules.clickRate = 1;
    Modules.SaveRateGame();
    UiHooks::Close(&gameObject());
}

void MessageRate::ButtonCloseClick() {
    UiHooks::Close(&gameObject());
    DialogRoutines::PlayButtonSound();
}

zv::GameObject* MessageRate::Build(zv::Engine& e, zv::GameObject* layer, PageMainGame& owner) {
    const glm::vec2 bottom{0.5f, 0.0f}, centre{0.5f, 0.5f}, topRight{1.0f, 1.0f};
    zv::GameObject* box = UiKit::Dialog(e, layer, "RateBox", {400, 360}, " ");
    auto* rate = box->AddComponent<MessageRate>();
    rate->page = &owner;
    // The button callbacks hold this Ref and test it on use, so a press after the controller is
    // gone does nothing.
    zv::Ref<MessageRate> ref = rate;
    // Window and its TextTitle are found by name and used without a null test, so UiKit::Dialog
    // has to provide both under these names.
    zv::GameObject* w = box->FindChild("Window");
    rate->textTitle = w->FindChild("TextTitle");
    UiKit::Icon(e, w, "IconStars", centre, {0, 40}, {96, 96}, "star", Palette::gold);
    rate->textNote = &UiKit::Text(e, w, "TextNote", centre, {0, -40}, {340, 60}, "", 24,
                                  zv::TextAlign::MiddleCenter, Palette::textSoft, false)
                          ->gameObject();
    zv::GameObject* button = UiKit::Button(
        e, w, "ButtonRate", bottom, {0, 28}, {240, 72}, Palette::accent, " ", "TextButton",
        [ref] {
            if (auto* r = ref.Get()) r->ButtonRateClick();
        },
        "", 30);
    rate->textButton = button->FindChild("TextButton");
    UiKit::Button(
        e, w, "ButtonClose", topRight, {-10, -10}, {52, 52}, Palette::danger, "", "",
        [ref] {
            if (auto* r = ref.Get()) r->ButtonCloseClick();
        },
        "close");
    return box;
}
