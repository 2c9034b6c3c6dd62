// Start-up components: the loading screen, the data loader and the resource list.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "core/ListResourcesGame.h"
#include "core/LoadController.h"
#include "core/LoadDataGame.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "game/progress/ProfileFixture.h"
#include "http.h"
#include "locale/AllLanguages.h"

namespace {

using StartUp = ProfileFixture;

// Walks the loading screen through its stages in steps of 0.02 s: the pool build is requested, the
// bar follows its progress, and once it is full the closing effect runs and the game scene opens.
// The counters show that the build, the transition and the scene change each happen once.
TEST_F(StartUp, LoadingScreenFollowsThePoolBuildAndClosesOnce) {
    int builds = 0, transitions = 0, gameScenes = 0;
    float progress = 0.0f;
    std::vector<std::pair<float, glm::vec4>> bars;
    Modules.hooks.buildTerrainPool = [&] { ++builds; };
    Modules.hooks.terrainPoolProgress = [&] { return progress; };
    Modules.hooks.setImageFill = [&](zv::GameObject&, float f, const glm::vec4& c) {
        bars.push_back({f, c});
    };
    Modules.hooks.playClosingTransition = [&](zv::GameObject&) { ++transitions; };
    engine->RegisterScene("MainGame", [&](zv::Engine&) { ++gameScenes; });

    zv::GameObject* screen = engine->CreateObject("Loading");
    auto* load = screen->AddComponent<LoadController>();
    zv::GameObject* terrains = engine->CreateObject("PoolTerrains");
    zv::GameObject* others = engine->CreateObject("PoolOthers");
    zv::GameObject* bar = engine->CreateObject("Bar");
    zv::GameObject* panel = engine->CreateObject("Effect");
    panel->SetActive(false);
    load->poolTerrains = terrains, load->poolOthers = others, load->imgProgress = bar,
    load->effectPanel = panel;
    load->colorStart = {0, 0, 0, 1}, load->colorEnd = {1, 1, 1, 1};

    engine->Step(0.02f);
    EXPECT_EQ(Modules.poolTerrains.Get(), terrains);
    EXPECT_EQ(Modules.poolOthers.Get(), others);
    // With the first step this makes 46 steps, or 0.92 s, just short of the delay. The ten steps
    // further down reach 1.12 s and pass it.
    for (int i = 0; i < 45; ++i) engine->Step(0.02f);
    EXPECT_EQ(builds, 0);  // asked 1 s after the start
    for (int i = 0; i < 10; ++i) engine->Step(0.02f);
    EXPECT_EQ(builds, 1);
    ASSERT_FALSE(bars.empty());

    progress = 0.5f;
    engine->Step(0.02f);
    EXPECT_FLOAT_EQ(bars.back().first, 0.5f);
    // Black to white makes each colour channel equal to the fill, so half full gives 0.5.
    EXPECT_NEAR(bars.back().second.x, 0.5f, 1e-6f);  // colour blended by the fill
    EXPECT_FALSE(panel->activeSelf());

    progress = 1.0f;
    for (int i = 0; i < 30; ++i) engine->Step(0.02f);  // 0.6 s full: the close branch ran once
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(transitions, 1);
    EXPECT_EQ(gameScenes, 0);
    // 70 steps in all, or 1.4 s with a full bar. The bar stays full throughout, so an unguarded
    // close branch would have raised the transition count again.
    for (int i = 0; i < 40; ++i) engine->Step(0.02f);  // past 1.2 s
    EXPECT_EQ(transitions, 1);
    EXPECT_EQ(gameScenes, 1);
    EXPECT_EQ(engine->ActiveScene(), "MainGame");
}

// The loader does its work when it wakes, and on an active object that happens inside
// AddComponent, so the results can be checked without stepping the engine. The time scale starts
// at 0 to show that the loader sets it back to 1.
TEST_F(StartUp, DataLoaderCountsTheLaunchAndLoadsTheProfile) {
    engine->time.timeScale = 0.0f;
    engine->CreateObject("DataLoader")->AddComponent<LoadDataGame>();  // wakes at once
    EXPECT_EQ(Modules.totalUseGame, 1);
    EXPECT_FLOAT_EQ(engine->time.timeScale, 1.0f);
    EXPECT_EQ(Modules.totalKey, 0);  // the profile's first-launch value, not the record's 10
    EXPECT_EQ(Modules.totalHeadStart, 3);
    EXPECT_TRUE(store().HasKey("GetKeySecond"));
    EXPECT_FALSE(Modules.listResources);  // the field was not set before waking
    EXPECT_EQ(Modules.device, &device);   // services given by the caller stay
    EXPECT_EQ(engine->System<zv::HttpPump>().http, &http);

    // The saved store is kept across this call, so the second loader counts on from 1 to 2.
    Wire();  // the next process
    engine->CreateObject("DataLoader2")->AddComponent<LoadDataGame>();
    EXPECT_EQ(Modules.totalUseGame, 2);
}

// The stored count goes up by one and is held between 1 and 1000: 998 gives 999, 1000 stays, and
// -7 gives 1. The largest int must also end at 1000, since adding one to it first would overflow.
TEST_F(StartUp, LaunchCountStaysInItsRangeWhateverTheStoreHolds) {
    struct Case {
        int stored, counted;
    } cases[] = {{998, 999}, {999, 1000}, {1000, 1000}, {std::numeric_limits<int>::max(), 1000}, {-7, 1}};
    for (const Case& c : cases) {
        store().SetInt("SaveTotalUseGame", c.stored);
        Wire();
        engine->CreateObject("DataLoader")->AddComponent<LoadDataGame>();
        EXPECT_EQ(Modules.totalUseGame, c.counted) << c.stored;
        // The corrected count is written back, so an out-of-range value does not survive a launch.
        EXPECT_EQ(store().GetInt("SaveTotalUseGame", 0), c.counted) << c.stored;
    }
}

TEST_F(StartUp, DataLoaderHandsOverItsRivalListObject) {
    zv::GameObject* rivals = engine->CreateObject("ListResources");
    zv::GameObject* loader = engine->CreateObject("DataLoader");
    loader->SetActive(false);  // the scene sets fields before the object wakes
    auto* data = loader->AddComponent<LoadDataGame>();
    data->listResources = rivals;
    // Activating the object wakes the loader, which now finds its field filled in.
    loader->SetActive(true);
    EXPECT_EQ(Modules.listResources.Get(), rivals);
}

// This component hands over its assets in Start and not on waking, so fields set after
// AddComponent are still picked up by the first step.
TEST_F(StartUp, ResourceListHandsItsAssetsToTheRecordAndTheStringTable) {
    std::map<const zv::GameObject*, std::string> texts;
    Modules.hooks.setText = [&](zv::GameObject& o, const std::string& t) { texts[&o] = t; };
    Modules.indexLanguage = 2;
    // The string table's lists are static and outlive the test, so they are copied here and put
    // back at the end. Otherwise later tests would see the custom flag and font.
    const auto oldFlags = AllLanguages::listIconLang;
    const auto oldFonts = AllLanguages::listFontLangB;
    const std::string oldFlag = AllLanguages::listIconLang[1];

    zv::GameObject* holder = engine->CreateObject("Resources");
    auto* list = holder->AddComponent<ListResourcesGame>();
    auto* player = engine->CreateObject("Player")->AddComponent<zv::AudioSource>();
    zv::GameObject* label = engine->CreateObject("TextWait");
    list->listIconLang[0] = "flag_en_custom";
    list->listFontLangB[3] = "Noto Serif";
    list->listIconItem = {"coin", "key"};
    list->iconHeadStart = "head";
    list->audioSource = {player};
    list->audioButton = std::make_shared<zv::AudioClip>();
    list->audioPoFar = std::make_shared<zv::AudioClip>();
    list->textWaitAMoment = label;
    engine->Step(0.02f);  // Start

    EXPECT_EQ(AllLanguages::listIconLang[0], "flag_en_custom");
    EXPECT_EQ(AllLanguages::listIconLang[1], oldFlag);  // empty entries keep the table's own
    EXPECT_EQ(AllLanguages::listFontLangB[3], "Noto Serif");
    EXPECT_EQ(Modules.listIconItem, (std::vector<std::string>{"coin", "key"}));
    EXPECT_EQ(Modules.iconHeadStart, "head");
    ASSERT_EQ(Modules.audioSource.size(), 1u);
    EXPECT_EQ(Modules.audioSource[0].Get(), player);
    EXPECT_EQ(Modules.audioButton, list->audioButton);
    EXPECT_EQ(Modules.audioPoFar, list->audioPoFar);
    // A clip that was not assigned on the component stays empty in the record.
    EXPECT_FALSE(Modules.audioRocket);
    // The waiting text is taken from the table at the current language index, 2 here.
    EXPECT_EQ(texts[label], AllLanguages::menuWaitMoment[2]);
    AllLanguages::listIconLang = oldFlags;
    AllLanguages::listFontLangB = oldFonts;
}

}  // namespace
