// The main page's tutorial, run-start buttons, rival panel, menu counters, labels and menu buttons.
#include <cctype>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/CooldownKey.h"
#include "dialogs/CooldownSkis.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "hud/HudRoutines.h"
#include "locale/AllLanguages.h"
#include "missions/GoalDialog.h"
#include "missions/MissionProgress.h"
#include "social.h"
#include "social/MessageInviteFB.h"
#include "social/MessageShareFB.h"
#include "video/RunVideo.h"
#include "web/ScoreClient.h"

namespace {

// Works byte by byte. The cast to unsigned char is required because toupper is undefined for
// negative values, which bytes of accented or non-Latin UTF-8 names can be where char is signed.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The action each tutorial step waits for.
const char* StepAction(int step) {
    // The order is the tutorial's script and must match the cases in GuideAction. A step outside 0
    // to 5 gives an empty string, which matches none of the named actions.
    static const char* actions[] = {"left", "right", "up", "down", "skis", "headStart"};
    return step >= 0 && step < 6 ? actions[step] : "";
}

}  // namespace

void PageMainGame::ChangeAllLanguage() {
    struct Row {
        const ObjRef* label;
        const Texts* text;
        bool fontB;
    };
    // Each row ties a label to its text table and font choice, so a new localised label needs only
    // a new row. Labels are held by address, and the loop below reads whatever object each refers
    // to at that moment.
    const Row rows[] = {
        {&textTapToPlay, &AllLanguages::menuTapToPlay, false},
        {&textButMission, &AllLanguages::menuMissions, false},
        {&textButChallenge, &AllLanguages::menuChallenge, false},
        {&textButUpVideo, &AllLanguages::menuUpVideo, false},
        {&textButTopRun, &AllLanguages::menuTopRun, false},
        {&textButHero, &AllLanguages::menuHero, false},
        {&textButShop, &AllLanguages::menuShop, false},
        {&textButOnline, &AllLanguages::menuOnline, false},
        {&textButApply, &AllLanguages::menuApply, false},
        {&textButCancel, &AllLanguages::menuCancel, false},
        {&textFindOpponents, &AllLanguages::menuFindOpponents, false},
        {&textTitleBonusFirst, &AllLanguages::playBonusTitle, false},
        {&textContentBonusFirst, &AllLanguages::playBonusContent, true},
        {&textButtonBonusFirst, &AllLanguages::playBonusButton, true},
        {&textNoteGetFree, &AllLanguages::menuGetFree, true},
        {&textButShare, &AllLanguages::menuShare, false},
        {&textButInvite, &AllLanguages::menuInvite, false},
    };
    for (const Row& r : rows) UiHooks::SetLocalised(r.label->Get(), *r.text, r.fontB);
    // These two get the font alone, because their wording changes during play: UpdateNeedKeys
    // writes one and the tutorial steps write the other.
    UiHooks::SetLanguageFont(textNeedKeys.Get());
    if (zv::GameObject* guide = panelGameGuide.Get()) UiHooks::SetLanguageFont(guide->FindChild("TextGuide"));
}

// Goes through the page's dialogs and stops at the first one shown. The input component uses the
// answer to know whether a dialog is open, so a dialog added to the page but not to this list
// would go unnoticed there.
bool PageMainGame::CheckNoMessageShow() const {
    for (const ObjRef* d :
         {&mesSetting, &mesPauseGame, &mesSaveMeBox, &mesNotEnoughKey, &getSkisBox, &getKeysBox, &missionsBox,
          &challengeBox, &listLanguageBox, &mesCountTime, &rateBox, &shareFBBox, &inviteFBBox, &networkBox,
          &roomBox, &findOpponentsBox, &bonusFirstBox, &resultOnlineBox})
        if (UiHooks::Shown(d->Get())) return false;
    // The video share panel belongs to the RunVideo object and not to this page, so it is tested
    // separately, and only when that object exists.
    if (RunVideo* video = RunVideo::Instance(); video && UiHooks::Shown(video->panelShare.Get()))
        return false;
    return true;
}

void PageMainGame::ShowMissionsChallenge() {
    // Progress is refreshed before the panel appears, so it does not open with old values. With no
    // accepted goals the panel is left as it is.
    if (!Modules.dataMissionsUse.empty()) {
        MissionProgress::UpdateValueMissions();
        UiHooks::Show(panelMissions.Get(), true);
    }
    if (!Modules.dataChallengeUse.empty()) {
        MissionProgress::UpdateValueChallenge();
        UiHooks::Show(panelChallenge.Get(), true);
        // Only the challenge panel hides itself, two seconds after it is shown; the mission panel
        // has no timer here.
        Invoke("AudoHideChallenge", 2.0f, [this] { UiHooks::Show(panelChallenge.Get(), false); });
    }
}

