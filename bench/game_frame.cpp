// The real game frame: the whole game scene (track, hero, chaser, HUD, effects, sound system) played by
// the built-in pilot, one 60 Hz frame at a time after the first run has gone on for a while, as the
// headless game runs it (nothing drawn). Also counts heap allocations per frame once warm (global operator
// new is counted here). BM_WindowedGameFrame is the same frame as the windowed game draws it (a hidden
// offscreen window, LP_NUM_THREADS=2 on llvmpipe): engine step, 3D scene, HUD and swap, with the score and
// coin labels changing every frame; it reports the allocations of the whole frame and of its drawing alone.
// Both also count the frames of a run on their own (run_allocs_per_frame: playing, flying, on the bonus
// road, paused), apart from the pages between two runs where the pilot shops and the next hero is made.
// BM_GameFrame also counts from the point a player would call warm (warm_run_allocs_per_frame): the run
// frames once the first run has ended and the next has gone on for kWarmRunSeconds, so what the first run
// meets for the first time (a first balloon, panel or pop-up) is not counted there; the benchmark's label
// says where that point fell. BM_WindowedGameFrame counts after 60 s of play and 120 drawn frames.
// ZV_ALLOC_CENSUS=N prints the N commonest call stacks of the run frames' allocations at the end of each
// benchmark pass (each allocation is unwound: slower, while the census is on); with ZV_ALLOC_CENSUS_WARM
// set as well, BM_GameFrame's census tallies only the run frames from its warm point on.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

#include <SDL2/SDL.h>

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotRun.h"
#include "core/Modules.h"
#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Game seconds into the second run from which BM_GameFrame's warm figures count.
constexpr float kWarmRunSeconds = 5.0f;

// The number of stacks ZV_ALLOC_CENSUS asks for, 0 without a census.
int CensusTop() {
    const char* v = std::getenv("ZV_ALLOC_CENSUS");
    return v ? std::max(0, std::atoi(v)) : 0;
}

// Tallies the allocations of a benchmark's run frames by call stack, when asked to.
struct Census {
    int top = CensusTop();
    Census() {
        if (top) alloc_census::Start();
        alloc_census::on.store(false);  // RunCount switches it on around each run frame
    }
    // Prints the tally (after the counters are read: printing allocates).
    void Report(const char* title) const {
        if (top) alloc_census::Report(stderr, top, title);
    }
};

