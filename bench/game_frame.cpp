// The real game frame: the whole game scene (track, hero, chaser, HUD, effects, sound system) played by
// the built-in pilot, one 60 Hz frame at a time after the first run has gone on for a while. Also counts
// heap allocations per frame once warm (global operator new is counted here).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotRun.h"
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A game on an in-memory profile, played by the pilot until warmSeconds of game time have passed.
struct Game {
    zv::Engine engine;
    Autopilot* pilot = nullptr;
    Game(double warmSeconds, float skill) {
        zv::Log::SetSink([](zv::LogLevel, const std::string&) {});
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.SeedRandom(1);
        pilot = AutopilotRun::Attach(engine);
        pilot->skill = skill;
        StartGame(engine, ZV_CONTENT_DIR);
        while (engine.time.time < warmSeconds) engine.Step(kFrame);
    }
    ~Game() {
        SaveLoadData::SetStore(nullptr);
        zv::Log::SetSink(nullptr);
    }
};

void BM_GameFrame(benchmark::State& state) {
    Game g(60.0, 1.0f);
    long before = gAllocations.load();
    long frames = 0, playing = 0;
    for (auto _ : state) {
        g.engine.Step(kFrame);
        ++frames;
        if (Modules.statusGame == StatusGame::play) ++playing;
    }
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / n;
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
    state.counters["playing"] = static_cast<double>(playing) / n;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
