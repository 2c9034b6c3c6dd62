#pragma once
// A small world for the track tests: an engine, track content, its built pool, a track controller on a
// camera object and a hero object at the origin. Modules is reset for each fixture.
#include <memory>
#include <string>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "progress/SaveLoadData.h"
#include "world/CreatePoolTerrains.h"
#include "world/HighItemsController.h"
#include "world/SegmentFactory.h"
#include "world/TerrainController.h"
#include "world/TerrainInformation.h"
#include "world/TrackContentLoader.h"

struct WorldFixture {
    zv::Engine engine;
    TrackContent content;
    std::unique_ptr<SegmentFactory> factory;
    zv::GameObject* poolObject = nullptr;
    CreatePoolTerrains* pool = nullptr;
    zv::GameObject* camera = nullptr;
    TerrainController* track = nullptr;
    zv::GameObject* hero = nullptr;
    zv::GameObject* others = nullptr;
    HighItemsController* trail = nullptr;

    /// Loads content from dir ("" = the shipped track) and builds everything; the tutorial is off.
    explicit WorldFixture(const std::string& dir = "", bool buildPool = true) {
        Modules = {};
        Modules.gameGuide = "NO";
        engine.random.Seed(1234);
        engine.SetPrefsPath("");  // a store in memory for the profile writes
        SaveLoadData::SetStore(&engine.prefs());
        content = TrackContentLoader::LoadOrFallback(dir.empty() ? TrackContentLoader::DefaultDir() : dir);
        factory = std::make_unique<SegmentFactory>(engine, content);
        poolObject = engine.CreateObject("PoolTerrains");
        zv::GameObject* templates = engine.CreateObject("Templates", poolObject);
        pool = poolObject->AddComponent<CreatePoolTerrains>();
        factory->FillPool(*pool, *templates);
        if (buildPool) pool->BuildAll();
        Modules.poolTerrains = poolObject;
        others = engine.CreateObject("PoolOthers");
        trail = others->AddComponent<HighItemsController>();
        factory->FillTrailPools(*trail, *others);
        Modules.poolOthers = others;
        camera = engine.CreateObject("Main Camera");
        track = camera->AddComponent<TerrainController>();
        factory->FillSceneLists(*track);
        hero = engine.CreateObject("Hero");
        Modules.mainCharacter = hero;
    }
    ~WorldFixture() {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }

    /// Runs frames of dt seconds.
    void Run(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    /// The record of shown segment i.
    TerrainInformation* Shown(size_t i) const { return TerrainController::Info(track->listShowTerrain[i]); }
    /// Codes of the shown segments joined by ",".
    std::string ShownCodes() const {
        std::string s;
        for (size_t i = 0; i < track->listShowTerrain.size(); ++i)
            s += (i ? "," : "") + Shown(i)->codeTerrain;
        return s;
    }
};
