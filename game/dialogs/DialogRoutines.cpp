/*
 * Ends runs for the dialogs and runs the bonus-road banner, working on the shared Modules state. A
 * dialog calls EndRunFromDialog, which either goes straight to the game over or detours through
 * ShowBonusFirst. On the detour the game over comes when the bonus dialog is closed, or at once if
 * there is no such dialog. The banner is separate: it remembers its last kind in
 * Modules.oldTypeMessage to decide whether a new one may take its place.
 */
#include "dialogs/DialogRoutines.h"

#include <algorithm>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"

void DialogRoutines::EndRunFromDialog() {
    if (Modules.bonusFirst < 1)
        ShowBonusFirst();
    else
        Modules.HandleGameOver();
}

// Coins, board and flag are each saved before the dialog opens, so the grant does not depend on
// the player closing it.
void DialogRoutines::ShowBonusFirst() {
    Modules.totalCoin += 5000;
    Modules.SaveCoin();
    auto& unlocked = Modules.listSkisUnlock;
    // A reward already owned is not added again, so the unlock list gets no duplicate; the coins
    // are paid either way.
    if (std::find(unlocked.begin(), unlocked.end(), Modules.codeSkisReward) == unlocked.end()) {
        unlocked.push_back(Modules.codeSkisReward);
        Modules.SaveListSkisUnlock();
    }
    // From here on EndRunFromDialog takes the game-over branch.
    Modules.bonusFirst = 1;
    Modules.SaveBonusWinFirst();
    if (zv::GameObject* box = Modules.bonusFirstBox.Get()) {
        UiHooks::Open(box);  // closing it ends the run
        return;
    }
    ZV_WARN("DialogRoutines", "no first-bonus dialog; the bonus is granted and the run ends");
    Modules.HandleGameOver();
}

void DialogRoutines::ShowMessageBonusRoad(int typeMessage) {
    zv::GameObject* banner = Modules.panelTextEffectBonus.Get();
    if (!banner) return;
    // While a win or lose banner is active, a request of any kind is dropped; an active bonus-road
    // banner can be overwritten.
    if (banner->activeSelf() && (Modules.oldTypeMessage == 0 || Modules.oldTypeMessage == 1)) return;
    banner->SetActive(true);
    const Texts* top = &AllLanguages::playBonus;
    const Texts* down = &AllLanguages::playRoad;
    glm::vec4 end{1.0f, 0.59f, 0.0f, 1.0f};
    if (typeMessage == 0) {
        top = &AllLanguages::playWinTop;
        down = &AllLanguages::playWinDown;
        end = {0.0f, 1.0f, 0.0f, 1.0f};
    } else if (typeMessage == 1) {
        top = &AllLanguages::playLoseTop;
        down = &AllLanguages::playLoseDown;
        end = {1.0f, 0.0f, 0.0f, 1.0f};
    }
    zv::GameObject* texts = banner->ChildCount() > 1 ? banner->Child(1) : nullptr;
    // Child 0 takes the top text and child 1 the lower one; a banner without a second child, or
    // with fewer texts, is still shown.
    for (size_t i = 0; texts && i < 2 && i < texts->ChildCount(); ++i) {
        zv::GameObject* text = texts->Child(i);
        UiHooks::SetLocalised(text, i == 0 ? *top : *down);
        if (auto* label = text->GetComponent<zv::Label>()) {
            label->gradient.enabled = true;
            label->gradient.endColor = end;
        }
    }
    if (auto* animator = banner->GetComponent<zv::Animator>()) {
        if (animator->HasState("Show")) animator->Play("Show", 0.0f);
    }
    Modules.oldTypeMessage = typeMessage;
}

void DialogRoutines::PlayButtonSound() {
    Modules.PlayAudioClipFree(Modules.audioButton, false);
}
