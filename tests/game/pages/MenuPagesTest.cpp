// The menu pages as the player meets them: shop rows with their one-second errors, the chest box into the
// box page and back, the box page's taps, the characters page's button, the settings dialog and the
// language list.
#include <gtest/gtest.h>

#include <functional>

#include "Settings.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "fakes/FakeDevice.h"
#include "hero/HeroInput.h"
#include "locale/AllLanguages.h"
#include "pages/AutoScaleUILabel.h"
#include "pages/MessageListLanguage.h"
#include "pages/MessageSetting.h"
#include "pages/PageConstructHero.h"
#include "pages/PageOpenMysteryBox.h"
#include "pages/TextLoading.h"
#include "progress/SaveLoadData.h"
#include "scene/GameUiBuilder.h"

namespace {

// Each test gets its own engine with the interface built by GameUiBuilder and drives it through
// clicks and key presses. One Step frame is 0.02 s, so 50 frames make a second, and the frame
// counts in the tests are chosen against that. Modules and the SaveLoadData store are global and
// outlive a test, so SetUp starts them afresh and TearDown clears them.
struct Pages : ::testing::Test {
    zv::Engine engine;
    PageMainGame* page = nullptr;
    void SetUp() override {
        Modules = {};
        Modules.gameGuide = "NO";
        engine.SetPrefsPath("");
        // The store is set before the interface is built, so loads and saves from here on reach
        // this engine's own preferences.
        SaveLoadData::SetStore(&engine.prefs());
        Modules.engine = &engine;
        // A fixed seed makes engine.random repeat the same draws on each run.
        engine.random.Seed(3);
        zv::GameObject* cam = engine.CreateObject("Main Camera");
        // The camera stays inactive while its components are added and the interface is built. It
        // is switched on last, so the page becomes active with its containers already in place.
        cam->SetActive(false);
        cam->AddComponent<HeroInput>();
        page = cam->AddComponent<PageMainGame>();
        GameUiBuilder::Build(engine, *page);
        cam->SetActive(true);
        Step();
    }
    // The engine member is destroyed after TearDown, while Modules and the store would go on
    // pointing at it. Clearing both keeps the next test from reaching a dead engine.
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(0.02f);
    }
    // The name is looked up below root only, so rows that share child names such as ButtonBuy are
    // told apart by passing the row itself. A null root is handed on as nullptr instead of being
    // dereferenced.
    bool Click(zv::GameObject* root, const std::string& name) {
        return UiHooks::Click(root ? root->FindDeep(name) : nullptr);
    }
    std::string TextOf(zv::GameObject* root, const std::string& name) {
        return UiHooks::Text(root ? root->FindDeep(name) : nullptr);
    }
    zv::GameObject* Shop() { return page->containShopItem.Get(); }
    zv::GameObject* Box() { return page->containOpenBox.Get(); }
    // Press and release get a frame each, so the pages see the key down for one frame and a second
    // PressBack counts as a new press. The call uses up 0.04 s of game time.
    void PressBack() {
        engine.input.InjectKeyDown(zv::Key::Escape);
        Step();
        engine.input.InjectKeyUp(zv::Key::Escape);
        Step();
    }
};