void PageMainGame::UpdateNeedKeys(long long total) {
    // The language index selects the label, so it must be a valid index into the text table. A
    // total of 4 gives the label, a space and "4".
    UiHooks::SetText(textNeedKeys.Get(),
                     AllLanguages::playKeyNeed[Modules.indexLanguage] + " " + std::to_string(total));
}

// ---- Tutorial ----

void PageMainGame::StartTutorial() {
    Modules.stepGuide = 0;
    // The head start stays locked through the swipe and hoverboard steps; GuideAction unlocks it
    // when its own step comes.
    Modules.SetAllowHoverbike(false);
    zv::GameObject* guide = panelGameGuide.Get();
    UiHooks::Show(guide, true);
    if (guide) {
        UiHooks::SetLocalised(guide->FindChild("TextGuide"), AllLanguages::playSwipeLeft);
        if (zv::GameObject* arrow = guide->FindChild("ArrowGuide")) {
            arrow->SetActive(true);
            // The angle is written to both the RectTransform and the transform, and GuideAction's
            // turnArrow does the same, so the two stay in agreement. Zero is the arrow for the
            // left swipe, the first step.
            if (auto* rt = arrow->GetComponent<zv::RectTransform>()) rt->rotation = 0.0f;
            arrow->transform.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        }
    }
    Modules.distanceEnemy = 2;
}

// True only for the one action the current step expects, and only in play. At step 2, "up" is
// accepted, while "left" and "down" are not.
bool PageMainGame::GuideWaits(const std::string& action) const {
    return Modules.gameGuide == "YES" && Modules.statusGame == StatusGame::play &&
           action == StepAction(Modules.stepGuide);
}

// Advances the tutorial by one step when the player does what it asked for; other actions are
// ignored, so callers may report each move without checking first. If the guide panel is missing
// the steps still advance, just without text or arrow.
void PageMainGame::GuideAction(const std::string& action) {
    if (!GuideWaits(action)) return;
    zv::GameObject* guide = panelGameGuide.Get();
    zv::GameObject* text = guide ? guide->FindChild("TextGuide") : nullptr;
    zv::GameObject* arrow = guide ? guide->FindChild("ArrowGuide") : nullptr;
    auto turnArrow = [arrow](float z) {
        if (!arrow) return;
        if (auto* rt = arrow->GetComponent<zv::RectTransform>()) rt->rotation = z;
        arrow->transform.SetLocalEulerAngles({0.0f, 0.0f, z});
    };
    const int step = Modules.stepGuide;
    Modules.stepGuide = step + 1;
    // The switch uses the step just completed, while the text it sets is the prompt for the next
    // one. Finishing step 0, the left swipe, therefore shows the right-swipe prompt with the arrow
    // at 180 degrees.
    switch (step) {
        case 0:
            UiHooks::SetLocalised(text, AllLanguages::playSwipeRight), turnArrow(180.0f);
            break;
        case 1:
            UiHooks::SetLocalised(text, AllLanguages::playSwipeUp), turnArrow(270.0f);
            break;
        case 2:
            UiHooks::SetLocalised(text, AllLanguages::playSwipeDown), turnArrow(90.0f);
            break;
        case 3:
            UiHooks::SetLocalised(text, AllLanguages::playUseHoverboard);
            // The next action is not a swipe, so the arrow has no direction to show. StartTutorial
            // turns it on again if the tutorial is started anew.
            UiHooks::Show(arrow, false);
            break;
        case 4:
            // Without a head start in stock there is no button to tap, so the last step could
            // never be completed; the tutorial ends one step early.
            if (Modules.totalHeadStart < 1) {
                UiHooks::SetLocalised(text, AllLanguages::playBeginMove);
                EndTutorial();
            } else {
                UiHooks::SetLocalised(text, AllLanguages::playUseHoverbike);
                // Must come before the player's tap: RunStartButtonClick refuses the head start
                // while it is locked, and the final step waits for exactly that tap.
                Modules.SetAllowHoverbike(true);
                if (zv::GameObject* icon = guide ? guide->FindChild("IconItemBuy") : nullptr) {
                    icon->SetActive(true);
                    UiHooks::SetImageEnabled(icon, true);
                }
            }
            break;
        case 5:
            UiHooks::SetLocalised(text, AllLanguages::playBeginMove);
            if (zv::GameObject* icon = guide ? guide->FindChild("IconItemBuy") : nullptr)
                UiHooks::SetImageEnabled(icon, false);
            EndTutorial();
            break;
        default:
            break;
    }
}

