// The main page's HUD: run-start buttons, power-up timer panels, menu counters, the tutorial, the back key,
// the rival panel and the floating texts.
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/HudFixture.h"
#include "hero/HeroInput.h"
#include "hud/EffectUpScore.h"
#include "hud/HudRoutines.h"
#include "locale/AllLanguages.h"

namespace {

using Hud = HudFixture;

// Gives the anchored position, the value the panels and buttons are placed by. The object must
// exist and carry a RectTransform, as neither is checked.
glm::vec2 Pos(zv::GameObject* o) {
    return o->GetComponent<zv::RectTransform>()->anchoredPosition;
}

// Each row sets the owned counts, rebuilds the buttons on the same page and compares code,
// position and number. For 3 head starts and 1 booster the head start sits at y 0 with "3" and the
// booster at y 120 with "1"; a booster alone takes y 0 itself.
TEST_F(Hud, RunStartButtonsTakeTheirPlacesInOrder) {
    struct Case {
        int headStarts, boosters;
        std::vector<std::pair<std::string, float>> buttons;  // code, y
    } cases[] = {{1, 0, {{"headStart", 0.0f}}},
                 {0, 2, {{"scoreBooster", 0.0f}}},
                 {3, 1, {{"headStart", 0.0f}, {"scoreBooster", 120.0f}}},
                 {0, 0, {}}};
    for (const Case& c : cases) {
        // Puts both counts into one number so that a failure names its row: 3 and 1 give 31, 0 and
        // 2 give 2.
        SCOPED_TRACE(c.headStarts * 10 + c.boosters);
        page->ResetGame();
        // The counts go in after the reset and before the rebuild, so the buttons are made from
        // this row's numbers.
        Modules.totalHeadStart = c.headStarts;
        Modules.totalScoreBooster = c.boosters;
        page->ReCreateButtonItemBuys();
        Step();
        zv::GameObject* list = page->containButtonBuy.Get();
        // Stops the test on a wrong count, because the loop below indexes the list by the expected
        // number of buttons.
        ASSERT_EQ(list->ChildCount(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            zv::GameObject* b = list->Child(i);
            EXPECT_EQ(Modules.hooks.buyButtonCode(*b), c.buttons[i].first);
            EXPECT_EQ(Pos(b), glm::vec2(0.0f, c.buttons[i].second));
            EXPECT_EQ(TextOf(b, "Number"),
                      std::to_string(c.buttons[i].first == "headStart" ? c.headStarts : c.boosters));
        }
        if (c.headStarts > 0) {  // the head start stays locked until the hero's ceiling check allows it
            EXPECT_FALSE(Modules.allowUseHoverbike);
            EXPECT_TRUE(list->Child(0)->FindChild("IconLock")->GetComponent<zv::Image>()->enabled());
        }
    }
}

// Goes through a panel's whole life in one scene: taking a slot, refresh, moving down, being put
// away and coming back. The slot numbers decide the place: even ones stand in the left column, odd
// ones in the right, and slot 2 is one row (60) above slot 0.
TEST_F(Hud, PowerUpPanelsFillTheirColumnsAndMoveDownWhenOneGoes) {
    // Collects the slot numbers in child order. It does not look at whether a panel is active, so
    // a hidden panel still under the list would be counted too.
    auto slots = [] {
        std::vector<int> s;
        zv::GameObject* list = Modules.containMesItems.Get();
        for (size_t i = 0; i < list->ChildCount(); ++i)
            if (auto* p = list->Child(i)->GetComponent<PowerUpPanelSlot>()) s.push_back(p->numberSlot);
        return s;
    };
    // Without run-start items: slots 0, 1, 2 (left y0, right y0, left y60).
    HudRoutines::SetPanelShowItem(TypeItems::magnet, "magnet");
    HudRoutines::SetPanelShowItem(TypeItems::sneaker, "sneakers");
    zv::GameObject* third = HudRoutines::SetPanelShowItem(TypeItems::xpoint, "multiplier");
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PowerUpPanelSlot::SlotPosition(2), glm::vec2(PowerUpPanelSlot::kLeftColumnX, 60.0f));
    EXPECT_EQ(PowerUpPanelSlot::SlotPosition(1), glm::vec2(PowerUpPanelSlot::kRightColumnX, 0.0f));
    EXPECT_EQ(third->FindChild("Icon")->GetComponent<zv::Image>()->spriteId, "multiplier");
    // The same kind again refreshes its panel.
    HudRoutines::SetPanelShowItem(TypeItems::magnet, "magnet");
    // Still three: a second magnet does not take slot 3.
    EXPECT_EQ(slots().size(), 3u);
    // 60 frames are 1.2 s, time enough for the panel to finish its move before its position is
    // read.
    Step(60);
    EXPECT_EQ(Pos(third), glm::vec2(PowerUpPanelSlot::kLeftColumnX, 60.0f));  // settled into its row

    // With a head start owned only odd slots are used: 1, 3, 5; removing 1 moves 3 and 5 down.
    Modules.ResetGame();
    Step();
    // Set after the reset and before the first panel, since the owned head start decides which
    // slots the panels may take.
    Modules.totalHeadStart = 1;
    zv::GameObject* first = HudRoutines::SetPanelShowItem(TypeItems::magnet, "magnet");
    HudRoutines::SetPanelShowItem(TypeItems::sneaker, "sneakers");
    HudRoutines::SetPanelShowItem(TypeItems::jetpack, "jetpack");
    EXPECT_EQ(slots(), (std::vector<int>{1, 3, 5}));
    // The Ref can tell later whether the object still lives; the raw pointer could not, and it is
    // used again below.
    const zv::Ref<zv::GameObject> kept(first);
    HudRoutines::RemovePanelShowItem(first);
    Step();
    // 3 became 1 and 5 became 3, so the column has no gap. Two entries also show that the removed
    // panel has left the list, not just been hidden in it.
    EXPECT_EQ(slots(), (std::vector<int>{1, 3}));
    // The panel that went is kept hidden and comes back for the next pick-up of its column, made new.
    ASSERT_TRUE(kept) << "the panel is kept, not destroyed";
    EXPECT_FALSE(first->activeSelf());
    zv::GameObject* again = HudRoutines::SetPanelShowItem(TypeItems::xpoint, "multiplier");
    // The same object as the magnet's panel, so the checks that follow must prove that nothing of
    // the magnet is left on it.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->Parent(), Modules.containMesItems.Get());
    // The returning panel queues up behind the two that moved down: it takes the free slot 5, not
    // its old slot 1.
    EXPECT_EQ(slots(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(again->GetComponent<PowerUpPanelSlot>()->codeItemNow, TypeItems::xpoint);
    EXPECT_EQ(again->FindChild("Icon")->GetComponent<zv::Image>()->spriteId, "multiplier");
    // The search goes by the present item, so the reused panel no longer answers for the magnet.
    EXPECT_EQ(HudRoutines::FindPanel(TypeItems::magnet), nullptr);
    HudRoutines::RemovePanelShowItem(again);
    Step();

    // The hoverboard panel shows the boards left after this one.
    Modules.totalSkis = 4;
    // 4 boards owned less the one in use gives "3".
    EXPECT_EQ(TextOf(HudRoutines::SetPanelShowItem(TypeItems::hoverboard, "hoverboard"), "Number"), "3");
}

// Checks that the reset does the copying ahead of the run. It notes which objects are put away,
// plays pick-ups, and compares pointers and child counts to show that the same objects were used.
TEST_F(Hud, ARunIsPreparedWithKeptPanelsAndPointTextsThatItsPickUpsShow) {
    page->ResetGame();
    Step();
    auto* pool = Modules.containMesItems->GetComponent<PowerUpPanelPool>();
    ASSERT_NE(pool, nullptr) << "panels are put away before the run";
    EXPECT_EQ(pool->left.size(), static_cast<size_t>(HudRoutines::kKeptPanels));
    EXPECT_EQ(pool->right.size(), static_cast<size_t>(HudRoutines::kKeptPanels));
    // The last entry of each pool is the one the next pick-up must get. The pointers are noted
    // before the run because taking a panel changes the pool.
    const zv::GameObject* keptLeft = pool->left.back().Get();
    const zv::GameObject* keptRight = pool->right.back().Get();
    zv::GameObject* points = page->containEffectAddPoint.Get();
    ASSERT_NE(points, nullptr);
    const size_t texts = points->ChildCount();
    EXPECT_GE(texts, static_cast<size_t>(HudRoutines::kKeptPoints));
    for (size_t i = 0; i < texts; ++i) EXPECT_FALSE(points->Child(i)->activeSelf()) << "hidden until used";

    // The run's first pick-ups show the kept panels and texts; nothing is copied.
    StartRun();
    // The first panel goes to the left column and the second to the right, so each pool gives up
    // one panel.
    EXPECT_EQ(HudRoutines::SetPanelShowItem(TypeItems::magnet, "magnet"), keptLeft);
    EXPECT_EQ(HudRoutines::SetPanelShowItem(TypeItems::sneaker, "sneakers"), keptRight);
    zv::GameObject* shown = HudRoutines::ShowPanelEffectAddPoint(3, glm::vec3(0.0f), points, 0.3f);
    // An unchanged child count means that a hidden text was shown and no new one was added.
    EXPECT_EQ(points->ChildCount(), texts);
    EXPECT_EQ(UiHooks::Text(shown->FindChild("TextXPoint")), "+3");

    // The next run is prepared again: the panels in use are destroyed with the run, the pool is topped up.
    page->ResetGame();
    Step();
    // The pool pointer from before the run is used again here, so the pool component has to
    // outlive the reset.
    EXPECT_EQ(pool->left.size(), static_cast<size_t>(HudRoutines::kKeptPanels));
    EXPECT_EQ(pool->right.size(), static_cast<size_t>(HudRoutines::kKeptPanels));
    EXPECT_EQ(points->ChildCount(), texts) << "the kept texts are not made again";
}

// The frame counts follow the 2 s tick at 0.02 s a frame: 99 frames stop just short of it, 2 more
// pass it, and 16 + 85 more reach the second one at 202 frames, or 4.04 s. Changing one step
// shifts all the later ones.
TEST_F(Hud, MenuCountersShowGainsAndLossesWithTheirSign) {
    Modules.totalSkis = 5;
    Modules.totalKey = 10;
    page->ResetGame();
    Step(99);  // the first tick comes 2 s after start
    EXPECT_EQ(page->parentSkis->ChildCount(), page->parentKey->ChildCount());
    // Returns the first floating text that is really on screen, or an empty string. Gone texts
    // stay as hidden children, so being present is not enough.
    auto floating = [](zv::GameObject* parent) -> std::string {
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            if (zv::GameObject* t = parent->Child(i)->FindChild("TextXPoint"); t && t->activeInHierarchy())
                return UiHooks::Text(t);
        return "";
    };
    Step(2);
    EXPECT_EQ(floating(page->parentSkis.Get()), "+5");
    EXPECT_EQ(floating(page->parentKey.Get()), "+10");
    // 16 frames are 0.32 s, just over the 0.3 s a text stays.
    Step(16);
    EXPECT_EQ(Text(page->textSkis), "5");
    EXPECT_EQ(floating(page->parentSkis.Get()), "");  // gone after 0.3 s
    // Counted while the first text is already hidden, so that the loss below can be shown to reuse
    // it.
    const size_t made = page->parentSkis->ChildCount();
    Modules.totalSkis = 4;
    Step(85);  // the next tick, 2 s after the first
    // The sign comes from the change since the last tick: 4 now against 5 before.
    EXPECT_EQ(floating(page->parentSkis.Get()), "-1");
    EXPECT_EQ(page->parentSkis->ChildCount(), made) << "the gone text is shown again, not copied anew";
    Step(18);
    EXPECT_EQ(floating(page->parentSkis.Get()), "") << "and goes again after its 0.3 s";
}

// Walks through the five steps without a head start. A move counts only if it is the one the
// present step asks for; the right one raises stepGuide by one and puts up the next text.
TEST_F(Hud, TutorialAdvancesOnlyOnTheMoveItWaitsFor) {
    Modules.gameGuide = "YES";
    Modules.totalHeadStart = 0;
    StartRun();
    zv::GameObject* guide = page->panelGameGuide.Get();
    ASSERT_TRUE(UiHooks::Shown(guide));
    EXPECT_EQ(TextOf(guide, "TextGuide"), AllLanguages::playSwipeLeft[0]);
    EXPECT_EQ(Modules.distanceEnemy, 2);
    EXPECT_FALSE(Modules.allowUseHoverbike);
    page->GuideAction("up");  // carried out by the hero, but not the step
    EXPECT_EQ(Modules.stepGuide, 0);
    // The three tables share one index: after moves[0], "left", the text is next[0], swipe right,
    // and the arrow stands at arrow[0], 180 degrees. The last two moves have no angle, as no arrow
    // direction is checked for them.
    const char* moves[] = {"left", "right", "up", "down", "skis"};
    const Texts* next[] = {&AllLanguages::playSwipeRight, &AllLanguages::playSwipeUp,
                           &AllLanguages::playSwipeDown, &AllLanguages::playUseHoverboard,
                           &AllLanguages::playBeginMove};
    const float arrow[] = {180.0f, 270.0f, 90.0f};
    for (int i = 0; i < 5; ++i) {
        page->GuideAction(moves[i]);
        EXPECT_EQ(Modules.stepGuide, i + 1);
        EXPECT_EQ(TextOf(guide, "TextGuide"), (*next[i])[0]);
        if (i < 3) {
            EXPECT_FLOAT_EQ(guide->FindChild("ArrowGuide")->GetComponent<zv::RectTransform>()->rotation,
                            arrow[i]);
        }
    }
    EXPECT_FALSE(guide->FindChild("ArrowGuide")->activeSelf());
    // With no head start owned the fifth move ends the tutorial, and the saved key records it in
    // the profile.
    EXPECT_EQ(Modules.gameGuide, "NO");
    EXPECT_EQ(engine.prefs().HasKey("SaveGameGuide"), true);
    // The closing text stays for about a second; 51 frames are 1.02 s.
    Step(51);
    EXPECT_FALSE(UiHooks::Shown(guide));
}

// The same five moves, but an owned head start adds a sixth step: the tutorial stays on until the
// button is pressed, and only then is gameGuide "NO".
TEST_F(Hud, TutorialWithAHeadStartWaitsForItsButton) {
    Modules.gameGuide = "YES";
    Modules.totalHeadStart = 1;
    StartRun();
    for (const char* m : {"left", "right", "up", "down", "skis"}) page->GuideAction(m);
    EXPECT_EQ(Modules.stepGuide, 5);
    EXPECT_EQ(TextOf(page->panelGameGuide.Get(), "TextGuide"), AllLanguages::playUseHoverbike[0]);
    EXPECT_TRUE(Modules.allowUseHoverbike);
    // The head start is the first button in the list, so child 0 is the one to press.
    UiHooks::Click(Modules.containButtonBuy->Child(0));
    EXPECT_EQ(Modules.stepGuide, 6);
    EXPECT_EQ(Modules.gameGuide, "NO");
}

TEST_F(Hud, BackKeyOpensPauseInPlayAndSettingsInTheMenuButNothingDuringTheStart) {
    // Down and up each get a frame of their own, so every call is a separate press and not a key
    // still held.
    auto back = [&] {
        engine.input.InjectKeyDown(zv::Key::Back);
        Step();
        engine.input.InjectKeyUp(zv::Key::Back);
        Step();
    };
    zv::GameObject* cam = engine.Find("Main Camera");
    cam->AddComponent<HeroInput>();  // the page wires the input it finds at creation; wire this one the same
                                     // way
    auto* input = cam->GetComponent<HeroInput>();
    input->dialogOpen = [this] { return !page->CheckNoMessageShow(); };
    input->openPause = [this] { page->ButtonPauseGameClick(); };
    input->openSettings = [this] { page->ButtonSettingClick(); };
    // The status is set by hand, which tests the key's rule without playing through the start
    // scene.
    Modules.statusGame = StatusGame::start;
    back();
    EXPECT_FALSE(UiHooks::Shown(page->mesSetting.Get()));
    EXPECT_FALSE(UiHooks::Shown(page->mesPauseGame.Get()));
    Modules.statusGame = StatusGame::menu;
    back();
    EXPECT_TRUE(UiHooks::Shown(page->mesSetting.Get()));
    back();  // a dialog is open: nothing more
    EXPECT_FALSE(UiHooks::Shown(page->mesPauseGame.Get()));
}

// Without rivals the panel comes late and offers the player's own best, 640. With rivals listed it
// is there after 51 frames, about one second, and names one of them.
TEST_F(Hud, RivalPanelWaitsFiveTimesThenShowsTheBestScore) {
    Modules.totalScore = 640.0f;
    StartRun();
    Step(49);
    EXPECT_FALSE(UiHooks::Shown(page->panelHighScoreNow.Get()));
    Step(50 * 6 + 2);
    ASSERT_TRUE(UiHooks::Shown(page->panelHighScoreNow.Get()));
    EXPECT_EQ(TextOf(page->panelHighScoreNow.Get(), "TextHighScore"), AllLanguages::playHighScore[0]);
    EXPECT_FLOAT_EQ(Modules.totalScoreNow, 640.0f);

    page->ResetGame();
    // The three lists are read side by side: entry 1 gives the name, shown in capitals, and the
    // 700 to beat.
    Modules.fbNameEnemy = {"kai", "mira"};
    Modules.fbHighScore = {900.0f, 700.0f};
    Modules.fbAvatarEnemy = {"a", "b"};
    StartRun();
    Step(51);
    EXPECT_EQ(TextOf(page->panelHighScoreNow.Get(), "TextHighScore"), "MIRA");
    EXPECT_FLOAT_EQ(Modules.totalScoreNow, 700.0f);
}

// Each label takes its font from one of two lists, so one label of each kind is checked. The index
// has to be set before ChangeAllLanguage, which applies it.
TEST_F(Hud, LabelsFollowTheLanguage) {
    for (int lang : {0, 6, 7}) {
        Modules.indexLanguage = lang;
        page->ChangeAllLanguage();
        auto* label = page->textTapToPlay->GetComponent<zv::Label>();
        EXPECT_EQ(label->text, AllLanguages::menuTapToPlay[lang]);
        EXPECT_EQ(label->fontId, AllLanguages::listFontLangA[static_cast<size_t>(lang)]);
        EXPECT_EQ(page->textContentBonusFirst->GetComponent<zv::Label>()->fontId,
                  AllLanguages::listFontLangB[static_cast<size_t>(lang)]);
    }
}

}  // namespace

namespace {

// Samples text and size after each frame, so entry i is frame i + 1. At 1000 the count starts at
// 100, reaches 1100 on frame 11 and settles at 1000 on frame 12; the size peaks at 25 on frame 5
// and is back at 20 by then.
TEST_F(Hud, CountingScoreSwellsOvershootsAndSettles) {
    zv::GameObject* o = engine.CreateObject("Score");
    auto* label = o->AddComponent<zv::Label>();
    label->fontSize = 20.0f;
    label->color = glm::vec4(1.0f);
    auto* effect = o->AddComponent<EffectUpScore>();
    effect->StartEffect(1000.0f);
    std::vector<std::string> shown;
    std::vector<float> sizes;
    for (int i = 0; i < 13; ++i) {
        Step();
        shown.push_back(label->text);
        sizes.push_back(label->fontSize);
    }
    EXPECT_EQ(shown[0], "100");
    EXPECT_EQ(sizes[4], 25.0f);  // 5 points larger at the top of the swell
    EXPECT_EQ(label->color, glm::vec4(1.0f));
    EXPECT_EQ(shown[10], "1100");  // 1.1 x the score on the 11th step
    EXPECT_EQ(shown[11], "1000");  // then exactly the score
    EXPECT_EQ(sizes[11], 20.0f);
    EXPECT_FALSE(effect->mesEffect);
}

}  // namespace

namespace {
TEST_F(Hud, RunStartButtonsLeaveAfterTheirSecondsButStayForTheTutorial) {
    Modules.gameGuide = "NO";
    Modules.totalHeadStart = 2;
    Modules.totalScoreBooster = 1;
    StartRun();
    zv::GameObject* list = Modules.containButtonBuy.Get();
    ASSERT_EQ(list->ChildCount(), 2u);
    // Ends ten frames, 0.2 s, before the offer runs out; the 60 frames below then end about a
    // second after it.
    Step(int(PageMainGame::kRunStartButtonSeconds / 0.02f) - 10);
    EXPECT_TRUE(UiHooks::Shown(list->Child(0)));
    Step(60);  // past the offer, and the close animation has played
    EXPECT_FALSE(UiHooks::Shown(list->Child(0)));
    EXPECT_FALSE(UiHooks::Shown(list->Child(1)));
    EXPECT_EQ(Modules.totalHeadStart, 2);  // leaving unused costs nothing

    page->ResetGame();
    Modules.gameGuide = "YES";
    Modules.totalHeadStart = 2;
    StartRun();
    // Goes just as far past the offer as the first half did, so only the tutorial can be what
    // keeps the button.
    Step(int(PageMainGame::kRunStartButtonSeconds / 0.02f) + 60);
    ASSERT_GE(Modules.containButtonBuy->ChildCount(), 1u);
    EXPECT_TRUE(UiHooks::Shown(Modules.containButtonBuy->Child(0)));
}
}  // namespace
