// Pause with its resume countdown, the save-me offer, the missing-keys dialog, the first-run bonus and the
// bonus-road banner, driven through Engine::Step and the dialogs' buttons.
#include <algorithm>

#include "dialogs/DialogRoutines.h"
#include "dialogs/MessageBuyKeys.h"
#include "dialogs/MessagePauseGame.h"
#include "dialogs/MessageSaveMe.h"
#include "dialogs/MessageTimeCount.h"
#include "engine/ui/Label.h"
#include "game/hud/HudFixture.h"
#include "locale/AllLanguages.h"

namespace {

// Adds to the shared HUD fixture a way to put the save-me offer on screen in a run that has just
// ended, so each test starts from the same live offer.
struct Dialogs : HudFixture {
    MessageSaveMe* Offer() { return page->mesSaveMeBox->GetComponent<MessageSaveMe>(); }
    // The run has to count as over first: a paid offer is recognised below by the status going
    // back to play, which proves nothing if it never left play.
    void OpenOffer() {
        Modules.statusGame = StatusGame::over;
        UiHooks::Open(page->mesSaveMeBox.Get());
        Offer()->StartShowMessage();
    }
    bool Shown(const zv::Ref<zv::GameObject>& o) const { return UiHooks::Shown(o.Get()); }
};

TEST_F(Dialogs, SaveMePriceDoublesAndShortKeysOpenTheMissingKeysDialog) {
    // The price is 1 doubled once for each earlier revival, so timeSaveMe 3 gives 8. A paid row
    // leaves keys minus price, and having exactly the price is enough: 8 - 8 = 0. With 3 keys
    // against a price of 4 nothing is taken.
    struct Case {
        int timeSaveMe, keys;
        const char* price;
        bool revived;
        int keysAfter;
    } cases[] = {{0, 10, "1", true, 9},
                 {1, 10, "2", true, 8},
                 {2, 10, "4", true, 6},
                 {2, 3, "4", false, 3},
                 {3, 8, "8", true, 0}};
    for (const Case& c : cases) {
        // Names the failing row in the output: 203 is the row with two earlier revivals and 3
        // keys.
        SCOPED_TRACE(c.timeSaveMe * 100 + c.keys);
        Modules.timeSaveMe = c.timeSaveMe;
        Modules.totalKey = c.keys;
        // The row that is short of keys leaves this dialog open, and the row after it expects it
        // closed.
        page->mesNotEnoughKey->SetActive(false);
        OpenOffer();
        EXPECT_EQ(Text(Offer()->textKey), c.price);
        EXPECT_EQ(Text(Offer()->totalTextKey), std::to_string(c.keys));
        Offer()->ButtonSaveMeClick();
        EXPECT_EQ(Modules.totalKey, c.keysAfter);
        EXPECT_EQ(Modules.statusGame == StatusGame::play, c.revived);
        EXPECT_EQ(Shown(page->mesNotEnoughKey), !c.revived);
        if (!c.revived) {
            EXPECT_EQ(Text(page->textNeedKeys), AllLanguages::playKeyNeed[0] + " 4");
            EXPECT_EQ(Text(page->textTotalKeySave), "3");
        }
    }
}

TEST_F(Dialogs, OfferActsOnlyWhileLive) {
    // A second payment would show up in the keys: the next price is 2, so they would fall from 9
    // to 7.
    Modules.totalKey = 10;
    OpenOffer();
    Offer()->ButtonSaveMeClick();
    ASSERT_EQ(Modules.totalKey, 9);
    Offer()->ButtonSaveMeClick();  // a second tap after paying
    Offer()->PanelOutsideClick();  // and a tap outside
    // Longer than the 150 steps an offer lasts, so a countdown still running after the payment
    // would end the run within this wait.
    Step(200);
    EXPECT_EQ(Modules.totalKey, 9);
    EXPECT_EQ(Modules.timeSaveMe, 1);
    EXPECT_FALSE(Shown(page->containAchievement));
    EXPECT_FALSE(Shown(page->bonusFirstBox));
    EXPECT_EQ(Modules.totalCoin, 0);
}

TEST_F(Dialogs, ExpiredOfferEndsTheRunOnceWithTheFirstRunBonusOnlyTheFirstTime) {
    Modules.totalKey = 10;
    Modules.coinPlayer = 12;
    OpenOffer();
    // One step short of the 150-step life, so the cooldown icon has 1/150 of its fill left. The
    // tolerance is far below one step's worth, which pins the exact step.
    Step(149);
    EXPECT_TRUE(Offer()->mesShow);
    EXPECT_NEAR(UiHooks::Fill(Offer()->iconCooldown.Get()), 1.0f / 150.0f, 1e-4f);
    Step(2);
    EXPECT_FALSE(Offer()->mesShow);
    EXPECT_FALSE(Shown(page->mesSaveMeBox));
    Offer()->ButtonSaveMeClick();  // too late: nothing is paid
    EXPECT_EQ(Modules.totalKey, 10);
    // The bonus is credited as soon as the offer expires, while the run's own 12 coins wait until
    // the bonus box is closed.
    EXPECT_EQ(Modules.totalCoin, 5000);
    EXPECT_EQ(std::count(Modules.listSkisUnlock.begin(), Modules.listSkisUnlock.end(), "002"), 1);
    EXPECT_EQ(Modules.bonusFirst, 1);
    ASSERT_TRUE(Shown(page->bonusFirstBox));
    UiHooks::Click(page->bonusFirstBox->FindDeep("ButtonCloseBox"));
    UiHooks::Click(page->bonusFirstBox->FindDeep("ButtonCloseBox"));  // a second tap does nothing
    EXPECT_EQ(Modules.totalCoin, 5012);                               // the run's coins banked once
    EXPECT_TRUE(Shown(page->containAchievement));
    EXPECT_TRUE(engine.prefs().HasKey("SaveBonusWinFirst"));

    // The next run that ends through a dialog goes straight to the results.
    page->ResetGame();
    // With the bonus already given, only these 3 coins are added: 5012 + 3 = 5015. The tap outside
    // ends the run at once, without waiting for the countdown.
    Modules.coinPlayer = 3;
    OpenOffer();
    Offer()->PanelOutsideClick();
    EXPECT_EQ(Modules.totalCoin, 5015);
    EXPECT_FALSE(Shown(page->bonusFirstBox));
    EXPECT_TRUE(Shown(page->containAchievement));
}

TEST_F(Dialogs, MissingKeysRetriesOrEndsTheRun) {
    Modules.totalKey = 0;
    OpenOffer();
    Offer()->ButtonSaveMeClick();
    auto* buy = page->mesNotEnoughKey->GetComponent<MessageBuyKeys>();
    ASSERT_TRUE(Shown(page->mesNotEnoughKey));
    // The retry goes through the same payment as the offer, so the single key is spent and the run
    // goes on.
    Modules.totalKey = 1;  // keys arrived meanwhile: the retry pays
    buy->ButtonApply();
    EXPECT_EQ(Modules.totalKey, 0);
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    EXPECT_FALSE(Shown(page->mesNotEnoughKey));

    // Marks the first-run bonus as given. Otherwise the end of the run would stop at the bonus box
    // instead of the results.
    Modules.bonusFirst = 1;
    OpenOffer();
    Offer()->ButtonSaveMeClick();
    // Cancelling ends the run. The repeated call stands for a double tap and must leave the
    // results as they are.
    buy->ButtonCancel();
    buy->ButtonCancel();
    EXPECT_TRUE(Shown(page->containAchievement));
    EXPECT_EQ(Modules.totalKey, 0);
}

TEST_F(Dialogs, PauseStopsTimeAndResumesAfterACountdownOfThreeOnlyOnce) {
    StartRun();
    page->ButtonPauseGameClick();
    // The pause is checked after a step, when the time scale has reached zero.
    Step();
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    auto* pause = page->mesPauseGame->GetComponent<MessagePauseGame>();
    auto* count = page->mesCountTime->GetComponent<MessageTimeCount>();
    pause->ButtonCloseClick();
    pause->ButtonCloseClick();  // no second countdown
    Step();
    ASSERT_TRUE(count->Counting());
    // A second countdown started by the repeated click would add another number under this object.
    EXPECT_EQ(page->mesCountTime->ChildCount(), 2u);  // the label and one number
    EXPECT_EQ(UiHooks::Text(count->numberNow.Get()), "3");
    // Each number stands for fifty steps. The countdown must advance while the time scale is zero,
    // so it cannot depend on scaled game time.
    Step(50);
    EXPECT_EQ(UiHooks::Text(count->numberNow.Get()), "2");
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    Step(50);
    EXPECT_EQ(UiHooks::Text(count->numberNow.Get()), "1");
    // Time, both dialogs and the play status come back together, only when the last number has run
    // out.
    Step(50);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(Shown(page->mesCountTime));
    EXPECT_FALSE(Shown(page->mesPauseGame));
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
}

TEST_F(Dialogs, BackKeyWhilePausedResumesLikeTheCloseButton) {
    StartRun();
    engine.input.InjectKeyDown(zv::Key::Back);
    Step();
    engine.input.InjectKeyUp(zv::Key::Back);
    Step();
    // The page's input opens the pause only through its own input component; open it here as the key would.
    page->ButtonPauseGameClick();
    Step();
    ASSERT_TRUE(Shown(page->mesPauseGame));
    // The earlier press was released and stepped past, so this is a new key-down, which the open
    // pause dialog takes as a tap on its close button.
    engine.input.InjectKeyDown(zv::Key::Back);
    Step();
    engine.input.InjectKeyUp(zv::Key::Back);
    EXPECT_TRUE(page->mesCountTime->GetComponent<MessageTimeCount>()->Counting());
    // Well past the 150 steps of the countdown, so the run must have resumed by now.
    Step(200);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

TEST_F(Dialogs, HomeKeepsANewBestAndTheCoinsAndShowsTheMenu) {
    StartRun();
    // The run's 250 beats the stored 100 and replaces it, whereas the coins are added to the
    // total.
    Modules.totalScore = 100.0f;
    Modules.scorePlayer = 250.0f;
    Modules.coinPlayer = 40;
    Modules.totalMysteryBox = 2;
    page->ButtonPauseGameClick();
    Step();
    page->mesPauseGame->GetComponent<MessagePauseGame>()->ButtonHomeClick();
    EXPECT_FLOAT_EQ(Modules.totalScore, 250.0f);
    EXPECT_EQ(Modules.totalCoin, 40);
    EXPECT_TRUE(engine.prefs().HasKey("SaveScore"));
    EXPECT_EQ(Modules.statusGame, StatusGame::menu);
    // Going home drops the boxes collected in the run, so neither the box opening nor the result
    // screens may appear below.
    EXPECT_EQ(Modules.totalMysteryBox, 0);
    // Leaving for the menu restores the time scale directly, with no countdown.
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_TRUE(Shown(page->containUIMenu));
    EXPECT_FALSE(Shown(page->containHighScore));
    EXPECT_FALSE(Shown(page->containOpenBox));
    EXPECT_FALSE(Shown(page->containAchievement));
}

TEST_F(Dialogs, BonusRoadBannerNeverReplacesAWinOrLoseBanner) {
    StartRun();
    zv::GameObject* banner = page->panelTextEffectBonus.Get();
    // Reads both lines of the banner afresh at each call, so one comparison covers the whole
    // message.
    auto top = [&] { return TextOf(banner, "Top") + "/" + TextOf(banner, "Down"); };
    DialogRoutines::ShowMessageBonusRoad(2);
    EXPECT_EQ(top(), AllLanguages::playBonus[0] + "/" + AllLanguages::playRoad[0]);
    DialogRoutines::ShowMessageBonusRoad(0);  // a win replaces a bonus-road banner
    EXPECT_EQ(top(), AllLanguages::playWinTop[0] + "/" + AllLanguages::playWinDown[0]);
    // The green gradient end belongs to the win banner, so the style has to change along with the
    // words.
    EXPECT_EQ(banner->FindDeep("Top")->GetComponent<zv::Label>()->gradient.endColor, glm::vec4(0, 1, 0, 1));
    DialogRoutines::ShowMessageBonusRoad(2);  // ignored while the win shows
    EXPECT_EQ(top(), AllLanguages::playWinTop[0] + "/" + AllLanguages::playWinDown[0]);
    Step(200);  // the banner's animation ends and hides it
    EXPECT_FALSE(banner->activeSelf());
    // Once the win banner has hidden itself it no longer blocks, and the same request that was
    // ignored above is shown.
    DialogRoutines::ShowMessageBonusRoad(2);
    EXPECT_EQ(top(), AllLanguages::playBonus[0] + "/" + AllLanguages::playRoad[0]);
    EXPECT_EQ(Modules.oldTypeMessage, 2);
}

}  // namespace