TEST_F(Pages, ShopRowShowsItsErrorForOneSecondAndChargesNothing) {
    // Ten head starts is the most a player can hold, and the coins are ample, so the refusal below
    // can only come from the count.
    Modules.totalHeadStart = 10;
    Modules.totalCoin = 50000;
    page->ButtonShopClick();
    Step();
    zv::GameObject* row = Shop()->FindDeep("ItemBuy4");
    EXPECT_EQ(TextOf(row, "TextCost"), "2500");  // from the catalogue
    EXPECT_EQ(TextOf(row, "TextNote"), "Total: 10");
    ASSERT_TRUE(Click(row, "ButtonBuy"));
    EXPECT_EQ(TextOf(row, "TextNote"), "Maximum number");
    EXPECT_EQ(Modules.totalCoin, 50000);
    // 45 frames are 0.9 s, just inside the second the error stays up. The ten after them make 1.1
    // s, when the row must show its total again.
    Step(45);
    EXPECT_EQ(TextOf(row, "TextNote"), "Maximum number");
    Step(10);
    EXPECT_EQ(TextOf(row, "TextNote"), "Total: 10");
    // An upgrade bought through its row: the price and the bar move on.
    zv::GameObject* up = Shop()->FindDeep("Upgrade0");
    Click(Shop(), "ButtonUpgrades");
    ASSERT_TRUE(Click(up, "ButtonBuy"));
    // Level 0 costs 500, so 50000 coins become 49500. The row then shows the next price, 1000, and
    // the bar stands at one level of ten, 0.1.
    EXPECT_EQ(Modules.levelUpgradeRocket, 1);
    EXPECT_EQ(TextOf(up, "TextCost"), "1000");
    EXPECT_EQ(TextOf(Shop(), "TextCoin"), "49500");
    EXPECT_FLOAT_EQ(UiHooks::Fill(up->FindDeep("Fill")), 0.1f);
}

TEST_F(Pages, ChestBoxOpensOnceAndReturnsToTheShop) {
    // Exactly the price of a chest box, so the purchase leaves 0 coins.
    Modules.totalCoin = 3000;
    page->ButtonShopClick();
    Step();
    ASSERT_TRUE(Click(Shop()->FindDeep("ItemBuy3"), "ButtonBuy"));
    EXPECT_EQ(Modules.totalCoin, 0);
    // The shop notes where the box page has to return to. The last tap of this test follows that
    // name back to the shop.
    EXPECT_EQ(Modules.nextPageOpenBox, "ShopItems");
    ASSERT_TRUE(UiHooks::Shown(Box()));
    EXPECT_FALSE(UiHooks::Shown(Shop()));
    auto* box = Box()->GetComponent<PageOpenMysteryBox>();
    EXPECT_EQ(TextOf(Box(), "TextStatus"), "Tap to open!");
    // Taps during the opening are refused, however many.
    box->timeCreateItem = 1.5f;
    box->TapScene();
    // Taken after the first tap but before the reward is granted, so these are the counts the
    // reward is compared with.
    const int keys = Modules.totalKey, coins = Modules.totalCoin, skis = Modules.totalSkis;
    // Seventy frames are 1.4 s, short of the 1.5 s set in timeCreateItem, so no box may count as
    // opened yet. The ten frames after the loop bring the time to 1.6 s and the reward is there.
    for (int i = 0; i < 70; ++i) box->TapScene(), Step();  // past the 1 s tap lock, before the reward
    EXPECT_EQ(box->boxesOpened, 0);
    EXPECT_TRUE(UiHooks::Shown(Box()));
    Step(10);
    EXPECT_EQ(box->boxesOpened, 1);
    // The reward can be of several kinds, so the check adds up the counters instead of naming one.
    EXPECT_NE(Modules.totalKey + Modules.totalCoin + Modules.totalSkis + Modules.totalHeadStart +
                  Modules.totalScoreBooster,
              keys + coins + skis);
    EXPECT_EQ(TextOf(Box(), "TextStatus"), "Tap to continue");
    EXPECT_EQ(Modules.totalMysteryBox, 0);  // a bought box was never counted
    // Once the reward is shown, the same tap that opened the box leaves the page. boxesOpened
    // staying at 1 proves that it did not open another.
    box->TapScene();
    EXPECT_TRUE(UiHooks::Shown(Shop()));
    EXPECT_FALSE(UiHooks::Shown(Box()));
    EXPECT_EQ(box->boxesOpened, 1);
}

