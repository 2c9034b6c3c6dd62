// Ten minutes of game time on the shipped track with the real hero and its power-ups: a scripted pilot
// changes lanes, jumps and calls boards; every crash is answered with save-me a second later (a hero out of
// the world is put back on the track). Whatever is picked up,
// the run's coins equal the coins taken by contact plus the coins the fields brought in, no coin is left
// loose, and nothing crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Modules.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "hero/HeroContent.h"
#include "hero/HeroController.h"
#include "hero/HeroFactory.h"
#include "hero/HeroItems.h"
#include "hero/MoveToMagnet.h"
#include "hero/PanelShowUseItem.h"
#include "progress/SaveLoadData.h"
#include "world/CreatePoolTerrains.h"
#include "world/HighItemsController.h"
#include "world/ItemInformation.h"
#include "world/SegmentFactory.h"
#include "world/TerrainController.h"
#include "world/TrackContentLoader.h"

namespace {

// The shipped track and its pools on an engine whose layers the hero named first.
struct SoakWorld {
    zv::Engine engine;
    TrackContent content;
    std::unique_ptr<SegmentFactory> factory;
    TerrainController* track = nullptr;

    SoakWorld() {
        Modules = {};
        Modules.engine = &engine;
        Modules.gameGuide = "NO";
        engine.random.Seed(4321);
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        HeroFactory::SetupWorld(engine);
        content = TrackContentLoader::LoadOrFallback(TrackContentLoader::DefaultDir());
        factory = std::make_unique<SegmentFactory>(engine, content);
        zv::GameObject* poolObject = engine.CreateObject("PoolTerrains");
        zv::GameObject* templates = engine.CreateObject("Templates", poolObject);
        auto* pool = poolObject->AddComponent<CreatePoolTerrains>();
        factory->FillPool(*pool, *templates);
        pool->BuildAll();
        Modules.poolTerrains = poolObject;
        zv::GameObject* others = engine.CreateObject("PoolOthers");
        factory->FillTrailPools(*others->AddComponent<HighItemsController>(), *others);
        Modules.poolOthers = others;
        track = engine.CreateObject("Main Camera")->AddComponent<TerrainController>();
        factory->FillSceneLists(*track);
    }
    ~SoakWorld() {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
};

}  // namespace

TEST(PowerUpSoak, TenMinutesOnTheShippedTrack) {
    SoakWorld w;
    int errors = 0;
    zv::Log::SetSink(
        [&](zv::LogLevel level, const std::string&) { errors += level == zv::LogLevel::Error ? 1 : 0; });
    static std::shared_ptr<zv::ClipLibrary> clips = HeroFactory::LoadClips(ZV_CONTENT_DIR);
    zv::GameObject* heroObject = HeroFactory::Build(w.engine, ZV_CONTENT_DIR, "001", *clips);
    ASSERT_NE(heroObject, nullptr);
    Modules.mainCharacter = heroObject;
    auto* hero = heroObject->GetComponent<HeroController>();
    int crashes = 0;
    hero->links.OpenSaveMe = [] {};
    for (auto [ref, name] : {std::pair{&Modules.itemShoeLeft, "shoe_left"},
                             {&Modules.itemShoeRight, "shoe_right"},
                             {&Modules.itemMagnet, "magnet"},
                             {&Modules.itemRocket, "rocket"},
                             {&Modules.itemCable, "cable"}})
        *ref = HeroContent::BuildAttachTemplate(w.engine, ZV_CONTENT_DIR, name);
    Modules.containMesItems = w.engine.CreateObject("ContainMesItems");
    HeroItems& items = HeroItems::Connect(*hero);
    items.mySkis = HeroContent::BuildAttachTemplate(w.engine, ZV_CONTENT_DIR, "board_001");
    w.track->ResetTerrain();
    Modules.statusGame = StatusGame::play;
    Modules.distanceEnemy = 2;
    Modules.totalSkis = 3;
    w.engine.Step(0.02f);
    hero->ReStart();

    std::vector<zv::Ref<zv::GameObject>> inFlight;
    int fieldCoins = 0, saveMes = 0, boardsCalled = 0, overFrames = 0, restarts = 0;
    const float dt = 1.0f / 60.0f;
    const int frames = 10 * 60 * 60;
    for (int f = 0; f < frames; ++f) {
        w.engine.Step(dt);
        if (Modules.statusGame == StatusGame::over) {
            if (overFrames == 0) ++crashes;
            // Like the player: the offer comes a second after the crash, and is always taken.
            if (++overFrames < 60) continue;
            overFrames = 0;
            const glm::vec3 p = heroObject->transform.Position();
            Modules.totalKey = 1 << 20;
            Modules.timeSaveMe = 0;
            ASSERT_TRUE(Modules.HandleReborn());
            ++saveMes;
            if (p.y < -5.0f || std::fabs(p.x) > 7.5f) {
                // Out of the world: the pilot starts again on the track (the run's coins are kept).
                ++restarts;
                heroObject->transform.SetPosition({0.0f, 2.0f, 0.0f});
                hero->ReStart();
            }
        }
        if (Modules.statusGame == StatusGame::play && f % 37 == 0) {
            switch (w.engine.random.RangeInt(0, 6)) {
                case 0:
                    hero->MoveLeft(false);
                    break;
                case 1:
                    hero->MoveRight(false);
                    break;
                case 2:
                    hero->MoveUp(false);
                    break;
                case 3:
                    hero->MoveDown(false);
                    break;
                default:
                    break;
            }
        }
        if (f % 1800 == 900 && Modules.totalSkis > 0 && !Modules.useSkis) {
            hero->links.CallSkis();
            boardsCalled += Modules.useSkis ? 1 : 0;
        }
        // Coins in flight are roots with a mover; one that lost its mover outside a crash has arrived.
        for (auto it = inFlight.begin(); it != inFlight.end();) {
            zv::GameObject* coin = it->Get();
            if (coin && MoveToMagnet::Pulling(*coin)) {
                ++it;
                continue;
            }
            if (coin && Modules.statusGame != StatusGame::over) ++fieldCoins;
            it = inFlight.erase(it);
        }
        for (zv::GameObject* root : w.engine.Roots()) {
            auto* item = root->GetComponent<ItemInformation>();
            if (!item || item->typeItem != TypeItems::coin) continue;
            if (!MoveToMagnet::Pulling(*root))
                ADD_FAILURE() << "a coin left loose at frame " << f;
            else if (std::find(inFlight.begin(), inFlight.end(), root) == inFlight.end())
                inFlight.emplace_back(root);
        }
    }
    const int contactCoins = items.pickedUp[static_cast<int>(TypeItems::coin)];
    // Pulled coins are counted when they arrive; a pull cut short (a flight, a crash) sends the coin home.
    const int arrived = items.coinsPulledIn;
    std::printf(
        "10 min: %d crashes, %d save-mes (%d out of the world), %d boards called; coins %d = %d by contact + "
        "%d "
        "pulled in (%d pulls ended)\n",
        crashes, saveMes, restarts, boardsCalled, Modules.coinPlayer, contactCoins, arrived, fieldCoins);
    const char* names[20] = {"coin",       "key",       "sneaker",    "magnet",       "jetpack",
                             "trampoline", "xpoint",    "hoverboard", "scoreBooster", "headStart",
                             "mysteryBox", "hoverbike", "balloon",    "missions",     "challenge",
                             "nextGate",   "roadBonus", "boxBonus",   "startTunner",  "endTunner"};
    for (int k = 0; k < 20; ++k)
        if (items.pickedUp[k] > 0) std::printf("  %-12s %d\n", names[k], items.pickedUp[k]);
    zv::Log::SetSink(nullptr);
    EXPECT_EQ(errors, 0);
    EXPECT_GT(contactCoins + arrived, 0);
    EXPECT_LE(arrived, fieldCoins);  // every arrival ended a pull
    EXPECT_EQ(Modules.coinPlayer, contactCoins + arrived);
}
