// The game against the real score service: at start the rivals come from the country board, a run's
// end posts the record, and the leaderboard page fills its tabs from the service's answers.
#include <gtest/gtest.h>

#include <fstream>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "fakes/FakeDevice.h"
#include "hero/HeroController.h"
#include "http.h"
#include "pages/PageAchievement.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"
#include "server/scores/ScoresFixture.h"
#include "web/ScoreClient.h"

namespace {

using namespace scorestest;

struct GameWithService : ::testing::Test {
    TempDir dir;
    std::unique_ptr<ScoresProcess> service;
    zv::Engine engine;
    zv::FakeDevice device;
    zv::CurlHttp http{5};

    void SetUp() override {
        service = std::make_unique<ScoresProcess>((dir.path / "scores.sqlite").string(),
                                                  (dir.path / "service.log").string());
        ASSERT_NE(service->port(), 0);
        auto c = service->Client();
        // Twelve players of our country and one elsewhere; the online board has two of them.
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(PostRaw(*c, "/PostScoreZV.php",
                              FormBody(RecordFields("seed" + std::to_string(i), "Player" + std::to_string(i),
                                                    5000 - 300 * i, "US", i < 2 ? 3 - i : 0)))
                          .body,
                      "Done");
        PostRaw(*c, "/PostScoreZV.php", FormBody(RecordFields("abroad", "Abroad", 99999, "FR")));

        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(7);
        device.uniqueId = "game-device-1";
        device.systemLanguage = "English";
        Modules.device = &device;
        Modules.http = &http;
        const std::string base = "http://127.0.0.1:" + std::to_string(service->port()) + "/";
        for (std::string* link :
             {&Modules.linkPost, &Modules.linkGet, &Modules.linkGetCountry, &Modules.linkGetDataMultiplayer})
            *link = base + *link;
        Modules.winNow = 2;
        StartGame(engine, ZV_CONTENT_DIR);
        engine.Step(1.0f / 60.0f);  // the loading scene has read the profile and bound its key
        SaveLoadData::SaveData("CodeCountry", "US", true);
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    // Game time runs on the fake clock; each frame also gives the real service a moment to answer.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) {
            engine.Step(1.0f / 60.0f);
            if (http.Pending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    PageMainGame* Page() const {
        zv::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<PageMainGame>() : nullptr;
    }
    std::string Board(const std::string& path) {
        auto c = service->Client();
        return PostRaw(*c, path, "table=useZorvaneRun&limit=30&country=US").body;
    }
};

TEST_F(GameWithService, ARunPostsItsRecordAndThePagesFillFromTheService) {
    ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene() == "MainGame" && Page(); }, 120.0f));
    // The run reset at start loaded the rivals: every US player at or above the best score (100), the
    // player's own record (posted just before, at 100) included.
    ASSERT_TRUE(RunUntil([] { return Modules.fbNameEnemy.size() == 13; }, 10.0f))
        << Modules.fbNameEnemy.size() << " rivals "
        << (Modules.fbNameEnemy.empty() ? "" : Modules.fbNameEnemy[0]) << " country "
        << ScoreClient::CountryCode() << "; service log:\n"
        << [&] {
               std::ifstream in(dir.path / "service.log");
               return std::string(std::istreambuf_iterator<char>(in), {});
           }();
    EXPECT_EQ(Modules.fbNameEnemy.front(), "Player0");
    EXPECT_EQ(Modules.fbNameEnemy[11], "Player11");
    EXPECT_EQ(Modules.fbHighScore[11], 1700.0f);
    EXPECT_EQ(Modules.fbNameEnemy.back(), Modules.fbName);  // the lowest, the first to beat
    EXPECT_EQ(Modules.winNow, 0);                           // the start-up post reported the pending wins
    EXPECT_NE(Board("/GetDataMultiplayerZV.php").find(Modules.fbName + ";Null;2"), std::string::npos);

    Modules.gameGuide = "NO";
    Page()->ClickPlayGame(true);
    ASSERT_TRUE(RunUntil([] { return Modules.statusGame == StatusGame::play; }, 10.0f));
    // The play screen's rival panel names the next rival to beat.
    RunUntil([] { return Modules.scorePlayer > 120.0f; }, 20.0f);
    EXPECT_EQ(UiHooks::Text(Modules.panelHighScoreNow.Get()->FindChild("TextHighScore")), "PLAYER11");
    RunUntil([] { return false; }, 3.0f);
    Modules.totalKey = 0;  // the save-me offer cannot be paid and runs out
    Modules.mainCharacter->GetComponent<HeroController>()->ColliderWithBarrier(TypeFalling::front);
    // The offer runs out; the first run's one-time bonus is closed like a player would.
    auto results = [] {
        return UiHooks::Shown(Modules.containAchievement.Get()) ||
               UiHooks::Shown(Modules.containHighScore.Get());
    };
    ASSERT_TRUE(RunUntil([&] { return results() || UiHooks::Shown(Modules.bonusFirstBox.Get()); }, 15.0f));
    if (!results()) {
        UiHooks::Click(Modules.bonusFirstBox.Get()->FindDeep("ButtonCloseBox"));
        ASSERT_TRUE(RunUntil(results, 5.0f));
    }
    if (UiHooks::Shown(Modules.containHighScore.Get()))
        UiHooks::Click(Modules.containHighScore.Get()->FindDeep("ButtonPlay"));  // continue
    ASSERT_TRUE(UiHooks::Shown(Modules.containAchievement.Get()));
    auto* page = Modules.containAchievement.Get()->GetComponent<PageAchievement>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] {
            return page->panelTop[PageAchievement::country].Get() &&
                   page->panelTop[PageAchievement::online].Get() &&
                   page->panelTop[PageAchievement::world].Get();
        },
        10.0f));
    EXPECT_TRUE(page->statusPost);
    // The service holds the player's record with the best score of the run.
    const std::string country = Board("/GetScoreCountryZV.php");
    EXPECT_NE(country.find(Modules.fbName + ";Null;" +
                           std::to_string(static_cast<long long>(std::nearbyint(Modules.totalScore)))),
              std::string::npos)
        << country;
    auto rows = [&](int tab) {
        zv::GameObject* content = page->panelTop[tab].Get()->FindChild("Content");
        return content->ChildCount();
    };
    EXPECT_EQ(rows(PageAchievement::country), 13u);
    EXPECT_EQ(rows(PageAchievement::world), 14u);
    EXPECT_EQ(rows(PageAchievement::online), 3u);
    zv::GameObject* first = page->panelTop[PageAchievement::world].Get()->FindChild("Content")->Child(0);
    EXPECT_EQ(UiHooks::Text(first->FindChild("Name")), "Abroad");
    EXPECT_EQ(UiHooks::Text(first->FindChild("Score")), "99999");
    EXPECT_EQ(UiHooks::Text(first->FindChild("Index")), "1");
}

}  // namespace