void PageMainGame::EndTutorial() {
    // The flag changes at once, so further actions are ignored and the score booster is no longer
    // refused. The panel stays one more second to let the closing text be read, and then the goal
    // panels held back during the tutorial are shown.
    Modules.gameGuide = "NO";
    Modules.SaveGameGuide();
    Invoke("HideGuide", 1.0f, [this] {
        UiHooks::Show(panelGameGuide.Get(), false);
        ShowMissionsChallenge();
    });
}

// ---- Run-start buttons ----

void PageMainGame::CreateButtonItemBuys() {
    // Buttons stack upwards from 0 without gaps. With both items in stock the head start sits at 0
    // and the booster at 120; with only the booster, it takes 0.
    float y = 0.0f;
    if (Modules.totalHeadStart >= 1) {
        CallButtonItemBuy(0.0f, y, Modules.iconHeadStart, Modules.totalHeadStart, "headStart");
        y += 120.0f;
    }
    if (Modules.totalScoreBooster >= 1)
        CallButtonItemBuy(0.0f, y, Modules.iconScoreBooster, Modules.totalScoreBooster, "scoreBooster");
    const bool wasAllowed = Modules.allowUseHoverbike;
    Modules.allowUseHoverbike = true;  // so the lock of the new head-start button is drawn
    Modules.SetAllowHoverbike(false);
    if (!wasAllowed) Modules.allowUseHoverbike = false;
}

void PageMainGame::CallButtonItemBuy(float pointX, float pointY, const std::string& icon, int total,
                                     const std::string& code) {
    const zv::GameObject* source = panelShowBuyItems.Get();
    zv::GameObject* parent = containButtonBuy.Get();
    // With no template or no parent the button is skipped, and the run goes on without it.
    if (!source || !parent) return;
    zv::GameObject* button = engine().Instantiate(*source, parent);
    button->SetActive(true);
    if (auto* rt = button->GetComponent<zv::RectTransform>()) rt->anchoredPosition = {pointX, pointY};
    // Reuses a tag copied from the template, or adds one. The buyButtonCode hook set in Awake
    // reads the item code from it.
    auto* tag = button->GetComponent<RunStartButton>();
    if (!tag) tag = button->AddComponent<RunStartButton>();
    tag->codeItem = code;
    if (auto* b = button->GetComponent<zv::Button>()) {
        zv::Ref<PageMainGame> self = this;
        zv::Ref<zv::GameObject> me = button;
        // Listeners that came with the template are dropped, so a tap runs the handler below and
        // nothing else. The handler holds Ref handles, since the page or the button may be gone by
        // the time it is called.
        b->RemoveAllListeners();
        b->AddListener([self, me, code] {
            if (PageMainGame* p = self.Get()) p->RunStartButtonClick(me.Get(), code);
        });
    }
    UiHooks::SetSprite(button->FindChild("Icon"), icon);
    UiHooks::SetText(button->FindChild("Number"), std::to_string(total));
    UiHooks::Open(button);
    // The offer lasts the first seconds of a run; the tutorial keeps it until its head-start step.
    if (Modules.gameGuide != "YES") {
        zv::Ref<zv::GameObject> me = button;
        // The item code is part of the timer's name, which keeps the two buttons' timers apart.
        Invoke("CloseRunStart_" + code, kRunStartButtonSeconds, [me] {
            if (zv::GameObject* b = me.Get())
                if (b->activeInHierarchy()) UiHooks::Close(b);
        });
    }
}

void PageMainGame::RunStartButtonClick(zv::GameObject* button, const std::string& code) {
    if (!button || Modules.statusGame != StatusGame::play) return;
    if (code == "headStart" && !Modules.allowUseHoverbike)
        return;  // locked in tunnels and early in the tutorial
    // The booster would distract from the tutorial's steps and is not one of them, so its button
    // does nothing until the tutorial ends.
    if (code == "scoreBooster" && Modules.gameGuide == "YES") return;
    DialogRoutines::PlayButtonSound();
    // The tutorial is told before the item is used, so when this is its last step gameGuide is
    // already "NO" by the time the effect starts.
    if (code == "headStart") GuideAction("headStart");
    if (onRunStartItem) onRunStartItem(code);
    // Read after onRunStartItem, which takes one from the stock. Starting from 2, the button shows
    // 1 and stays; starting from 1, it reaches 0 and closes.
    const int left = code == "headStart" ? Modules.totalHeadStart : Modules.totalScoreBooster;
    UiHooks::SetText(button->FindChild("Number"), std::to_string(left));
    if (left <= 0) UiHooks::Close(button);  // the button stays while stock is left
}

