// Zorvane: the game's entry point. Windowed by default (SDL2 + GLES 3.0); --headless runs the same frame
// loop with no window and no GL, for soak tests; --shot renders offscreen (no window shown) and saves a
// PNG of one frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include "DemoScene.h"
#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotOnline.h"
#include "autopilot/AutopilotRun.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/al/OpenALBackend.h"
#include "engine/core/Engine.h"
#include "engine/util/ContentDir.h"
#include "engine/util/Log.h"
#include "scene/GameScenes.h"

namespace {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool demo = false;
    bool fullscreen = false;
    double seconds = 0.0;  // 0 = until interrupted
    unsigned long long seed = 1;
    std::string shot;
    long shotFrame = 1;
    int width = 540, height = 960;
    std::string content;  // "" until --content is given
    std::string online;   // room service of --online ("" = none)
    int language = -1;
    std::string pose;
    bool frameTimes = false;
};

void Usage() {
    std::printf(
        "usage: zorvane [--headless] [--autoplay] [--seconds N] [--seed S] [--shot FILE [--shot-frame N]]\n"
        "               [--width W --height H] [--fullscreen] [--demo] [--content DIR]\n"
        "  --headless      run without a window, GL or sound device\n"
        "  --autoplay      let the built-in pilot play\n"
        "  --seconds N     stop after N seconds of game time\n"
        "  --seed S        seed of the random source\n"
        "  --shot FILE     render offscreen and save frame N (--shot-frame, default 1) as a PNG, then stop\n"
        "  --width/--height  window size in pixels (default 540x960, portrait)\n"
        "  --fullscreen    start in desktop fullscreen (F11 toggles)\n"
        "  --demo          show the renderer's demo scene\n"
        "  --content DIR   content folder (models, icons)\n"
        "  --online HOST:PORT  let the pilot race others on that room service\n"
        "  --lang N        show the game in language N (0 English ... 6 Arabic, 7 Japanese ... 10)\n"
        "  --pose NAME     with --autoplay --shot: stage loading|menu|tutorial|run|powerups|saveme|pause|\n"
        "                  online|rooms (these two want zorvane-rooms running, see scripts/play)\n"
        "                  and save the picture once it is on screen\n"
        "  --frame-times   run unthrottled and print the median and 99th percentile frame time at the end\n"
        "keys: arrows/WASD move, space jumps, Esc/Backspace = back, F11 fullscreen, F12 screenshot\n");
}

