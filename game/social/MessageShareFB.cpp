/*
 * Fills the share dialog's labels and passes its button on to Modules.ClickShareFB, which opens
 * the share link and hands out the reward through its own callback.
 */
#include "social/MessageShareFB.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Label.h"
#include "locale/AllLanguages.h"
#include "scene/UiKit.h"
#include "social/NoteDialog.h"

void MessageShareFB::VisitRefs(zv::RefVisitor& v) {
    v(textTitle)(textNote)(textButton);
}

void MessageShareFB::StartShowMessage() {
    UiHooks::SetLocalised(textTitle.Get(), AllLanguages::menuShare);
    UiHooks::SetLocalised(textNote.Get(), AllLanguages::menuNoteShare, true);
    UiHooks::SetLocalised(textButton.Get(), AllLanguages::menuButtonShare);
}

// Closes without waiting for the outcome: the answer goes to Modules.RewardShareFB, which needs
// nothing from this dialog. Without Modules.social the click just closes it.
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
    return BuildNoteDialog<MessageShareFB>(e, layer, "ShareFBBox", "IconStar", "star", Palette::gold,
                                           "ButtonShare", &MessageShareFB::ButtonShareClick);
}