void PageMainGame::ReCreateButtonItemBuys() {
    if (zv::GameObject* parent = containButtonBuy.Get()) {
        // The children are gathered into a list before any is destroyed, so the loop over indices
        // does not depend on how destruction changes the parent.
        std::vector<zv::GameObject*> children;
        for (size_t i = 0; i < parent->ChildCount(); ++i) children.push_back(parent->Child(i));
        for (zv::GameObject* c : children) engine().Destroy(c);
    }
    CreateButtonItemBuys();
}

// ---- Rival panel ----

void PageMainGame::CheckAvatarEnemy() {
    // Waits for the rival list, asking again each second. With maxTime at 5, the first five empty
    // checks reschedule and the sixth goes on without a rival, about six seconds after play began,
    // as the first check comes one second in.
    if (Modules.fbHighScore.empty()) {
        Runtime += 1;
        if (Runtime <= maxTime) {
            static const std::string kCheck = "CheckAvatarEnemy";  // asked each second of a run; made once
            Invoke(kCheck, 1.0f, [this] { CheckAvatarEnemy(); });
            return;
        }
    }
    UpdateAvatarEnemy();
}

void PageMainGame::UpdateAvatarEnemy() {
    Runtime = 0;
    zv::GameObject* panel = Modules.startViewOnline ? panelViewEnemy.Get() : panelHighScoreNow.Get();
    UiHooks::Show(panel, true);
    // The player's own total is the default; it is replaced below only when a rival is found and
    // the panel exists.
    Modules.totalScoreNow = Modules.totalScore;
    if (!panel) return;
    zv::GameObject* avatar = panel->FindChild("Avatar");
    zv::GameObject* name = panel->FindChild("TextHighScore");
    // Both lists are tested because the last entry of each is read below; calling back() on an
    // empty list is undefined. The name and score at the end of the lists are taken as belonging
    // to the same rival.
    if (!Modules.fbHighScore.empty() && !Modules.fbNameEnemy.empty()) {
        // The rival's picture is downloaded by the track's rival loader; until then the empty avatar shows.
        UiHooks::SetSprite(avatar, Modules.iconAvatarNull);
        // Drops the picture from an earlier download, so the previous rival's face is not shown
        // beside the new name while the new one loads.
        if (auto* image = avatar ? avatar->GetComponent<zv::Image>() : nullptr) image->picture.reset();
        if (!Modules.fbAvatarEnemy.empty())
            StartCoroutine(ScoreClient::DownloadAvatar(Modules.fbAvatarEnemy.back(), avatar));
        UiHooks::SetText(name, Upper(Modules.fbNameEnemy.back()));
        Modules.totalScoreNow = Modules.fbHighScore.back();
    } else if (!Modules.fbMyAvatar.empty()) {
        UiHooks::SetSprite(avatar, Modules.fbMyAvatar);
        UiHooks::SetText(name, Upper(Modules.fbName));
    } else {
        UiHooks::SetSprite(avatar, Modules.iconAvatarNull);
        UiHooks::SetLocalised(name, AllLanguages::playHighScore);
    }
}

// ---- Menu counters ----

void PageMainGame::EffectAddSkisKeys() {
    // Changes made during a run are left to add up and appear as one gain at the first check back
    // in the menu.
    if (Modules.statusGame != StatusGame::menu) return;
    if (Modules.totalSkis != oldValueSkis) {
        // Shows the difference, not the total: going from 3 to 5 floats a 2, and the counter then
        // changes to 5. The old value starts at 0, so the first check in the menu shows the whole
        // stock as a gain.
        HudRoutines::ShowPanelEffectAddPoint(Modules.totalSkis - oldValueSkis, glm::vec3(0.0f),
                                             parentSkis.Get(), 0.3f);
        // The total is copied into the timer, so the text written 0.3 seconds later matches the
        // gain just shown even if the stock changes in between.
        const int total = Modules.totalSkis;
        Invoke("ShowSkis", 0.3f, [this, total] { UiHooks::SetText(textSkis.Get(), std::to_string(total)); });
        oldValueSkis = Modules.totalSkis;
    }
    if (Modules.totalKey != oldValueKeys) {
        HudRoutines::ShowPanelEffectAddPoint(Modules.totalKey - oldValueKeys, glm::vec3(0.0f),
                                             parentKey.Get(), 0.3f);
        const int total = Modules.totalKey;
        Invoke("ShowKeys", 0.3f, [this, total] { UiHooks::SetText(textKey.Get(), std::to_string(total)); });
        oldValueKeys = Modules.totalKey;
    }
}