TEST_F(Pages, BoxesOfARunOpenOneAfterAnotherThenTheResults) {
    // The state a finished run would leave is set by hand: three boxes waiting and the results
    // page as the place to go afterwards. The containers are then switched directly, without
    // playing a run.
    Modules.totalMysteryBox = 3;
    Modules.nextPageOpenBox = "ShowAchievement";
    UiHooks::Show(page->containMainGame.Get(), false);
    UiHooks::Show(Box(), true);
    auto* box = Box()->GetComponent<PageOpenMysteryBox>();
    // The count drops when a box opens, not when the player moves on: TextBox shows 3, the opening
    // makes it 2, and the back key brings up the next box reading 2. After the third box the count
    // is 0, so the same key leads to the results.
    for (int left = 3; left > 0; --left) {
        EXPECT_EQ(TextOf(Box(), "TextBox"), std::to_string(left));
        box->TapScene();
        box->TapScene();  // a double tap opens once
        // 55 frames are 1.1 s, past the one-second tap lock, so the back key that follows is
        // accepted as a tap.
        Step(55);
        EXPECT_EQ(Modules.totalMysteryBox, left - 1);
        PressBack();  // the back key taps too
    }
    EXPECT_EQ(box->boxesOpened, 3);
    EXPECT_FALSE(UiHooks::Shown(Box()));
    EXPECT_TRUE(UiHooks::Shown(page->containAchievement.Get()));
}

TEST_F(Pages, CharacterButtonReadsSelectedUnlockedOrPrice) {
    // No character models here: the button logic is checked through its text rule.
    Modules.listHeroUnlock = {"001", "002"};
    // The first argument picks the list: false for characters, true for boards. Code 001 is the
    // one in use after the reset, and 002 is owned but not in use.
    EXPECT_EQ(PageConstructHero::ButtonText(false, "001"), "SELECTED");
    EXPECT_EQ(PageConstructHero::ButtonText(false, "002"), "UNLOCKED");
    EXPECT_EQ(PageConstructHero::ButtonText(false, "004"), "20000");
    EXPECT_EQ(PageConstructHero::ButtonText(true, "003"), "10000");  // no price given: the default
    EXPECT_EQ(PageConstructHero::ButtonText(true, "077"), "-");      // not sold
}

TEST_F(Pages, SettingsRowsCycleAndSaveEveryKey) {
    page->ButtonSettingClick();
    Step();
    zv::GameObject* set = page->mesSetting.Get();
    ASSERT_TRUE(UiHooks::Shown(set));
    EXPECT_EQ(UiHooks::Text(set->FindDeep("ButtonLanguage")->FindChild("Value")), "EN");
    EXPECT_EQ(UiHooks::Text(set->FindDeep("ButtonReducedEffects")->FindChild("Value")), "High");
    EXPECT_EQ(UiHooks::Text(set->FindDeep("ButtonSkyEffect")->FindChild("Value")), "Off");
    // The row has three values and starts at High, so the first press wraps to Low and the fourth
    // reaches Low again. That last value is what the saved "2" below stands for.
    for (const char* shown : {"Low", "Medium", "High", "Low"}) {
        ASSERT_TRUE(Click(set, "ButtonReducedEffects"));
        EXPECT_EQ(UiHooks::Text(set->FindDeep("ButtonReducedEffects")->FindChild("Value")), shown);
    }
    EXPECT_EQ(SaveLoadData::LoadData("SaveReducedEffect", true), "2");
    EXPECT_EQ(UiHooks::Text(set->FindDeep("ButtonShowFps")->FindChild("Value")), "Off");
    ASSERT_TRUE(Click(set, "ButtonShowFps"));
    EXPECT_EQ(UiHooks::Text(set->FindDeep("ButtonShowFps")->FindChild("Value")), "On");
    EXPECT_EQ(SaveLoadData::LoadData("SaveShowFps", true), "1");
    // Only the effects and FPS rows have been pressed so far, yet the keys of untouched rows must
    // hold a value as well.
    for (const char* key : {"SaveSetLanguage", "SaveSetVolumeBG", "SaveSetVolumeAT", "SaveSkyEffect",
                            "SaveSensitivity", "SaveCountryEnemy", "SaveCurvedWorld", "SaveShowFps"})
        EXPECT_FALSE(SaveLoadData::LoadData(key, true).empty()) << key;
    // A value out of range shows the "other" label; the next press brings it back.
    Modules.countryEnemy = 7;
    // The field was changed behind the dialog's back, so the dialog has to be started again to
    // read it into its row.
    set->GetComponent<MessageSetting>()->StartShowMessage();
    EXPECT_EQ(UiHooks::Text(set->FindDeep("ButtonCountryEnemy")->FindChild("Value")), "Friend");
    Click(set, "ButtonCountryEnemy");
    EXPECT_EQ(Modules.countryEnemy, 0);
    PressBack();
    // Twenty more frames, 0.4 s, give the dialog time to close before it is checked.
    Step(20);
    EXPECT_FALSE(UiHooks::Shown(set));
}

