// The daily goal dialogs on canned service answers: the first set of a launch is accepted without
// asking, later ones wait for Apply; a late answer is still used; a bad answer shows nothing and saves
// nothing; Cancel is recognised in any language. And the play-screen panels during a run.
#include <gtest/gtest.h>

#include "core/UiHooks.h"
#include "engine/ui/Label.h"
#include "game/progress/ProfileFixture.h"
#include "locale/AllLanguages.h"
#include "missions/GoalDialog.h"
#include "missions/GoalDialogBuilder.h"
#include "missions/MissionProgress.h"
#include "scene/UiKit.h"

namespace {

// Drives both goal dialogs and the in-run progress panels through an engine stepped by hand, with
// service answers taken from a canned HTTP object. The dialogs, the progress code and these tests
// share state through Modules: an answer lands in the New data when it waits for Apply and in the
// Use data once accepted, and accepted mission data is also saved to the profile. SetUp has to
// fill the lists and links and build both dialogs before a test asks for a message. Time passes
// only in Run, so a request that has been started gets its answer during the steps that follow.
const std::string kMission = "m0;2026-12-25;1;3;0;250";
const std::string kMission2 = "m1;2026-12-26;2;4;1;2";

struct GoalDialogTest : ProfileFixture {
    GoalDialog* missions = nullptr;
    GoalDialog* challenge = nullptr;
    // The base SetUp comes first because the engine and the canned HTTP object used below are
    // inherited from it. The dialog pointers are fetched last, after both dialogs have been built.
    void SetUp() override {
        ProfileFixture::SetUp();
        AllLanguages::EnsureLoaded();
        UiHooks::Install();
        engine->System<zv::HttpPump>().http = &http;
        Modules.linkGetMissions = "http://scores.test/GetMissions.php";
        Modules.linkGetChallenge = "http://scores.test/GetChallenge.php";
        Modules.newMissions = Modules.newChallenge = true;
        // Three items make 0 to 2 the valid item numbers, which is what turns item 9 in the
        // bad-answer test into an error.
        for (int i = 0; i < 3; ++i) Modules.listMissions.push_back(engine->CreateObject("Item"));
        for (const char* l : {"Z", "O", "R"}) Modules.listChallenge.push_back(engine->CreateObject(l));
        zv::GameObject* layer = engine->CreateObject("Layer");
        zv::GameObject* holders = engine->CreateObject("Holders");
        GoalDialogBuilder::Build(*engine, layer, holders, GoalKind::mission);
        GoalDialogBuilder::Build(*engine, layer, holders, GoalKind::challenge);
        missions = GoalDialog::Of(GoalKind::mission);
        challenge = GoalDialog::Of(GoalKind::challenge);
    }
    void TearDown() override {
        // Of returns a reference to a slot that outlives the test. Clearing both leaves no pointer
        // to this test's dialogs for the next one to find.
        GoalDialog::Of(GoalKind::mission) = GoalDialog::Of(GoalKind::challenge) = nullptr;
        ProfileFixture::TearDown();
    }
    void Run(float seconds) {
        // Advances in steps of 0.1 s, so Run(0.1f) makes exactly one step and Run(0.5f) about
        // five.
        for (float t = 0; t < seconds; t += 0.1f) engine->Step(0.1f);
    }
    bool NoContentShown(GoalDialog& d) { return d.textNoContent->activeSelf(); }
};

TEST_F(GoalDialogTest, FirstSetOfALaunchIsAcceptedLaterOnesWaitForApply) {
    http.Answer(Modules.linkGetMissions, kMission);
    missions->StartShowMessage(true);
    Run(0.5f);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].form, (zv::HttpForm{{"table", "MissionsVelq"}}));
    EXPECT_EQ(Modules.dataMissionsUse, kMission);
    EXPECT_EQ(Read("SaveDataMissions"), kMission);
    EXPECT_EQ(Modules.totalItemMissions, 3);  // armed
    // The 3 is the fourth field of kMission, the number of items to collect.
    EXPECT_EQ(UiHooks::Text(missions->numRequire.Get()), "x3");
    EXPECT_EQ(UiHooks::Text(missions->textApplyCancel.Get()),
              AllLanguages::menuCancel[Modules.indexLanguage]);

    // Cancel, in another language than the one the button was labelled in.
    http.replies.clear();
    // The earlier replies were dropped first, so the request that follows Cancel can only receive
    // the second set.
    http.Answer(Modules.linkGetMissions, kMission2);
    Modules.indexLanguage = 3;
    // The label was written in the previous language, so comparing it with the current word for
    // Cancel would not match. The click must still drop the accepted set, clear the save and ask
    // for a new one.
    missions->ButtonApplyCancelClick();
    EXPECT_EQ(Modules.dataMissionsUse, "");
    EXPECT_EQ(Read("SaveDataMissions"), "");
    Run(0.5f);
    EXPECT_EQ(Modules.dataMissionsNew, kMission2);  // shown with Apply, not taken
    EXPECT_EQ(Modules.dataMissionsUse, "");
    EXPECT_FALSE(NoContentShown(*missions));
    missions->ButtonApplyCancelClick();  // Apply
    EXPECT_EQ(Modules.dataMissionsUse, kMission2);
    EXPECT_EQ(Read("SaveDataMissions"), kMission2);
}

