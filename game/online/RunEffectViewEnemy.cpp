/*
 * Runs the opponent panel through one race and then presents the outcome. ResetView has to come
 * first, as it clears the statusRun latch. After that the first call of StartView or
 * CountLossQuietly decides the race and later ones return at once. StartView shows the text,
 * updates the counters in Modules and schedules HideEffect, which closes the panel, stops a run
 * still going and opens the banner and dialog. The outcome travels between these steps in mesWin,
 * stringTitle and bonusCoins.
 */
#include "online/RunEffectViewEnemy.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/util/Log.h"
#include "hero/HeroController.h"
#include "locale/AllLanguages.h"
#include "online/RaceRewards.h"

// Lists every ObjRef field of the component for the engine's reference visitor; a new ObjRef field
// belongs here too.
void RunEffectViewEnemy::VisitRefs(zv::RefVisitor& v) {
    v(textMessage)(avatarEnemy)(imageCheck)(imageLoading)(containUIPlay);
}

void RunEffectViewEnemy::Update() {
    // The loading mark gives way as soon as the live picture has a frame.
    zv::GameObject* live = imageCheck.Get();
    zv::GameObject* loading = imageLoading.Get();
    // After the first frame the loading mark is inactive, so this returns early for the rest of
    // the race.
    if (!live || !loading || !loading->activeSelf()) return;
    if (auto* img = live->GetComponent<zv::Image>(); img && img->picture) loading->SetActive(false);
}

void RunEffectViewEnemy::ResetView() {
    // A HideEffect still pending from the previous race would otherwise close the panel and open
    // the old result in the middle of the new one.
    CancelInvoke("HideEffect");
    if (zv::GameObject* avatar = avatarEnemy.Get()) {
        auto* img = avatar->GetComponent<zv::Image>();
        std::shared_ptr<const zv::UiPicture> pic = enemyAvatar ? enemyAvatar() : nullptr;
        // A picture alone is not enough: without an avatar entry for this opponent the placeholder
        // is used, and the old picture is dropped before the sprite is set.
        if (img && pic && !Modules.fbEnemyAvatar.empty()) {
            img->picture = pic;
        } else if (img) {
            img->picture.reset();
            UiHooks::SetSprite(avatar, Modules.iconAvatarNull);
        }
    }
    if (auto* a = gameObject().GetComponent<zv::Animator>()) {
        // Clears result triggers that were set but not yet consumed, so they cannot play after the
        // close.
        a->ResetTrigger("TriWin");
        a->ResetTrigger("TriLose");
        a->SetTrigger("TriClose");
    }
    // The last race's final frame has to go, or Update would take it for the first frame of this
    // race and hide the loading mark at once.
    if (zv::GameObject* live = imageCheck.Get())
        if (auto* img = live->GetComponent<zv::Image>()) img->picture.reset();
    UiHooks::Show(imageLoading.Get(), true);
    UiHooks::Show(textMessage.Get(), false);
    statusRun = false;
    mesWin = true;
    stringTitle.clear();
    bonusCoins = 0;
    // A race shows its opponent from the start, without waiting for the rival list of a solo run.
    gameObject().SetActive(true);
}

// winNow rises with every win, while totalWin stops at RaceRewards::kMaxWins. The reward fields
// are cleared before that early return, so a win beyond the cap shows no reward. For example, the
// win that takes totalWin from 9 to 10 with bonusWin 1 sets bonusWin to 2 and credits 5000 coins.
void RunEffectViewEnemy::CountWin() {
    ++Modules.winNow;
    mesWin = true;
    stringTitle.clear();
    bonusCoins = 0;
    if (Modules.totalWin >= RaceRewards::kMaxWins) return;  // no count, no reward, nothing saved
    ++Modules.totalWin;
    const RaceReward r = RaceRewards::Milestone(Modules.totalWin, Modules.bonusWin);
    if (r.coins > 0) {
        Modules.bonusWin = r.bonusWinAfter;
        stringTitle = RaceRewards::Title(r.titleNumber, Modules.indexLanguage);
        bonusCoins = r.coins;
        // Credited with its paid mark, so a game that ends on the result screen neither loses nor repeats it.
        Modules.totalCoin += r.coins;
        Modules.SaveCoin();
    }
    // Outside the reward branch, so it runs for each win below the cap, paid or not.
    Modules.SaveBonusWinFirst();
}

