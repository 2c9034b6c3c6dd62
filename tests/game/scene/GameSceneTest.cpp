// The whole game scene built from content: loading, the menu, a tap into a run, and the screens' names.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "hero/HeroController.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"

namespace {

// Drives the real game frame by frame, with no window or clock: SetUp resets the global Modules,
// hands the engine's prefs to SaveLoadData and seeds the random numbers, all before StartGame
// builds the scenes from the content folder. The tests then step the engine at 60 frames a second
// until the state they want is reached, and check Modules, the page's containers and the hero.
// TearDown takes the store pointer back and empties Modules while the engine, a member of the
// fixture, still exists.
struct GameScene : ::testing::Test {
    zv::Engine engine;
    void SetUp() override {
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(7);
        StartGame(engine, ZV_CONTENT_DIR);
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) engine.Step(1.0f / 60.0f);
    }
    // The condition is tested before each frame and once more after the last, so no frame runs if
    // it already holds, and one met on the final frame still counts.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) engine.Step(1.0f / 60.0f);
        return done();
    }
    PageMainGame* Page() const {
        zv::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<PageMainGame>() : nullptr;
    }
};

TEST_F(GameScene, LoadsIntoTheMenuAndStartsARunOnATap) {
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.ActiveScene(), "Loading");
    // The limit is game time, not real time: 120 s allows at most 7200 frames.
    ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene() == "MainGame"; }, 120.0f));
    Run(0.5f);
    PageMainGame* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Modules.statusGame, StatusGame::menu);
    EXPECT_TRUE(UiHooks::Shown(page->containUIMenu.Get()));
    EXPECT_FALSE(UiHooks::Shown(page->containUIPlay.Get()));
    ASSERT_NE(Modules.mainCharacter.Get(), nullptr);
    ASSERT_NE(page->createEnemyLeft.Get(), nullptr);
    Modules.gameGuide = "NO";
    page->ClickPlayGame(true);
    ASSERT_TRUE(RunUntil([] { return Modules.statusGame == StatusGame::play; }, 10.0f));
    EXPECT_TRUE(UiHooks::Shown(page->containUIPlay.Get()));
    Run(3.0f);
    EXPECT_GT(Modules.scorePlayer, 0.0f);
}

}  // namespace

namespace {

TEST_F(GameScene, AMissingHeroFallsBackToTheFirstCharacter) {
    ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene() == "MainGame"; }, 120.0f));
    Run(0.2f);
    // An id that the test expects no hero to have; ResetGame must then end with hero 001 rather
    // than with none.
    Modules.codeHeroUse = "999";
    Page()->ResetGame();
    Run(0.1f);
    ASSERT_NE(Modules.mainCharacter.Get(), nullptr);
    EXPECT_EQ(Modules.mainCharacter->GetComponent<HeroController>()->idHero, "001");
}

TEST_F(GameScene, EveryPageOpensFromTheMenuAndLeadsBack) {
    ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene() == "MainGame"; }, 120.0f));
    Run(0.2f);
    PageMainGame* page = Page();
    // Pairs the method that opens a page with the field holding that page, both as member
    // pointers, so one loop can check them all.
    struct Case {
        void (PageMainGame::*open)();
        zv::Ref<zv::GameObject> PageMainGame::*page;
    } cases[] = {{&PageMainGame::ButtonRankingClick, &PageMainGame::containAchievement},
                 {&PageMainGame::ButtonHeroClick, &PageMainGame::containHeroConstruct},
                 {&PageMainGame::ButtonShopClick, &PageMainGame::containShopItem}};
    for (const Case& c : cases) {
        (page->*c.open)();
        EXPECT_TRUE(UiHooks::Shown((page->*c.page).Get()));
        EXPECT_FALSE(UiHooks::Shown(page->containMainGame.Get()));
        // Going back through the page's own button also restores the menu, from which the next
        // case starts.
        EXPECT_TRUE(UiHooks::Click((page->*c.page)->FindDeep("ButtonMenu")));
        EXPECT_TRUE(UiHooks::Shown(page->containMainGame.Get()));
        EXPECT_FALSE(UiHooks::Shown((page->*c.page).Get()));
    }
    for (const zv::Ref<zv::GameObject>* d :
         {&page->mesSetting, &page->getSkisBox, &page->missionsBox, &page->findOpponentsBox}) {
        UiHooks::Open(d->Get());
        Run(0.3f);
        EXPECT_FALSE(page->CheckNoMessageShow());
        EXPECT_TRUE(UiHooks::Click((*d)->FindDeep("ButtonClose")));
        // The box gets 18 frames to close; one still showing would fail the check below and spoil
        // the next box's turn.
        Run(0.3f);
        EXPECT_TRUE(page->CheckNoMessageShow());
    }
}

}  // namespace
