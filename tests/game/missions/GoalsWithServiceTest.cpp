// The whole game against the real score service: at launch the day's mission and challenge arrive
// from the service's pool and, being the first of the launch, are accepted and armed; the MISSIONS
// button shows the accepted set with Cancel, and Cancel brings the day's set back to be applied.
#include <gtest/gtest.h>

#include <fstream>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "fakes/FakeDevice.h"
#include "http.h"
#include "locale/AllLanguages.h"
#include "missions/GoalDialog.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"
#include "server/scores/ScoresFixture.h"

namespace {

using namespace scorestest;

// Drives the full game, frame by frame, against a score service process on the loopback address.
// SetUp starts the service with a one-mission, one-challenge pool, points the game's two goal
// links at it and only then starts the game. RunUntil steps the engine until a condition holds,
// and the test reads the outcome from the global Modules record, the save store and the mission
// dialog.
struct GoalsWithService : ::testing::Test {
    TempDir dir;
    std::unique_ptr<ScoresProcess> service;
    zv::Engine engine;
    zv::FakeDevice device;
    zv::CurlHttp http{5};

    void SetUp() override {
        const fs::path pool = dir.path / "pool.txt";
        // The service puts an id and its date in front of the fields: "mission;1;20;0;250" reaches
        // the game as "m0;2026-12-25;1;20;0;250", which is item 1, count 20, reward kind 0, amount
        // 250.
        std::ofstream(pool) << "mission;1;20;0;250\nchallenge;ZORVANE;4;1,2\n";
        service = std::make_unique<ScoresProcess>(
            (dir.path / "scores.sqlite").string(), (dir.path / "service.log").string(),
            std::vector<std::string>{"--missions", pool.string(), "--today", "2026-12-25"});
        ASSERT_NE(service->port(), 0);
        // Must precede the assignments below, which it would wipe. It also restores the links, so
        // the base address is not prefixed twice when SetUp runs again.
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(7);
        device.uniqueId = "game-device-1";
        device.systemLanguage = "English";
        Modules.device = &device;
        Modules.http = &http;
        const std::string base = "http://127.0.0.1:" + std::to_string(service->port()) + "/";
        for (std::string* link : {&Modules.linkGetMissions, &Modules.linkGetChallenge}) *link = base + *link;
        StartGame(engine, ZV_CONTENT_DIR);
    }
    void TearDown() override {
        // The store belongs to the engine, and Modules points at the device and http members; both
        // are let go before the fixture destroys them.
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // Bounded by frames, not by the clock: 20 seconds allow 1200 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) {
            engine.Step(1.0f / 60.0f);
            // Game time runs faster than real time here, so a pending request gets a real
            // millisecond per frame to be answered.
            if (http.Pending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    PageMainGame* Page() const {
        zv::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<PageMainGame>() : nullptr;
    }
};

TEST_F(GoalsWithService, TheDaysSetsArriveAndTheFirstOfTheLaunchIsTaken) {
    ASSERT_TRUE(RunUntil([] { return !Modules.dataMissionsUse.empty() && !Modules.dataChallengeUse.empty(); },
                         20.0f));
    EXPECT_EQ(Modules.dataMissionsUse, "m0;2026-12-25;1;20;0;250");
    EXPECT_EQ(Modules.dataChallengeUse, "c0;2026-12-25;ZORVANE;4;1,2");
    EXPECT_EQ(SaveLoadData::LoadData("SaveDataMissions", true), "m0;2026-12-25;1;20;0;250");
    EXPECT_EQ(Modules.totalItemMissions, 20);
    // One entry per letter of ZORVANE.
    EXPECT_EQ(Modules.listTextRequire.size(), 7u);
    EXPECT_EQ(Modules.totalBonusChallenge, 1);  // drawn from 1..1

    PageMainGame* page = Page();
    ASSERT_NE(page, nullptr);
    page->ButtonMissionsClick();
    GoalDialog* d = GoalDialog::Of(GoalKind::mission);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(UiHooks::Shown(page->missionsBox.Get()));
    EXPECT_EQ(UiHooks::Text(d->numRequire.Get()), "x20");
    EXPECT_EQ(UiHooks::Text(d->textApplyCancel.Get()), AllLanguages::menuCancel[Modules.indexLanguage]);
    d->ButtonApplyCancelClick();  // Cancel
    EXPECT_EQ(Modules.dataMissionsUse, "");
    ASSERT_TRUE(RunUntil([d] { return !d->Loading(); }, 10.0f));
    EXPECT_EQ(Modules.dataMissionsNew, "m0;2026-12-25;1;20;0;250");
    EXPECT_EQ(Modules.dataMissionsUse, "");  // offered again, this time waiting for Apply
    // With no set in use, the same button now applies the offered one.
    d->ButtonApplyCancelClick();
    EXPECT_EQ(Modules.dataMissionsUse, "m0;2026-12-25;1;20;0;250");
}

}  // namespace