TEST_F(Pages, SensitivitySliderSetsTheSwipeThresholds) {
    page->ButtonSettingClick();
    Step();
    auto* slider = page->mesSetting->FindDeep("SliderSensitivity")->GetComponent<zv::Slider>();
    EXPECT_FLOAT_EQ(slider->Value(), 0.6f);
    auto* input = page->gameObject().GetComponent<HeroInput>();
    // The offset falls evenly as the slider rises: 10 - 20 * value. For 0.6, the starting
    // position, that is 10 - 12 = -2. A higher sensitivity therefore means a shorter swipe is
    // enough.
    const std::pair<float, int> cases[] = {{0.0f, 10}, {0.5f, 0}, {0.6f, -2}, {1.0f, -10}};
    for (const auto& [value, offset] : cases) {
        slider->SetValue(value);
        EXPECT_EQ(MessageSetting::SensitivityOffset(Modules.valueSensitivity), offset) << value;
        // The offset is added to the original distance, not to the current one, so moving the
        // slider again and again does not pile up offsets.
        EXPECT_FLOAT_EQ(input->swipe.minSwipeDistX, input->originSwipeDistX + static_cast<float>(offset));
        EXPECT_EQ(SaveLoadData::LoadData("SaveSensitivity", true), std::to_string(Modules.valueSensitivity));
    }
}

TEST_F(Pages, LanguageChoiceRefreshesEverythingAndEndsDetection) {
    Modules.LoadDataSave();  // a fresh profile: no name of the player's own
    // The rest of the test needs the name to be the current language's placeholder. Choosing
    // another language must then swap it for that language's placeholder.
    ASSERT_EQ(Modules.fbName, AllLanguages::topNoName[Modules.indexLanguage]);
    page->ButtonSettingClick();
    Step();
    zv::GameObject* set = page->mesSetting.Get();
    ASSERT_TRUE(Click(set, "ButtonLanguage"));
    Step();
    zv::GameObject* list = page->listLanguageBox.Get();
    ASSERT_TRUE(UiHooks::Shown(list));
    std::vector<std::string> names;
    zv::GameObject* content = list->FindDeep("Content");
    // The names are read from the rows as shown, in child order, and that order is also the
    // language index: child 3 sets indexLanguage to 3 below.
    for (size_t i = 0; i < content->ChildCount(); ++i) names.push_back(TextOf(content->Child(i), "Name"));
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(names[3], "Deutsche");
    EXPECT_EQ(names[6], AllLanguages::listLanguage[6]);
    ASSERT_TRUE(UiHooks::Click(content->Child(3)));
    EXPECT_EQ(Modules.indexLanguage, 3);
    EXPECT_EQ(SaveLoadData::LoadData("SaveSetLanguage", true), "DE");
    // Choosing by hand stores "0" here, which ends the automatic detection, so it cannot override
    // the player's choice later.
    EXPECT_EQ(SaveLoadData::LoadData("SaveCheckLanguage", true), "0");
    EXPECT_EQ(UiHooks::Text(set->FindDeep("ButtonLanguage")->FindChild("Value")), "DE");
    // The menu behind the dialogs has to change its text at once, without being opened again.
    EXPECT_EQ(UiHooks::Text(page->textTapToPlay.Get()), AllLanguages::menuTapToPlay[3]);
    EXPECT_EQ(Modules.fbName, AllLanguages::topNoName[3]);
    // The list closes by itself after a choice, while the settings under it stay open.
    Step(20);
    EXPECT_FALSE(UiHooks::Shown(list));
    EXPECT_TRUE(UiHooks::Shown(set));
    // With the list open over the settings, one back press closes both.
    Click(set, "ButtonLanguage");
    Step();
    PressBack();
    Step(20);
    EXPECT_FALSE(UiHooks::Shown(list));
    EXPECT_FALSE(UiHooks::Shown(set));
}

