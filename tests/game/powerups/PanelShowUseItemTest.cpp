// Power-up timers: duration drawn in whole seconds, counting only while the power-up may run, closing and
// end routines, crash removal, refresh while closing, ending every timer of a kind.
#include <gtest/gtest.h>

#include <vector>

#include "core/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "hero/PanelShowUseItem.h"

namespace {

struct Timers : ::testing::Test {
    zv::Engine engine;
    zv::GameObject* list = nullptr;
    std::vector<TypeItems> ended;

    void SetUp() override {
        Modules = {};
        Modules.engine = &engine;
        Modules.statusGame = StatusGame::play;
        // Durations are drawn at random; a fixed seed makes every run of a test draw the same
        // ones.
        engine.random.Seed(77);
        list = engine.CreateObject("ContainMesItems");
        Modules.containMesItems = list;
        PanelShowUseItem::endItem = [this](TypeItems k) { ended.push_back(k); };
        // Like the HUD: the running panel of a kind is reopened, a new one is laid out.
        PanelShowUseItem::createPanel = [this](TypeItems kind, const std::string&) -> zv::GameObject* {
            // Handing back the running panel lets a second Start of the same kind restart the
            // timer already on it instead of adding another.
            if (PanelShowUseItem* running = PanelShowUseItem::Find(kind)) return &running->gameObject();
            zv::GameObject* panel = engine.CreateObject("Panel", list);
            panel->AddComponent<zv::Animator>();
            engine.CreateObject("RunTime", panel)->AddComponent<zv::Image>();
            return panel;
        };
    }
    // The hooks are static and two of them hold this fixture's address. Left in place, a Start in
    // a later test would call into a destroyed object.
    void TearDown() override {
        PanelShowUseItem::endItem = nullptr;
        PanelShowUseItem::createPanel = nullptr;
        PanelShowUseItem::removePanel = nullptr;
        Modules = {};
    }
    void Steps(int n) {
        // Each engine step is exactly one fixed step, so a number of steps can be compared
        // directly with a timer's counter.
        for (int i = 0; i < n; ++i) engine.Step(engine.time.fixedDeltaTime);
    }
    /// Steps until the kind's panel is gone; returns the steps taken (-1 if it never goes).
    int StepsUntilGone(TypeItems kind, int limit = 20000) {
        // The check comes after the step, so the result includes the step in which the panel went;
        // a kind that had no panel at all gives 1.
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (!PanelShowUseItem::Find(kind)) return i;
        }
        return -1;
    }
};

TEST_F(Timers, DurationIsAWholeNumberOfSecondsInTheUpgradedRange) {
    Modules.levelUpgradeMagnet = 2;  // 11 to 16 s
    for (int i = 0; i < 30; ++i) {
        PanelShowUseItem* t = PanelShowUseItem::Start(TypeItems::magnet, "icon");
        ASSERT_NE(t, nullptr);
        // There are 50 fixed steps in a second, so the total lies between 550 steps for 11 s and
        // 800 steps for 16 s.
        EXPECT_EQ(t->totalTime % 50, 0) << "whole seconds";
        EXPECT_GE(t->totalTime, 11 * 50);
        EXPECT_LE(t->totalTime, 16 * 50);
        EXPECT_EQ(t->runTimeCool, 0);
    }
    EXPECT_EQ(list->ChildCount(), 1u) << "one timer per kind";
}