bool ParseLong(const char* s, long lo, long hi, long& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!s[0] || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        long v = 0;
        if (a == "--headless")
            opt.headless = true;
        else if (a == "--autoplay")
            opt.autoplay = true;
        else if (a == "--demo")
            opt.demo = true;
        else if (a == "--fullscreen")
            opt.fullscreen = true;
        else if (a == "--seconds")
            opt.seconds = std::atof(next());
        else if (a == "--seed")
            opt.seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--shot")
            opt.shot = next();
        else if (a == "--content")
            opt.content = next();
        else if (a == "--pose")
            opt.pose = next();
        else if (a == "--online")
            opt.online = next();
        else if (a == "--frame-times")
            opt.frameTimes = true;
        else if (a == "--lang" && ParseLong(next(), 0, 10, v))
            opt.language = static_cast<int>(v);
        else if (a == "--shot-frame" && ParseLong(next(), 1, 1000000, v))
            opt.shotFrame = v;
        else if (a == "--width" && ParseLong(next(), 64, 16384, v))
            opt.width = static_cast<int>(v);
        else if (a == "--height" && ParseLong(next(), 64, 16384, v))
            opt.height = static_cast<int>(v);
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "zorvane: bad option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    opt.content = zv::ContentDir::Use(opt.content);
    zv::Engine engine;
    engine.SeedRandom(opt.seed);
    // Until the game scene lands, a window shows the renderer's demo road.
    if (opt.demo || (!opt.headless && opt.shot.empty())) {
        engine.RegisterScene("Demo", [&opt](zv::Engine& e) { BuildDemoScene(e, opt.content); });
        engine.LoadScene("Demo");
        engine.Step(0.0f);
    }

    if (opt.headless && opt.shot.empty()) {
        if (opt.autoplay && !opt.demo) {
            AutopilotRunOptions run;
            run.seconds = opt.seconds > 0 ? opt.seconds : 300.0;
            run.contentDir = opt.content;
            run.online = opt.online;
            return AutopilotRun::Play(engine, run);
        }
        if (!opt.demo) StartGame(engine, opt.content);
        ZV_LOG("zorvane", "headless: running the frame loop%s", opt.seconds > 0 ? "" : " (Ctrl+C to stop)");
        const float dt = 1.0f / 60.0f;
        long frames = 0;
        while (opt.seconds <= 0 || engine.time.time < opt.seconds) {
            engine.Step(dt);
            ++frames;
            if (opt.seconds <= 0) std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        ZV_LOG("zorvane", "ran %ld frames, %.2f s of game time", frames, engine.time.time);
        return 0;
    }

    Autopilot* pilot = nullptr;
    if (!opt.demo) {
        if (!opt.online.empty()) AutopilotOnline::Attach(engine, opt.online);
        StartGame(engine, opt.content);
        if (opt.autoplay || !opt.pose.empty() || opt.language >= 0) {
            pilot = AutopilotRun::Attach(engine);
            pilot->language = opt.language;
            pilot->pose = opt.pose;
        }
    }
    if (opt.shot.empty() && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(
            stderr,
            "zorvane: no display found (DISPLAY and WAYLAND_DISPLAY are not set), so no window can open.\n"
            "To play without a display, let the built-in pilot play headless:\n"
            "  build/release/zorvane --headless --autoplay --seconds 120\n"
            "(or scripts/play --headless --autoplay --seconds 120).\n");
        return 1;
    }
    zv::AppOptions app;
    app.window.width = opt.width;
    app.window.height = opt.height;
    app.window.fullscreen = opt.fullscreen;
    app.contentDir = opt.content;
    app.seconds = opt.seconds;
    if (!opt.shot.empty()) {
        // Screenshots render offscreen: no window is shown and no display is needed.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        app.window.hidden = true;
        if (opt.pose.empty()) {  // a staged pose saves its own picture once it is on screen
            app.shotFile = opt.shot;
            app.shotFrame = opt.shotFrame;
            app.quitAfterShot = true;
        }
    }
    if (opt.shot.empty()) {
        // No display to show a window on: say how to play without one instead of running unseen.
        auto set = [](const char* name) {
            const char* v = std::getenv(name);
            return v && *v;
        };
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
            std::fprintf(stderr,
                         "zorvane: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                         "  Run without a window:  zorvane --headless --autoplay --seconds 60\n"
                         "  Or take a screenshot:  zorvane --shot shot.png --shot-frame 120\n");
            return 1;
        }
        engine.System<zv::AudioSystem>().SetBackend(zv::OpenALBackend::Create());
    }
    zv::App window(engine);
    if (!window.Open(app)) {
        std::fprintf(
            stderr,
            "zorvane: no window could be opened (is a display available?). To play without one, run\n"
            "  zorvane --headless --autoplay --seconds 120\n"
            "which lets the built-in pilot play and prints its figures.\n");
        return 1;
    }
    if (pilot && !opt.pose.empty() && !opt.shot.empty()) {
        // Stage the pose on fixed 60 Hz frames and save the picture once it is on screen.
        for (long frame = 0; frame < 60L * 120 && !pilot->PoseReady() && !window.QuitRequested(); ++frame)
            window.Frame(1.0f / 60.0f);
        window.Frame(1.0f / 60.0f);
        if (!pilot->PoseReady()) std::fprintf(stderr, "zorvane: pose %s was not reached\n", opt.pose.c_str());
        return window.SaveScreenshot(opt.shot) && pilot->PoseReady() ? 0 : 1;
    }
    if (opt.frameTimes) {
        // Whole frame time, swap included (llvmpipe finishes drawing there): the limiter is switched off
        // and the time between the starts of consecutive frames is taken.
        engine.time.targetFrameRate = 0;
        auto events = engine.eventHook;
        auto last = std::make_shared<std::chrono::steady_clock::time_point>();
        auto times = std::make_shared<std::vector<double>>();
        engine.eventHook = [events, last, times] {
            const auto now = std::chrono::steady_clock::now();
            if (last->time_since_epoch().count() != 0)
                times->push_back(std::chrono::duration<double, std::milli>(now - *last).count());
            *last = now;
            if (events) events();
        };
        // Wait for the drawing itself to finish each frame, so the figure is the real frame cost.
        auto render = engine.renderHook;
        engine.renderHook = [render] {
            if (render) render();
            glFinish();
        };
        const int rc = window.Run();
        if (times->size() > 10) {
            std::sort(times->begin(), times->end());
            const double median = (*times)[times->size() / 2];
            const double p99 = (*times)[std::min(times->size() - 1, times->size() * 99 / 100)];
            std::printf("frame_ms: frames=%zu median=%.2f p99=%.2f\n", times->size(), median, p99);
        }
        return rc;
    }
    return window.Run();
}
