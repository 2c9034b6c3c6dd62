// The track's cost: one late-frame track step on the shipped track with the whole pool built, one whole
// frame of the running game world (fixed steps, physics, re-arms, the track step), and the pool build.
#include <benchmark/benchmark.h>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/util/Log.h"
#include "world/CreatePoolTerrains.h"
#include "world/HighItemsController.h"
#include "world/SegmentFactory.h"
#include "world/TerrainController.h"
#include "world/TrackContentLoader.h"

namespace {

// Member order matters: factory is built from engine and content, so both must come before it, and
// as members are destroyed in reverse, they also outlive it. The two raw pointers are not freed
// here.
struct World {
    zv::Engine engine;
    TrackContent content = TrackContentLoader::LoadOrFallback(std::string(ZV_CONTENT_DIR) + "/track");
    SegmentFactory factory;
    CreatePoolTerrains* pool = nullptr;
    TerrainController* track = nullptr;

    explicit World(bool models)
        : factory(engine, content,
                  models ? SegmentFactory::ContentModels(engine, std::string(ZV_CONTENT_DIR) + "/models")
                         : SegmentFactory::ModelHook{}) {
        // Modules is shared by the whole program and is cleared first, so nothing from an earlier
        // World carries over. The assignments below then point it at this World's objects, which
        // means only the newest World can be used.
        Modules = {};
        Modules.gameGuide = "NO";
        engine.System<zv::PhysicsWorld>();
        zv::GameObject* poolObject = engine.CreateObject("PoolTerrains");
        pool = poolObject->AddComponent<CreatePoolTerrains>();
        factory.FillPool(*pool, *engine.CreateObject("Templates", poolObject));
        Modules.poolTerrains = poolObject;
        zv::GameObject* others = engine.CreateObject("PoolOthers");
        factory.FillTrailPools(*others->AddComponent<HighItemsController>(), *others);
        Modules.poolOthers = others;
        track = engine.CreateObject("Main Camera")->AddComponent<TerrainController>();
        factory.FillSceneLists(*track);
        Modules.mainCharacter = engine.CreateObject("Hero");
    }
    // Call once after construction, which has filled the pool's templates. The pool is built
    // before the track is reset, play is switched on, and ten frames are run so that timing starts
    // from a moving track.
    void Start() {
        pool->BuildAll();
        track->ResetTerrain();
        Modules.statusGame = StatusGame::play;
        Modules.speedGame = 1.0f;
        for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    }
};

void BM_TrackLateStep(benchmark::State& state) {
    // The empty sink keeps log output out of the timings; it is removed again at the end.
    zv::Log::SetSink([](zv::LogLevel, const std::string&) {});
    World w(true);
    w.Start();
    // LateUpdate() is called directly and not through Step(), so the frame time is set by hand.
    w.engine.time.deltaTime = 1.0f / 60.0f;
    for (auto _ : state) w.track->LateUpdate();
    state.counters["segments"] = static_cast<double>(w.track->listShowTerrain.size());
    zv::Log::SetSink(nullptr);
}
BENCHMARK(BM_TrackLateStep);

void BM_WorldFrame(benchmark::State& state) {
    zv::Log::SetSink([](zv::LogLevel, const std::string&) {});
    World w(true);
    w.Start();
    for (auto _ : state) w.engine.Step(1.0f / 60.0f);
    zv::Log::SetSink(nullptr);
}
BENCHMARK(BM_WorldFrame);

void BM_PoolBuild(benchmark::State& state) {
    zv::Log::SetSink([](zv::LogLevel, const std::string&) {});
    long instances = 0;
    for (auto _ : state) {
        // Building and destroying the World happen with the clock stopped, leaving BuildAll() as
        // the timed part. Each round needs a fresh World whose pool has not been built.
        state.PauseTiming();
        auto w = std::make_unique<World>(true);
        state.ResumeTiming();
        w->pool->BuildAll();
        // Has to be read before the World is destroyed below.
        instances = w->pool->runTime;
        state.PauseTiming();
        // Destroyed explicitly while paused; left to the end of the scope, the teardown would fall
        // into the timed part.
        w.reset();
        state.ResumeTiming();
    }
    state.counters["instances"] = static_cast<double>(instances);
    zv::Log::SetSink(nullptr);
}
BENCHMARK(BM_PoolBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