// ---- Menu buttons ----

void PageMainGame::OpenDialog(const ObjRef& dialog) {
    UiHooks::Open(dialog.Get());
}

// Hides only the main page and does not close other open pages; ResetGame does that on the way
// back. With the main page hidden, the settings key set up in Awake no longer opens this page's
// dialog.
void PageMainGame::OpenPage(const ObjRef& page) {
    UiHooks::Show(containMainGame.Get(), false);
    UiHooks::Show(page.Get(), true);
}

void PageMainGame::ButtonPauseGameClick() {
    DialogRoutines::PlayButtonSound();
    // The sound has already played when the request is refused. This test also covers the input
    // component's pause callback, which calls this method directly.
    if (Modules.startViewOnline || Modules.statusGame != StatusGame::play) return;
    OpenDialog(mesPauseGame);
}

void PageMainGame::ButtonSettingClick() {
    DialogRoutines::PlayButtonSound(), OpenDialog(mesSetting);
}
void PageMainGame::ButtonRankingClick() {
    DialogRoutines::PlayButtonSound(), OpenPage(containAchievement);
}
void PageMainGame::ButtonHeroClick() {
    DialogRoutines::PlayButtonSound(), OpenPage(containHeroConstruct);
}
void PageMainGame::ButtonShopClick() {
    DialogRoutines::PlayButtonSound(), OpenPage(containShopItem);
}
void PageMainGame::ButtonOnlineClick() {
    DialogRoutines::PlayButtonSound(), OpenDialog(findOpponentsBox);
}
void PageMainGame::ButtonSkisMenuClick() {
    DialogRoutines::PlayButtonSound();
    // The reference is tested before it is followed, as the dialog may not be assigned. The
    // cooldown state is brought up to date first, so the dialog opens with current content.
    if (auto* cooldown = getSkisBox ? getSkisBox->GetComponent<CooldownSkis>() : nullptr)
        cooldown->ShowMessageBox();
    OpenDialog(getSkisBox);
}
void PageMainGame::ButtonKeyMenuClick() {
    DialogRoutines::PlayButtonSound();
    if (auto* cooldown = getKeysBox ? getKeysBox->GetComponent<CooldownKey>() : nullptr)
        cooldown->ShowMessageBox();
    OpenDialog(getKeysBox);
}
void PageMainGame::ButtonMissionsClick() {
    DialogRoutines::PlayButtonSound(), OpenDialog(missionsBox);
    // Fills the dialog opened just above. ResetGame makes the same call for both kinds of goal,
    // but without opening the dialogs itself.
    if (GoalDialog* d = GoalDialog::Of(GoalKind::mission)) d->StartShowMessage(true);
}
void PageMainGame::ButtonChallengeClick() {
    DialogRoutines::PlayButtonSound(), OpenDialog(challengeBox);
    if (GoalDialog* d = GoalDialog::Of(GoalKind::challenge)) d->StartShowMessage(true);
}

void PageMainGame::ButtonShareFacebook() {
    DialogRoutines::PlayButtonSound();
    // When this check passes, the share goes out directly and no dialog opens; otherwise the share
    // dialog is prepared first and then shown.
    if (Modules.CheckReceivedFB()) {
        Modules.ClickShareFB();
        return;
    }
    if (auto* share = shareFBBox ? shareFBBox->GetComponent<MessageShareFB>() : nullptr)
        share->StartShowMessage();
    OpenDialog(shareFBBox);
}

void PageMainGame::ButtonInviteFacebook() {
    DialogRoutines::PlayButtonSound();
    if (Modules.coinMaxInvite > 0) {
        if (auto* invite = inviteFBBox ? inviteFBBox->GetComponent<MessageInviteFB>() : nullptr)
            invite->StartShowMessage();
        OpenDialog(inviteFBBox);
        return;
    }
    // No invitation coins left today: the request goes out at once, with nothing to pay.
    if (Modules.social) {
        // One index selects both the message and the title, so the request is in a single
        // language.
        const int lang = Modules.indexLanguage;
        Modules.social->AppRequest(AllLanguages::menuMessageInvite[lang], 100, "",
                                   AllLanguages::menuTitleInvite[lang], nullptr);
    }
}

void PageMainGame::ButtonBackToMenu() {
    DialogRoutines::PlayButtonSound();
    // Returning from a page is a full reset, not just a change of visibility. The hero and board
    // are therefore built again from the current selection, so a choice made on another page shows
    // up in the menu.
    ResetGame();
}
