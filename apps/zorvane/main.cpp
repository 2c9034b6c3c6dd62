// Zorvane: the game's entry point. Until the window and the game scene land, this runs the engine's
// frame loop headless so the build, the clock and the settings store are exercised end to end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace {

struct Options {
    bool headless = false;
    bool autoplay = false;
    double seconds = 0.0;  // 0 = until interrupted
    unsigned long long seed = 1;
};

void Usage() {
    std::printf(
        "usage: zorvane [--headless] [--autoplay] [--seconds N] [--seed S]\n"
        "  --headless    run without a window or sound device\n"
        "  --autoplay    let the built-in pilot play\n"
        "  --seconds N   stop after N seconds of game time\n"
        "  --seed S      seed of the random source\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--headless") opt.headless = true;
        else if (a == "--autoplay") opt.autoplay = true;
        else if (a == "--seconds") opt.seconds = std::atof(next());
        else if (a == "--seed") opt.seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--help" || a == "-h") { Usage(); return 0; }
        else { std::fprintf(stderr, "zorvane: unknown option %s\n", a.c_str()); Usage(); return 2; }
    }
    zv::Engine engine;
    engine.random.Seed(opt.seed);
    ZV_LOG("zorvane", "no window yet: running the headless frame loop%s", opt.seconds > 0 ? "" : " (Ctrl+C to stop)");
    const float dt = 1.0f / 60.0f;
    long frames = 0;
    while (opt.seconds <= 0 || engine.time.time < opt.seconds) {
        engine.Step(dt);
        ++frames;
        if (!opt.headless || opt.seconds <= 0) std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    ZV_LOG("zorvane", "ran %ld frames, %.2f s of game time", frames, engine.time.time);
    return 0;
}
