#pragma once
// The layout the invite and share dialogs share: a title, an icon, a note, one action button and a close
// button, wired to the dialog component M (its textTitle/textNote/textButton and its two clicks).
#include <string>

#include "engine/core/Engine.h"
#include "scene/UiKit.h"

/// Builds the dialog boxName under layer with component M; onAction is M's action button handler.
template <class M>
zv::GameObject* BuildNoteDialog(zv::Engine& e, zv::GameObject* layer, const std::string& boxName,
                                const std::string& iconName, const std::string& icon, glm::vec4 iconTint,
                                const std::string& buttonName, void (M::*onAction)()) {
    const glm::vec2 bottom{0.5f, 0.0f}, centre{0.5f, 0.5f}, topRight{1.0f, 1.0f};
    zv::GameObject* box = UiKit::Dialog(e, layer, boxName, {400, 380}, " ");
    auto* dialog = box->AddComponent<M>();
    zv::Ref<M> ref = dialog;
    zv::GameObject* w = box->FindChild("Window");
    dialog->textTitle = w->FindChild("TextTitle");
    UiKit::Icon(e, w, iconName, centre, {0, 62}, {72, 72}, icon, iconTint);
    dialog->textNote = &UiKit::Text(e, w, "TextNote", centre, {0, -36}, {350, 100}, "", 22,
                                    zv::TextAlign::MiddleCenter, Palette::textSoft, false)
                            ->gameObject();
    zv::GameObject* button = UiKit::Button(
        e, w, buttonName, bottom, {0, 26}, {240, 72}, Palette::accent, " ", "TextButton",
        [ref, onAction] {
            if (auto* m = ref.Get()) (m->*onAction)();
        },
        "", 28);
    dialog->textButton = button->FindChild("TextButton");
    UiKit::Button(
        e, w, "ButtonClose", topRight, {-10, -10}, {52, 52}, Palette::danger, "", "",
        [ref] {
            if (auto* m = ref.Get()) m->ButtonCloseClick();
        },
        "close");
    return box;
}