// A game on an in-memory profile, played by the pilot until warmSeconds of game time have passed.
struct Game {
    zv::Engine engine;
    Autopilot* pilot = nullptr;
    Game(double warmSeconds, float skill, bool viewless) {
        zv::Log::SetSink([](zv::LogLevel, const std::string&) {});
        Modules = {};
        engine.viewless = viewless;  // the headless game skips what only a picture shows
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

// True while a run goes on: the frames a player spends running, flying, on the bonus road or paused.
bool InRun() {
    switch (Modules.statusGame) {
        case StatusGame::play:
        case StatusGame::pause:
        case StatusGame::flyScene:
        case StatusGame::bonusEffect:
        case StatusGame::stop:
            return true;
        default:
            return false;
    }
}

// Allocations and frames of the run's frames alone (tallied by stack when a census is asked for), and of
// those from the warm point on (see warm).
struct RunCount {
    long allocations = 0;
    long frames = 0;
    long warmAllocations = 0;
    long warmFrames = 0;
    long warmFrom = -1;  // frame index at which the warm point fell, -1 before it
    long index = 0;
    bool census = CensusTop() > 0;
    bool censusWarmOnly = std::getenv("ZV_ALLOC_CENSUS_WARM") != nullptr;  // tally warm frames alone
    // Whether a frame counts as warm; once true it stays true.
    std::function<bool()> warm;
    template <class Frame>
    void Count(Frame&& frame) {
        if (warmFrom < 0 && warm && warm()) warmFrom = index;
        ++index;
        const bool run = InRun();
        const long before = gAllocations.load(std::memory_order_relaxed);
        if (run && census && (!censusWarmOnly || warmFrom >= 0))
            alloc_census::on.store(true, std::memory_order_relaxed);
        frame();
        alloc_census::on.store(false, std::memory_order_relaxed);
        if (!run) return;
        const long made = gAllocations.load(std::memory_order_relaxed) - before;
        allocations += made;
        ++frames;
        if (warmFrom < 0) return;
        warmAllocations += made;
        ++warmFrames;
    }
    double PerFrame() const {
        return static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
    }
    double WarmPerFrame() const {
        return static_cast<double>(warmAllocations) / static_cast<double>(warmFrames ? warmFrames : 1);
    }
};

void BM_GameFrame(benchmark::State& state) {
    Game g(60.0, 1.0f, true);
    long before = gAllocations.load();
    long frames = 0, playing = 0;
    Census census;
    RunCount run;
    const size_t firstRuns = g.pilot->stats.runSeconds.size();
    Autopilot* pilot = g.pilot;
    run.warm = [pilot, firstRuns] {
        return pilot->stats.runSeconds.size() > firstRuns && pilot->CurrentRunSeconds() >= kWarmRunSeconds;
    };
    double warmAt = -1.0;
    for (auto _ : state) {
        const bool wasWarm = run.warmFrom >= 0;
        run.Count([&g] { g.engine.Step(kFrame); });
        if (!wasWarm && run.warmFrom >= 0) warmAt = g.engine.time.time;
        ++frames;
        if (Modules.statusGame == StatusGame::play) ++playing;
    }
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / n;
    state.counters["run_allocs_per_frame"] = run.PerFrame();
    state.counters["run_frames"] = static_cast<double>(run.frames);
    state.counters["warm_run_allocs_per_frame"] = run.WarmPerFrame();
    state.counters["warm_run_frames"] = static_cast<double>(run.warmFrames);
    state.counters["warm_run_allocs"] = static_cast<double>(run.warmAllocations);
    char label[160];
    if (run.warmFrom >= 0)
        std::snprintf(label, sizeof label, "warm from frame %ld (%.0f s of play; run %zu, %.0f s in)",
                      run.warmFrom, warmAt, firstRuns + 2, static_cast<double>(kWarmRunSeconds));
    else
        std::snprintf(label, sizeof label, "never warm: the first run lasted all the frames");
    state.SetLabel(label);
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
    state.counters["playing"] = static_cast<double>(playing) / n;
    census.Report(run.censusWarmOnly ? "BM_GameFrame warm run frames" : "BM_GameFrame run frames");
}
// A fixed number of frames: the allocation figures depend on how far the game has played, so two builds
// (or two loads of the machine) are only comparable over the same frames.
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->Iterations(150000);

void BM_WindowedGameFrame(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    Game g(60.0, 1.0f, false);  // warmed up without drawing, then drawn for a while before counting
    zv::App app(g.engine);
    zv::AppOptions options;
    options.window.hidden = true;
    options.contentDir = ZV_CONTENT_DIR;
    if (!app.Open(options)) {
        state.SkipWithError("no GL context");
        return;
    }
    for (int i = 0; i < 120; ++i) app.Frame(kFrame);
    // The drawing part alone, counted around the render hook the window put in.
    long drawing = 0;
    auto draw = g.engine.renderHook;
    g.engine.renderHook = [&drawing, draw] {
        const long before = gAllocations.load(std::memory_order_relaxed);
        draw();
        drawing += gAllocations.load(std::memory_order_relaxed) - before;
    };
    const long before = gAllocations.load();
    long frames = 0, playing = 0;
    Census census;
    RunCount run;
    for (auto _ : state) {
        run.Count([&app] { app.Frame(kFrame); });
        ++frames;
        if (Modules.statusGame == StatusGame::play) ++playing;
    }
    g.engine.renderHook = draw;
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / n;
    state.counters["run_allocs_per_frame"] = run.PerFrame();
    state.counters["run_frames"] = static_cast<double>(run.frames);
    state.counters["draw_allocs_per_frame"] = static_cast<double>(drawing) / n;
    state.counters["playing"] = static_cast<double>(playing) / n;
    census.Report("BM_WindowedGameFrame run frames");
}
BENCHMARK(BM_WindowedGameFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
