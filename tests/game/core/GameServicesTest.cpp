// The services the program hands in are the ones the game uses: the record points at them, the score
// addresses and the save key take their settings, the engine polls the web client, and the loading
// scene reads the profile with the given device instead of building one.
#include <gtest/gtest.h>

#include "Settings.h"
#include "core/GameServices.h"
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "fakes/FakeDevice.h"
#include "fakes/FakeHttp.h"
#include "fakes/FakeSocial.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"

namespace {

struct GameServicesTest : ::testing::Test {
    zv::Engine engine;
    zv::Settings settings;
    zv::FakeDevice device;
    zv::FakeHttp http;

    void SetUp() override {
        Modules = {};
        engine.SetPrefsPath("");
        settings.IgnoreEnvironment(true);
    }
    void TearDown() override {
        SaveLoadData::SetDefaultKey(SaveLoadData::buildDefaultKey);
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
};

TEST_F(GameServicesTest, TheRecordAndTheEngineUseWhatIsHandedIn) {
    settings.Set("scores.address", "http://127.0.0.1:8080");
    settings.Set("save.default_key", "3abcde");
    Modules.linkGetMissions = "https://missions.example/GetMissions.php";  // a full address stays
    GameServices::Use(engine, GameServices{&settings, &device, &http});

    EXPECT_EQ(Modules.engine, &engine);
    EXPECT_EQ(Modules.settings, &settings);
    EXPECT_EQ(Modules.device, &device);
    EXPECT_EQ(Modules.http, &http);
    EXPECT_EQ(Modules.linkPost, "http://127.0.0.1:8080/PostScoreZV.php");
    EXPECT_EQ(Modules.linkGetChallenge, "http://127.0.0.1:8080/GetChallenge.php");
    EXPECT_EQ(Modules.linkGetMissions, "https://missions.example/GetMissions.php");
    EXPECT_EQ(SaveLoadData::DefaultKey(), "3abcde");

    const zv::HttpRequestPtr request = http.Get(Modules.linkGet);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(request->isDone);  // polled by the engine's frame
}

TEST_F(GameServicesTest, TheSocialNetworkTakesItsSettingAndIsPolledEachFrame) {
    settings.Set("scores.address", "http://127.0.0.1:8080/");
    settings.Set("social.base_url", "https://social.example/zv");
    zv::FakeSocial social;
    GameServices services{&settings, &device, &http};
    services.social = &social;
    std::string copied;
    services.copyText = [&copied](const std::string& t) {
        copied = t;
        return true;
    };
    GameServices::Use(engine, services);
    EXPECT_EQ(Modules.social, &social);
    EXPECT_EQ(Modules.linkSocial, "https://social.example/zv");
    // Shares link to the service's redirect and icon unless the settings name others.
    EXPECT_EQ(Modules.linkChange, "http://127.0.0.1:8080/Others/ChangeLink.php");
    EXPECT_EQ(Modules.linkIconGame, "http://127.0.0.1:8080/Others/Icons/IconMarrowfen.png");
    ASSERT_TRUE(Modules.copyText);
    EXPECT_TRUE(Modules.copyText("link"));
    EXPECT_EQ(copied, "link");
    bool answered = false;
    social.Api("/me", zv::SocialMethod::get, [&answered](const zv::SocialResult&) { answered = true; });
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(answered);  // polled by the engine's frame
}

TEST_F(GameServicesTest, TheLoadingSceneReadsTheProfileWithTheGivenDevice) {
    device.systemLanguage = "Japanese";
    device.now = {2026, 5, 4, 10, 0, 0};
    GameServices::Use(engine, GameServices{&settings, &device, &http});
    StartGame(engine, ZV_CONTENT_DIR);
    engine.Step(1.0f / 60.0f);

    EXPECT_EQ(Modules.totalUseGame, 1);
    EXPECT_EQ(Modules.indexLanguage, 7);                                // detected from the given device
    EXPECT_EQ(Modules.device, &device);                                 // nothing replaced it
    EXPECT_EQ(SaveLoadData::LoadData("SaveOldDay", true), "4;5;2026");  // its clock, its key
}

}  // namespace