// On the menu itself the back key opens the settings. The press that closes a page must not be
// taken a second time by the menu it uncovers.
TEST_F(Pages, BackKeyOnAPageReturnsToTheMenuWithoutOpeningSettings) {
    page->ButtonShopClick();
    Step();
    PressBack();
    // Two further frames let a late reaction to the same press show up before the checks.
    Step(2);
    EXPECT_FALSE(UiHooks::Shown(Shop()));
    EXPECT_TRUE(UiHooks::Shown(page->containMainGame.Get()));
    EXPECT_FALSE(UiHooks::Shown(page->mesSetting.Get()));
}

}  // namespace

namespace {

TEST_F(Pages, WaitingLabelGrowsItsDotsEverySecond) {
    zv::GameObject* o = engine.CreateObject("Waiting");
    o->AddComponent<zv::Label>()->text = "";
    auto* waiting = o->AddComponent<TextLoading>();
    waiting->CallStart();
    EXPECT_EQ(UiHooks::Text(o), "");  // unchanged until the first step
    // Checked half-way between steps: 0.5, 1.5, 2.5, 3.5 and 4.5 s.
    for (const char* shown : {"Loading.", "Loading..", "Loading...", "Loading", "Loading."}) {
        Step(50);
        EXPECT_EQ(UiHooks::Text(o), shown);
    }
    waiting->CallStart();  // a restart starts the row again
    Step(15);
    EXPECT_EQ(UiHooks::Text(o), "Loading.");
}

TEST_F(Pages, LabelBackgroundFollowsTheTextLength) {
    // The background is the label's parent, and AutoScaleUILabel resizes both from the length of
    // the text.
    zv::GameObject* back = engine.CreateObject("Back");
    back->AddComponent<zv::RectTransform>()->sizeDelta = {120, 40};
    zv::GameObject* o = engine.CreateObject("Label", back);
    o->AddComponent<zv::RectTransform>()->sizeDelta = {100, 30};
    auto* label = o->AddComponent<zv::Label>();
    auto* scale = o->AddComponent<AutoScaleUILabel>();
    scale->background = back;
    label->text = "ABCDEFGHIJ";
    Step();
    // Both widths checked in this test fit 100 plus 7 per character: ten letters give 170, and the
    // three characters below give 121. Counting their nine UTF-8 bytes would give 163.
    EXPECT_FLOAT_EQ(back->GetComponent<zv::RectTransform>()->sizeDelta.x, 170.0f);
    // The label stays 20 narrower than its background, as it was set up (100 against 120).
    EXPECT_EQ(o->GetComponent<zv::RectTransform>()->sizeDelta, glm::vec2(150.0f, 40.0f));
    label->text = "日本語";  // characters, not bytes
    Step();
    EXPECT_FLOAT_EQ(back->GetComponent<zv::RectTransform>()->sizeDelta.x, 121.0f);
}

}  // namespace

namespace {

TEST_F(Pages, ShopRowsOpenOneAtATimeOverTenSteps) {
    page->ButtonShopClick();
    Step();
    zv::GameObject* first = Shop()->FindDeep("ItemBuy2");
    zv::GameObject* second = Shop()->FindDeep("ItemBuy3");
    // Both helpers read the row's rectangle afresh on each call, so they follow the animation.
    auto height = [](zv::GameObject* row) { return row->GetComponent<zv::RectTransform>()->sizeDelta.y; };
    auto top = [](zv::GameObject* row) { return row->GetComponent<zv::RectTransform>()->anchoredPosition.y; };
    // The closed height and the second row's place are noted before the first tap, because the
    // later checks measure movement against them.
    const float closed = height(first);
    const float secondTop = top(second);
    ASSERT_TRUE(UiHooks::Click(first));
    // Half of the ten steps: the row is already growing, but its detail text stays hidden until it
    // is fully open.
    Step(5);
    EXPECT_GT(height(first), closed);
    EXPECT_FALSE(UiHooks::Shown(first->FindDeep("TextDetail")));
    Step(5);
    const float open = height(first);
    EXPECT_TRUE(UiHooks::Shown(first->FindDeep("TextDetail")));
    // The vertical position falls as a row moves down, so the growth of the first row is
    // subtracted.
    EXPECT_FLOAT_EQ(top(second), secondTop - (open - closed));  // the rows below move down
    ASSERT_TRUE(UiHooks::Click(second));                        // opening another closes the first
    // Closing the first row and opening the second share the same ten steps and do not wait for
    // each other.
    Step(10);
    EXPECT_FLOAT_EQ(height(first), closed);
    EXPECT_FLOAT_EQ(height(second), open);
    UiHooks::Click(second);  // a tap on an open row closes it
    Step(10);
    EXPECT_FLOAT_EQ(height(second), closed);
}

}  // namespace