TEST_F(Timers, EndsAfterItsStepsPlusTheCloseAndRunsTheEndRoutineOnce) {
    PanelShowUseItem* t = PanelShowUseItem::Start(TypeItems::sneaker, "icon");
    const int total = t->totalTime;
    zv::GameObject* panel = &t->gameObject();
    Steps(total / 2);
    EXPECT_NEAR(panel->FindChild("RunTime")->GetComponent<zv::Image>()->fillAmount, 0.5f, 0.01f);
    // These are the steps left of the total plus one more, because the close begins on the step
    // after the count is full.
    Steps(total - total / 2 + 1);
    ASSERT_TRUE(t->Closing());
    EXPECT_TRUE(panel->GetComponent<zv::Animator>()->GetTrigger("TriClose"));
    EXPECT_TRUE(ended.empty()) << "the end waits for the close animation";
    // The close takes 15 steps of 0.02 s; the sixteenth is a spare.
    Steps(16);  // 0.3 s
    EXPECT_EQ(PanelShowUseItem::Find(TypeItems::sneaker), nullptr);
    EXPECT_EQ(ended, std::vector<TypeItems>{TypeItems::sneaker});
    // Another full second would reveal an end routine that runs twice.
    Steps(50);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(Timers, WhichTimersCountDuringAFlight) {
    PanelShowUseItem* magnet = PanelShowUseItem::Start(TypeItems::magnet, "");
    PanelShowUseItem* jetpack = PanelShowUseItem::Start(TypeItems::jetpack, "");
    PanelShowUseItem* board = PanelShowUseItem::Start(TypeItems::hoverboard, "");
    Modules.useRocket = true;
    Steps(100);
    EXPECT_EQ(magnet->runTimeCool, 0);
    EXPECT_EQ(board->runTimeCool, 0);
    EXPECT_EQ(jetpack->runTimeCool, 100);
    Modules.useRocket = false;
    // The balloon flight holds the magnet as the jetpack flight did, while the jetpack's own timer
    // goes on from 100 to 110.
    Modules.statusGame = StatusGame::flyScene;  // balloon
    Steps(10);
    EXPECT_EQ(magnet->runTimeCool, 0);
    EXPECT_EQ(jetpack->runTimeCool, 110);
    Modules.statusGame = StatusGame::play;
    Steps(10);
    EXPECT_EQ(magnet->runTimeCool, 10);
}

TEST_F(Timers, ACrashRemovesEveryPanelWithoutEndRoutines) {
    PanelShowUseItem::Start(TypeItems::magnet, "");
    PanelShowUseItem::Start(TypeItems::xpoint, "");
    Steps(5);
    Modules.statusGame = StatusGame::over;
    // A crash skips the close animation: one step is enough to empty the list.
    Steps(1);
    EXPECT_EQ(list->ChildCount(), 0u);
    // Thirty steps are twice the length of a close, so an end routine that was merely delayed
    // would have run by now.
    Steps(30);
    EXPECT_TRUE(ended.empty());
}

TEST_F(Timers, APickUpWhileClosingKeepsTheEffect) {
    PanelShowUseItem* t = PanelShowUseItem::Start(TypeItems::magnet, "");
    t->RemovePanel(true);
    Steps(2);
    ASSERT_TRUE(t->Closing());
    Steps(5);  // 0.1 s into the 0.3 s close
    // Start must return the same timer, since the pick-up reopens the closing panel and does not
    // build a second one.
    EXPECT_EQ(PanelShowUseItem::Start(TypeItems::magnet, ""), t);
    EXPECT_FALSE(t->Closing());
    EXPECT_TRUE(t->gameObject().GetComponent<zv::Animator>()->GetTrigger("TriOpen"));
    EXPECT_FALSE(t->gameObject().GetComponent<zv::Animator>()->GetTrigger("TriClose"));
    // This runs well past the moment at which the old close would have finished, so an end that
    // was still pending would show up.
    Steps(50);
    EXPECT_TRUE(ended.empty()) << "the pending end was cancelled";
    EXPECT_NE(PanelShowUseItem::Find(TypeItems::magnet), nullptr);
    EXPECT_EQ(t->runTimeCool, 50);
}

TEST_F(Timers, RemoveProgressEndsOnlyThatKindAndRemovePanelFalseSkipsTheEnd) {
    PanelShowUseItem* bike = PanelShowUseItem::Start(TypeItems::hoverbike, "");
    PanelShowUseItem* board = PanelShowUseItem::Start(TypeItems::hoverboard, "");
    PanelShowUseItem::RemoveProgress(TypeItems::hoverbike);
    const int steps = StepsUntilGone(TypeItems::hoverbike, 30);
    EXPECT_GE(steps, 1);
    EXPECT_EQ(ended, std::vector<TypeItems>{TypeItems::hoverbike});
    EXPECT_NE(PanelShowUseItem::Find(TypeItems::hoverboard), nullptr);
    // No flight flag is set here, so the board's timer counts on every step the hoverbike's panel
    // needs to close.
    EXPECT_EQ(board->runTimeCool, steps);
    (void)bike;

    // With false the panel still closes, but its end routine is left out, so the list keeps only
    // the hoverbike's entry.
    board->RemovePanel(false);
    EXPECT_GE(StepsUntilGone(TypeItems::hoverboard, 30), 1);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(Timers, WorksWithoutAHudPanel) {
    PanelShowUseItem::createPanel = nullptr;
    PanelShowUseItem* t = PanelShowUseItem::Start(TypeItems::xpoint, "");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject().Parent(), list);
    const int total = t->totalTime;
    // The full count, one step to begin the close and 15 steps of closing: a timer of 250 steps is
    // gone at step 266.
    EXPECT_EQ(StepsUntilGone(TypeItems::xpoint), total + 1 + 15);
    EXPECT_EQ(ended, std::vector<TypeItems>{TypeItems::xpoint});
}

}  // namespace