void RunEffectViewEnemy::StartView(bool gameWin) {
    // Keeps a race from being counted or paid twice if its result is reported again, or after
    // CountLossQuietly has already recorded a loss.
    if (statusRun) return;
    statusRun = true;
    if (auto* a = gameObject().GetComponent<zv::Animator>()) {
        a->ResetTrigger(gameWin ? "TriLose" : "TriWin");
        a->ResetTrigger("TriClose");
        a->SetTrigger(gameWin ? "TriWin" : "TriLose");
    }
    if (zv::GameObject* text = textMessage.Get()) {
        text->SetActive(true);
        UiHooks::SetText(text, gameWin ? "YOU\nWIN" : "YOU\nLOSE");
        if (auto* l = text->GetComponent<zv::Label>()) l->color = gameWin ? colorWin : colorLose;
    }
    if (gameWin) {
        CountWin();
    } else {
        ++Modules.loseNow;
        // A loss leaves the title and coins as ResetView set them, empty and 0.
        mesWin = false;
    }
    ZV_LOG("online", "race %s (wins %d, reward %d coins)", gameWin ? "won" : "lost", Modules.totalWin,
           bonusCoins);
    // The panel's own sound, else the game's banner sound.
    const zv::AudioClipPtr& sound = audioEffect ? audioEffect : Modules.audioBonusText;
    if (sound && Modules.volumeAction > 0) Modules.PlayAudioClipFree(sound, false);
    // The name must match the one ResetView passes to CancelInvoke, or the pending call could not
    // be withdrawn.
    Invoke("HideEffect", resultSeconds, [this] { HideEffect(); });
}

// Takes the same latch as StartView, so a result arriving later is ignored. HideEffect is not
// scheduled, and neither the banner nor the result dialog opens from here.
void RunEffectViewEnemy::CountLossQuietly() {
    if (statusRun) return;
    statusRun = true;
    mesWin = false;
    ++Modules.loseNow;
    ZV_LOG("online", "race lost: the hero left the track");
}

// Runs resultSeconds after StartView and relies on the outcome stored there. The run is stopped
// before the banner and dialog appear, so the hero is not left running behind them.
void RunEffectViewEnemy::HideEffect() {
    gameObject().SetActive(false);
    UiHooks::Show(Modules.panelHighScoreNow.Get(), true);
    // Whatever the hero is doing (running on after a win, or waiting for its save-me offer after a crash),
    // the race's run ends here; the result dialog banks its coins.
    if (zv::GameObject* h = Modules.mainCharacter.Get())
        if (auto* hero = h->GetComponent<HeroController>(); hero && Modules.statusGame != StatusGame::stop)
            hero->SetStopGame();
    UiHooks::Show(containUIPlay.Get(), false);
    if (mesWin)
        ShowMessageWinLose(0, stringTitle, bonusCoins);
    else
        ShowMessageWinLose(1, "", 0);
    if (zv::GameObject* backdrop = Modules.parentResultOnline.Get()) {
        // Both tints have an alpha of 0.55, so the scene stays visible through them.
        if (auto* img = backdrop->GetComponent<zv::Image>())
            img->color = mesWin ? glm::vec4(0.1f, 0.55f, 0.25f, 0.55f) : glm::vec4(0.6f, 0.1f, 0.12f, 0.55f);
        backdrop->SetActive(true);
    }
    if (zv::GameObject* box = Modules.resultOnlineBox.Get()) {
        if (zv::GameObject* title = box->FindDeep("TextTitle"))
            UiHooks::SetLocalised(title, mesWin ? AllLanguages::playYouWin : AllLanguages::playYouLose);
        UiHooks::Open(box);
    }
    // Cleared last, once the result is on screen.
    Modules.startViewOnline = false;
}

// Static, because it works only on the banner in Modules and its arguments. Without a banner it
// does nothing.
void RunEffectViewEnemy::ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus) {
    zv::GameObject* banner = Modules.panelTextEffectWinLose.Get();
    if (!banner) return;
    banner->SetActive(true);
    zv::GameObject* texts = banner->ChildCount() > 1 ? banner->Child(1) : nullptr;
    // Gives null for a line the banner does not have, including when the text container itself is
    // missing.
    auto line = [texts](size_t i) { return texts && i < texts->ChildCount() ? texts->Child(i) : nullptr; };
    if (zv::GameObject* head = line(0)) {
        if (typeMessage == 0 || typeMessage == 1) {
            UiHooks::SetLocalised(head,
                                  typeMessage == 0 ? AllLanguages::playYouWin : AllLanguages::playYouLose);
            if (auto* l = head->GetComponent<zv::Label>()) {
                // Only the end colour depends on the result, green for a win and red for a loss;
                // the gradient's start colour is kept.
                l->gradient.enabled = true;
                l->gradient.endColor = typeMessage == 0 ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1);
            }
        }
        UiHooks::SetLanguageFont(head);
    }
    // Both parts are required, so coins never appear without their title. The two lines are also
    // hidden explicitly when there is no reward, since the banner is reused and may still show the
    // last one.
    const bool reward = valueBonus >= 1 && !textTitle.empty();
    UiHooks::Show(line(1), reward);
    UiHooks::Show(line(2), reward);
    if (reward) {
        UiHooks::SetText(line(1), textTitle);
        UiHooks::SetLanguageFont(line(1));
        UiHooks::SetText(
            line(2), "+" + std::to_string(valueBonus) + " " + AllLanguages::playCoins[Modules.indexLanguage]);
        UiHooks::SetLanguageFont(line(2));
    }
    if (auto* a = banner->GetComponent<zv::Animator>()) {
        // Prefers the dedicated result animation and falls back to "Show"; with neither state the
        // banner simply appears.
        if (a->HasState("TextEffectWinLoseRun"))
            a->Play("TextEffectWinLoseRun", 0.0f);
        else if (a->HasState("Show"))
            a->Play("Show", 0.0f);
    }
}
