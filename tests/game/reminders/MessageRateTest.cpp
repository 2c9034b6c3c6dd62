// The rating prompt in the whole game scene: offered from the third launch on, a second after the menu
// shows with nothing else open, until its rate button is pressed.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "fakes/FakeDevice.h"
#include "progress/SaveLoadData.h"
#include "reminders/MessageRate.h"
#include "scene/GameScenes.h"

namespace {

struct RatePrompt : ::testing::Test {
    zv::Engine engine;
    zv::FakeDevice device;
    void Start(int launchesBefore) {
        Modules = {};
        engine.SetPrefsPath("");
        engine.prefs().SetInt("SaveTotalUseGame", launchesBefore);
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(7);
        StartGame(engine, ZV_CONTENT_DIR);
        Modules.device = &device;
        for (int i = 0; i < 120 * 60 && engine.ActiveScene() != "MainGame"; ++i) engine.Step(1.0f / 60.0f);
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) engine.Step(1.0f / 60.0f);
    }
    PageMainGame* Page() const {
        zv::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<PageMainGame>() : nullptr;
    }
};

TEST_F(RatePrompt, NeverOnTheFirstTwoLaunches) {
    Start(1);  // this is the second launch
    Run(2.0f);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Modules.totalUseGame, 2);
    EXPECT_FALSE(UiHooks::Shown(Page()->rateBox.Get()));
}

TEST_F(RatePrompt, ThirdLaunchOffersItCloseBringsItBackRateEndsIt) {
    Start(2);
    Run(0.5f);
    PageMainGame* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(UiHooks::Shown(page->rateBox.Get()));  // a second after the menu shows
    Run(1.0f);
    ASSERT_TRUE(UiHooks::Shown(page->rateBox.Get()));
    auto* rate = page->rateBox->GetComponent<MessageRate>();
    rate->ButtonCloseClick();
    Run(1.0f);
    EXPECT_FALSE(UiHooks::Shown(page->rateBox.Get()));
    EXPECT_EQ(Modules.clickRate, 0);
    // Back to the menu with another dialog open: not over it.
    UiHooks::Open(page->mesSetting.Get());
    page->ResetGame();
    Run(1.5f);
    EXPECT_FALSE(UiHooks::Shown(page->rateBox.Get()));
    UiHooks::Show(page->mesSetting.Get(), false);
    page->ResetGame();
    Run(1.5f);
    ASSERT_TRUE(UiHooks::Shown(page->rateBox.Get()));
    Modules.linkChange = "https://zorvane.example/";
    Modules.linkStoreGame = "?index=0";
    rate->ButtonRateClick();
    EXPECT_EQ(device.opened, std::vector<std::string>{"https://zorvane.example/?index=0"});
    EXPECT_EQ(Modules.clickRate, 1);
    Run(1.0f);
    page->ResetGame();
    Run(1.5f);
    EXPECT_FALSE(UiHooks::Shown(page->rateBox.Get()));
    // An automatic start (a page's play button) never offers it either.
    Modules.clickRate = 0;
    Modules.autoTapPlay = true;
    page->ResetGame();
    Run(1.5f);
    EXPECT_FALSE(UiHooks::Shown(page->rateBox.Get()));
}

}  // namespace
