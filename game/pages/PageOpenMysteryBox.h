#pragma once
// The mystery-box page: one box at a time is shown closed; a tap opens it (sound, burst, glow) and the
// reward shows after timeCreateItem seconds, granted and saved at once; "Tap to continue" goes on to the
// next box or back to the page that sent the player (the results after a run, the shop after a chest box).
// Taps are refused from the first tap until the reward is shown, so one box pays once.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class PageMainGame;

/// Mystery-box page controller, on the box page's root.
struct PageOpenMysteryBox : zv::ComponentT<PageOpenMysteryBox> {
    /// Where the current box is.
    enum class BoxState { closed, opening, opened };
    std::vector<zv::Ref<zv::GameObject>> listItemBonus;   ///< reward templates, kinds 0..4 in order
    zv::Ref<zv::GameObject> containItemBonus;             ///< parent of the shown reward
    zv::Ref<zv::GameObject> containBox;                   ///< parent of the box, glow and burst
    zv::Ref<zv::GameObject> mysteryBox;                   ///< template of the closed box
    zv::Ref<zv::GameObject> effectExplosion;              ///< template of the burst (may be empty)
    zv::Ref<zv::GameObject> effectAura;                   ///< template of the glow
    zv::Ref<zv::GameObject> textKey, textCoin, textBox;   ///< keys, coins, boxes still to open
    zv::Ref<zv::GameObject> textStatus;                   ///< "Tap to open!" / "Tap to continue"
    zv::Ref<zv::GameObject> textTitleItem, textNoteItem;  ///< reward title and description
    zv::Ref<zv::GameObject> titleItemBack;                ///< the title's background (may be empty)
    zv::Ref<PageMainGame> mainPage;                       ///< the main page (its results and shop pages)
    float timeCreateItem = 0.5f;                          ///< seconds from the tap to the reward
    bool openDone = false;                                ///< the current box's reward is shown
    bool allowTap = true;                                 ///< taps are accepted
    BoxState state = BoxState::closed;                    ///< the current box's state
    zv::Ref<zv::GameObject> mysteryBoxUse, effectAuraUse, itemBonus;  ///< the shown box, glow and reward
    int boxesOpened = 0;                ///< boxes opened since the process started
    int lastKind = -1, lastAmount = 0;  ///< the last reward's kind and shown amount

    void OnEnable() override;
    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override;
    /// Prepares the page for the next box.
    void CallStart();
    /// A tap anywhere on the page (the back key does the same).
    void TapScene();
    /// Draws, grants and shows the reward.
    void CreateItemBonus();

  private:
    void Leave();
    zv::GameObject* Make(const zv::Ref<zv::GameObject>& source, zv::GameObject* parent);
};
