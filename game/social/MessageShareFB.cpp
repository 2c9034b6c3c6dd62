#include "social/MessageShareFB.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Label.h"
#include "locale/AllLanguages.h"
#include "scene/UiKit.h"

void MessageShareFB::VisitRefs(zv::RefVisitor& v) {
    v(textTitle)(textNote)(textButton);
}

void MessageShareFB::StartShowMessage() {
    UiHooks::SetLocalised(textTitle.Get(), AllLanguages::menuShare);
    UiHooks::SetLocalised(textNote.Get(), AllLanguages::menuNoteShare, true);
    UiHooks::SetLocalised(textButton.Get(), AllLanguages::menuButtonShare);
}

void MessageShareFB::ButtonShareClick() {
    Modules.ClickShareFB();
    UiHooks::Close(&gameObject());
    DialogRoutines::PlayButtonSound();
}

void MessageShareFB::ButtonCloseClick() {
    UiHooks::Close(&gameObject());
    DialogRoutines::PlayButtonSound();
}

zv::GameObject* MessageShareFB::Build(zv::Engine& e, zv::GameObject* layer) {
    const glm::vec2 bottom{0.5f, 0.0f}, centre{0.5f, 0.5f}, topRight{1.0f, 1.0f};
    zv::GameObject* box = UiKit::Dialog(e, layer, "ShareFBBox", {400, 380}, " ");
    auto* share = box->AddComponent<MessageShareFB>();
    zv::Ref<MessageShareFB> ref = share;
    zv::GameObject* w = box->FindChild("Window");
    share->textTitle = w->FindChild("TextTitle");
    UiKit::Icon(e, w, "IconStar", centre, {0, 62}, {72, 72}, "star", Palette::gold);
    share->textNote = &UiKit::Text(e, w, "TextNote", centre, {0, -36}, {350, 100}, "", 22,
                                   zv::TextAlign::MiddleCenter, Palette::textSoft, false)
                           ->gameObject();
    zv::GameObject* button = UiKit::Button(
        e, w, "ButtonShare", bottom, {0, 26}, {240, 72}, Palette::accent, " ", "TextButton",
        [ref] {
            if (auto* m = ref.Get()) m->ButtonShareClick();
        },
        "", 28);
    share->textButton = button->FindChild("TextButton");
    UiKit::Button(
        e, w, "ButtonClose", topRight, {-10, -10}, {52, 52}, Palette::danger, "", "",
        [ref] {
            if (auto* m = ref.Get()) m->ButtonCloseClick();
        },
        "close");
    return box;
}
