/*
 * Builds the object tree of one goal dialog and hands its parts to a GoalDialog component, which
 * later fills the empty texts and switches the parts. The component sits on a holder under
 * controllers, while the visible box goes under layer, so hiding the box doesn't touch the holder.
 * Only the box is returned; the component is reached through GoalDialog::Of.
 */
#include "missions/GoalDialogBuilder.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "missions/GoalDialog.h"
#include "scene/UiKit.h"

namespace {

constexpr glm::vec2 kC{0.5f, 0.5f}, kT{0.5f, 1.0f}, kB{0.5f, 0.0f}, kL{0.0f, 0.5f}, kTR{1.0f, 1.0f};

}  // namespace

zv::GameObject* GoalDialogBuilder::Build(zv::Engine& e, zv::GameObject* layer, zv::GameObject* controllers,
                                         GoalKind kind) {
    const bool mission = kind == GoalKind::mission;
    zv::GameObject* holder =
        e.CreateObject(mission ? "MissionsController" : "ChallengeController", controllers);
    auto* dialog = holder->AddComponent<GoalDialog>();
    dialog->kind = kind;
    GoalDialog::Of(kind) = dialog;
    // The click handlers outlive this call, so they copy the reference and look the dialog up at
    // each click, doing nothing once it is gone.
    zv::Ref<GoalDialog> ref = dialog;
    auto call = [ref](void (GoalDialog::*fn)()) {
        return [ref, fn] {
            if (GoalDialog* d = ref.Get()) (d->*fn)();
        };
    };

    zv::GameObject* box = UiKit::Dialog(e, layer, mission ? "MissionsBox" : "ChallengeBox", {420, 500}, " ");
    // Window and its TextTitle child come from UiKit::Dialog and must keep these names.
    zv::GameObject* w = box->FindChild("Window");
    dialog->messageBox = box;
    dialog->textTitle = w->FindChild("TextTitle");
    UiKit::Button(e, w, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
                  call(&GoalDialog::ButtonCloseClick), "close");
    dialog->textInfo = &UiKit::Text(e, w, "TextInfo", kT, {0, -72}, {380, 40}, "", 24,
                                    zv::TextAlign::MiddleCenter, Palette::textSoft)
                            ->gameObject();

    zv::GameObject* content =
        UiKit::Panel(e, w, "Content", kT, {0, -120}, {360, 130}, Palette::panelLight, 18);
    dialog->parentContent = content;
    // Only one kind's widgets are made; the other's references stay unset, which SetValueContent
    // allows for by branching on the same kind.
    if (mission) {
        dialog->iconRequire =
            &UiKit::Icon(e, content, "IconRequire", kL, {24, 10}, {80, 80}, "star")->gameObject();
        // Centred under the icon: 18 + 92/2 = 64 = 24 + 80/2. The reward pair is centred at 296,
        // as far from the right edge of the 360 wide panel.
        dialog->numRequire = &UiKit::Text(e, content, "NumRequire", kL, {18, -46}, {92, 30}, "", 26,
                                          zv::TextAlign::MiddleCenter)
                                  ->gameObject();
        UiKit::Text(e, content, "Arrow", kC, {0, 10}, {60, 60}, ">", 44, zv::TextAlign::MiddleCenter,
                    Palette::gold);
        dialog->iconResult =
            &UiKit::Icon(e, content, "IconResult", kL, {256, 10}, {80, 80}, "coin")->gameObject();
        dialog->numResult = &UiKit::Text(e, content, "NumResult", kL, {250, -46}, {92, 30}, "", 26,
                                         zv::TextAlign::MiddleCenter, Palette::gold)
                                 ->gameObject();
    } else {
        dialog->textValueText = &UiKit::Text(e, content, "TextValueText", kC, {0, 0}, {340, 110}, "", 56,
                                             zv::TextAlign::MiddleCenter, Palette::gold)
                                     ->gameObject();
    }
    // A child of the window, not of the content panel, so it can show while parentContent is
    // hidden.
    dialog->textNoContent = &UiKit::Text(e, w, "TextNoContent", kT, {0, -150}, {360, 70}, "", 30,
                                         zv::TextAlign::MiddleCenter, Palette::textSoft)
                                 ->gameObject();
    dialog->textNote = &UiKit::Text(e, w, "TextNote", kT, {0, -270}, {380, 130}, "", 18,
                                    zv::TextAlign::MiddleCenter, Palette::text, false)
                            ->gameObject();
    zv::GameObject* button =
        UiKit::Button(e, w, "ButtonApplyCancel", kB, {0, 24}, {220, 64}, Palette::accentAlt, "",
                      "TextApplyCancel", call(&GoalDialog::ButtonApplyCancelClick), "", 28);
    dialog->imageButApplyCancel = button;
    dialog->textApplyCancel = button->FindChild("TextApplyCancel");
    // The palette replaces the component's default colours, so SetButton(false) gives the same
    // colour the button is built with.
    dialog->colorApply = Palette::accentAlt;
    dialog->colorCancel = Palette::danger;
    return box;
}