namespace {

// Boards are plain templates named by their code, so the board panel runs here without models.
TEST_F(Pages, BoardButtonBuysChoosesOrStaysDisabled) {
    // One board of each sort: 001 is owned from the start, 004 is for sale, and 077 is missing
    // from the catalogue. They must be in the list before the panel is opened, since it makes its
    // thumbnails from them.
    for (const char* code : {"001", "004", "077"}) {
        zv::GameObject* t = engine.CreateObject(code);
        t->MakeTemplate();
        Modules.listSkisUse.push_back(t);
    }
    page->ButtonHeroClick();
    Step();
    zv::GameObject* hero = page->containHeroConstruct.Get();
    auto* p = hero->GetComponent<PageConstructHero>();
    p->ButtonBuySkisClick(true);
    // The thumbnails are spread over several steps, so content must not be read until Building()
    // is false: three boards, three steps.
    EXPECT_TRUE(p->Building());
    Step(3);  // one thumbnail per fixed step
    EXPECT_FALSE(p->Building());
    zv::GameObject* content = p->contentSkis.Get();
    ASSERT_EQ(content->ChildCount(), 3u);
    EXPECT_EQ(UiHooks::Text(p->textCoinSkis.Get()), "SELECTED");
    // Not in the catalogue: shown, but the button is off and nothing is charged.
    Modules.totalCoin = 99999;
    ASSERT_TRUE(UiHooks::Click(content->FindChild("Skis077")));
    EXPECT_EQ(UiHooks::Text(p->textCoinSkis.Get()), "-");
    EXPECT_FALSE(p->buttonCoinSkis->GetComponent<zv::Button>()->interactable);
    p->ButtonCoinSkisClick();  // even a call past the switched-off button takes nothing
    EXPECT_EQ(Modules.totalCoin, 99999);
    EXPECT_EQ(Modules.listSkisUnlock, std::vector<std::string>{"001"});
    // One coin short: NOT ENOUGH for a second, a tap meanwhile does nothing, then the price again.
    Modules.totalCoin = 5999;
    UiHooks::Click(content->FindChild("Skis004"));
    // Boards have prices of their own: board 004 costs 6000, while the character with the same
    // code costs 20000.
    EXPECT_EQ(UiHooks::Text(p->textCoinSkis.Get()), "6000");
    ASSERT_TRUE(UiHooks::Click(p->buttonCoinSkis.Get()));
    EXPECT_EQ(UiHooks::Text(p->textCoinSkis.Get()), "NOT ENOUGH");
    Step(30);
    // The coins now suffice, so a tap that got through would buy the board. Still having 6000
    // after it proves that the tap was refused because of the message.
    Modules.totalCoin = 6000;
    UiHooks::Click(p->buttonCoinSkis.Get());
    EXPECT_EQ(Modules.totalCoin, 6000);
    // With the 30 frames before, this makes 1.1 s since the message appeared, so the price is back
    // and the button takes taps again.
    Step(25);
    EXPECT_EQ(UiHooks::Text(p->textCoinSkis.Get()), "6000");
    // Exactly the price: bought, chosen and saved.
    UiHooks::Click(p->buttonCoinSkis.Get());
    EXPECT_EQ(Modules.totalCoin, 0);
    EXPECT_EQ(UiHooks::Text(p->textCoinSkis.Get()), "SELECTED");
    // Owned codes are saved as one string joined by semicolons, in the order they were gained.
    EXPECT_EQ(SaveLoadData::LoadData("SaveSkisUnlock", true), "001;004");
    EXPECT_EQ(SaveLoadData::LoadData("SaveSkisHero", true), "004");
    // The list was scrolled to the chosen board when it was built; the back key leaves the page.
    PressBack();
    Step(2);
    EXPECT_FALSE(UiHooks::Shown(hero));
    EXPECT_TRUE(UiHooks::Shown(page->containMainGame.Get()));
}

}  // namespace