TEST_F(GoalDialogTest, AnAnswerAfterTwelveSecondsIsStillUsed) {
    // At 0.1 s a step, a delay of 120 makes the twelve seconds of the test's name. The checks
    // after 11 and 13 seconds lie on either side of it.
    http.Answer(Modules.linkGetChallenge, "c0;2026-12-25;ZOR;0;100,200", 120);
    challenge->StartShowMessage(true);
    Run(11.0f);
    EXPECT_TRUE(challenge->Loading());
    Run(2.0f);
    EXPECT_FALSE(challenge->Loading());
    EXPECT_EQ(Modules.dataChallengeUse, "c0;2026-12-25;ZOR;0;100,200");
    // The word in the third field is split into single letters, one for each pickup needed.
    EXPECT_EQ(Modules.listTextRequire, (std::vector<std::string>{"Z", "O", "R"}));
    EXPECT_EQ(UiHooks::Text(challenge->textValueText.Get()), "ZOR");
}

TEST_F(GoalDialogTest, ABadAnswerShowsAndSavesNothing) {
    // With the same set recorded as the old one and none marked as new, an otherwise valid
    // kMission must be refused as already done.
    Modules.dataMissionsOld = kMission;
    Modules.newMissions = false;
    for (const std::string& body : {std::string("null"), std::string(""), kMission /* done today */,
                                    std::string("m0;x;9;3;0;250") /* item 9 of 3 */}) {
        SCOPED_TRACE(body);
        // Without this, an answer from an earlier round could be served again.
        http.replies.clear();
        http.Answer(Modules.linkGetMissions, body);
        missions->StartShowMessage(true);
        Run(0.5f);
        EXPECT_EQ(Modules.dataMissionsUse, "");
        EXPECT_EQ(Modules.dataMissionsNew, "");
        EXPECT_EQ(Read("SaveDataMissions"), "");
        EXPECT_TRUE(NoContentShown(*missions));
        EXPECT_TRUE(Modules.autoGetMissions);  // still waiting for the first set
    }
    http.replies.clear();
    // Here the request itself fails, unlike the cases above, where an answer arrives but can't be
    // used.
    http.Fail(Modules.linkGetMissions, "connection refused");
    missions->StartShowMessage(true);
    Run(0.5f);
    EXPECT_TRUE(NoContentShown(*missions));
    // With nothing to offer the button closes the dialog.
    missions->ButtonApplyCancelClick();
    EXPECT_EQ(Modules.dataMissionsUse, "");
}

TEST_F(GoalDialogTest, PanelsFollowTheRunAndTheRewardIsShown) {
    zv::GameObject* layer = engine->CreateObject("Play");
    zv::GameObject* pm =
        UiKit::Panel(*engine, layer, "PanelMissions", {0, 1}, {0, 0}, {150, 40}, Palette::panel);
    zv::GameObject* pc =
        UiKit::Panel(*engine, layer, "PanelChallenge", {0, 1}, {0, 0}, {150, 40}, Palette::panel);
    zv::GameObject* pb =
        UiKit::Panel(*engine, layer, "PanelBonus", {0.5f, 0.5f}, {0, 0}, {300, 140}, Palette::panel);
    Modules.panelMissions = pm, Modules.panelChallenge = pc, Modules.panelBonus = pb;
    MissionProgress* progress = MissionProgress::Build(*engine, engine->CreateObject("P"), pm, pc, pb);
    Modules.listIconBonus = {"coin", "key", "hoverboard", "head_start", "score_booster"};

    Modules.dataMissionsUse = kMission;  // 3 items, 250 coins
    // The reset reads the goal from the Use data, so that has to be set first, and the progress
    // object must already exist to count the pickups.
    Modules.hooks.resetMissions();
    progress->OnPickUp(TypeItems::missions, "", -1);
    EXPECT_EQ(UiHooks::Text(pm->FindChild("TextMissions/TextMissions")), "1/3");
    EXPECT_TRUE(pm->activeSelf());
    progress->OnPickUp(TypeItems::missions, "", -1);
    progress->OnPickUp(TypeItems::missions, "", -1);
    EXPECT_FALSE(pm->activeSelf());
    EXPECT_EQ(Modules.totalCoin, 200);
    EXPECT_TRUE(pb->activeSelf());
    EXPECT_EQ(UiHooks::Text(pb->FindChild("Content/TextBonus")), "x200");

    // Z occurs twice, so the letter alone doesn't say which one was picked up. The last argument
    // of OnPickUp gives the position: after the pickup at 0 the first letter is yellow while the O
    // at 1 keeps the dark colour.
    Modules.dataChallengeUse = "c0;2026-12-25;ZOZ;1;2,3";
    Modules.hooks.resetChallenge();
    progress->OnPickUp(TypeItems::challenge, "Z", 0);
    zv::GameObject* content = pc->FindChild("Content");
    Run(0.1f);  // copies destroyed at the end of the frame
    ASSERT_EQ(content->ChildCount(), 3u);
    auto colour = [&](size_t i) { return content->Child(i)->GetComponent<zv::Label>()->color; };
    EXPECT_EQ(colour(0), glm::vec4(1.0f, 0.92f, 0.016f, 1.0f));
    EXPECT_EQ(colour(1), glm::vec4(0.0f, 40.0f / 255.0f, 70.0f / 255.0f, 1.0f));
    EXPECT_EQ(content->Child(2)->GetComponent<zv::Label>()->text, "Z");
    Run(2.2f);
    EXPECT_FALSE(pc->activeSelf());  // hidden again after 2 s
    // The panel is hidden by now, yet pickups still count. The third letter completes the word,
    // which clears the accepted challenge and fills the bonus panel.
    progress->OnPickUp(TypeItems::challenge, "O", 1);
    progress->OnPickUp(TypeItems::challenge, "Z", 2);
    EXPECT_EQ(Modules.dataChallengeUse, "");
    EXPECT_EQ(UiHooks::Text(pb->FindChild("Content/TextBonus")), "x2");
}

}  // namespace