namespace {

TEST_F(Pages, PrivacyPolicyOpensTheAddressOfTheSettingsAndQuitEndsTheGame) {
    // Modules keeps only the addresses of these two locals, so the engine must not be stepped once
    // the test body has ended. TearDown then clears the pointers.
    zv::FakeDevice device;
    zv::Settings settings;
    settings.Set("privacy.address", "https://example.org/policy");
    Modules.device = &device;
    Modules.settings = &settings;
    page->ButtonSettingClick();
    Step();
    ASSERT_TRUE(Click(page->mesSetting.Get(), "ButtonPrivacyPolicy"));
    // The size is asserted first, because the next line reads the first entry.
    ASSERT_EQ(device.opened.size(), 1u);
    EXPECT_EQ(device.opened[0], "https://example.org/policy");
    // The fake device only records the request, so the test can check it and carry on.
    ASSERT_TRUE(Click(page->mesSetting.Get(), "ButtonQuitGame"));
    EXPECT_TRUE(device.QuitRequested());
}

}  // namespace

namespace {

// A taller window gives the pages' bodies more room; their header and the characters' thumbnail row keep
// their height in canvas units (they once stretched with the window and cut through the hero's picture).
TEST_F(Pages, HeaderAndThumbnailRowKeepTheirHeightInTallWindows) {
    for (const auto& size : {glm::ivec2(480, 800), glm::ivec2(540, 960), glm::ivec2(720, 1600)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        // The new size is followed by one frame, so the layout is measured only after it could
        // adapt.
        engine.input.SetScreenSize(size.x, size.y);
        Step();
        // One canvas unit in pixels: 1 at a width of 480, 1.125 at 540 and 1.5 at 720. At 720 x
        // 1600 the header must therefore be 180 pixels high.
        const float unit = static_cast<float>(size.x) / 480.0f;  // all three are as wide as the reference
        // The pages are measured without being opened, so their layout has to hold while they are
        // hidden.
        for (zv::GameObject* root : {Modules.containShopItem.Get(), Modules.containHeroConstruct.Get(),
                                     Modules.containAchievement.Get()}) {
            ASSERT_NE(root, nullptr);
            zv::GameObject* header = root->FindDeep("Header");
            ASSERT_NE(header, nullptr) << root->name;
            const zv::UiRect r = header->GetComponent<zv::RectTransform>()->ScreenRect();
            EXPECT_NEAR(r.height, 120.0f * unit, 0.5f) << root->name;
            // Screen y grows upwards, so a header that touches the top edge has its yMax at the
            // window height.
            EXPECT_NEAR(r.yMax(), static_cast<float>(size.y), 0.5f) << root->name;
        }
        for (const char* list : {"ListHero", "ListSkis"}) {
            zv::GameObject* view = Modules.containHeroConstruct.Get()->FindDeep(list);
            ASSERT_NE(view, nullptr) << list;
            const zv::UiRect r = view->GetComponent<zv::RectTransform>()->ScreenRect();
            EXPECT_NEAR(r.height, 88.0f * unit, 0.5f) << list;
            // The row hangs 584 units below the top edge and not above the bottom one. At 720 x
            // 1600 its top is at 1600 - 876 = 724, and it is 132 pixels high.
            EXPECT_NEAR(r.yMax(), static_cast<float>(size.y) - 584.0f * unit, 0.5f) << list;
        }
    }
}

}  // namespace
