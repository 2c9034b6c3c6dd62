// Zorvane: the game's entry point. Windowed by default (SDL2 + GLES 3.0); --headless runs the same frame
// loop with no window and no GL, for soak tests; --shot renders offscreen (no window shown) and saves a
// PNG of one frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include "Options.h"
#include "Settings.h"
#include "ads.h"
#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotOnline.h"
#include "autopilot/AutopilotRun.h"
#include "core/GameServices.h"
#include "device.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/al/OpenALBackend.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Renderer.h"
#include "engine/util/ContentDir.h"
#include "engine/util/Log.h"
#include "http.h"
#include "notifications.h"
#include "online/OnlineService.h"
#include "recorder.h"
#include "rooms.h"
#include "scene/GameContent.h"
#include "scene/GameScenes.h"
#include "social.h"

namespace {

// Once a new scene has been built (the loading scene, then the game after loading), the memory freed by
// loading is given back to the system: glibc keeps freed heap pages resident otherwise. It runs at the
// start of the scene's first frame, never in a run (the game scene opens on its menu), and takes well
// under a millisecond.
void ReturnFreedMemoryAfterLoads(zv::Engine& engine) {
#if defined(__GLIBC__)
    auto events = engine.eventHook;
    auto scene = std::make_shared<std::string>();
    zv::Engine* e = &engine;
    engine.eventHook = [events, scene, e] {
        if (e->ActiveScene() != *scene) {
            *scene = e->ActiveScene();
            malloc_trim(0);
        }
        if (events) events();
    };
#else
    (void)engine;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Blocks from 256 KB up (parsed content files and documents, sound and picture scratch) are mapped on
    // their own and go back to the system when freed. glibc's default raises this threshold at the first
    // such block freed, after which they stay in the heap; a fixed one also keeps the heap's top trimmed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Options opt;
    std::string error;
    switch (ParseOptions(argc, argv, opt, error)) {
        case ParseOutcome::help:
            PrintUsage(stdout);
            return 0;
        case ParseOutcome::refused:
            std::fprintf(stderr, "zorvane: %s\n", error.c_str());
            PrintUsage(stderr);
            return 2;
        case ParseOutcome::run:
            break;
    }
    if (opt.notifyId > 0) return zv::RunNotifyCommand(opt.notifyId, std::time(nullptr));
    opt.content = zv::ContentDir::Use(opt.content);
    // The outside services, built here and handed to the game; declared before the engine so they
    // outlive every component that may still use them.
    const zv::Settings settings = zv::Settings::Load();
    zv::DesktopDevice device(settings);
    zv::CurlHttp http;
    zv::EnetRooms rooms(opt.online.empty() ? OnlineService::Address(settings) : opt.online,
                        OnlineService::kAppId);
    // Our own social network on the score service; the account stays in a file only the user reads.
    zv::DesktopSocial social(http, settings.GetString("social.base_url", "http://127.0.0.1:8470/social"),
                             zv::AccountFile::DefaultPath());
    // Reminders are scheduled only by a game a player plays, never by headless runs or screenshots.
    std::unique_ptr<zv::DesktopNotifications> notifications;
    if (!opt.headless && opt.shot.empty() && opt.record.empty())
        notifications = std::make_unique<zv::DesktopNotifications>(zv::ReminderPaths::ForUser());
    zv::Engine engine;
    if (engine.prefs().GetState() == zv::Prefs::State::InUse) {
        // One copy of the game per profile: a second one would overwrite the first one's progress.
        const char* msg = "Zorvane is already running with this profile. Close the other copy first.";
        std::fprintf(stderr, "zorvane: %s\n", msg);
        if (!opt.headless && opt.shot.empty())
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Zorvane", msg, nullptr);
        return 3;
    }
    engine.SeedRandom(opt.seed);
    GameServices services{&settings, &device, &http, &rooms};
    services.notifications = notifications.get();
    // Headless runs draw nothing, so their recorder is the never-ready one.
    std::unique_ptr<zv::VideoRecorder> recorder;
    if (opt.headless)
        recorder = std::make_unique<zv::NullRecorder>();
    else
        recorder = std::make_unique<zv::FfmpegRecorder>();
    services.recorder = recorder.get();
    zv::HouseAds ads;  // the game's own offers: no network, no tracking
    services.ads = &ads;
    services.social = &social;
    services.copyText = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
    services.openMail = [](const std::string& subject, const std::string& body) {
        return zv::OpenMailDraft(subject, body);
    };
    GameServices::Use(engine, services);

    if (opt.headless && !opt.record.empty()) {
        std::fprintf(stderr, "zorvane: recording is not ready in a headless run (nothing is drawn)\n");
        return 1;
    }
    if (opt.headless && opt.shot.empty()) {
        engine.viewless = true;  // no picture is ever taken of this run
        if (opt.autoplay) {
            AutopilotRunOptions run;
            run.seconds = opt.seconds > 0 ? opt.seconds : 300.0;
            run.contentDir = opt.content;
            run.skill = opt.pilotSkill;
            run.spend = opt.pilotSpends;
            run.online = !opt.online.empty();
            return AutopilotRun::Play(engine, run);
        }
        StartGame(engine, opt.content);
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
    if (opt.autoplay && !opt.online.empty()) AutopilotOnline::Attach(engine);
    StartGame(engine, opt.content);
    if (opt.autoplay || !opt.pose.empty() || opt.language >= 0) {
        pilot = AutopilotRun::Attach(engine);
        pilot->language = opt.language;
        pilot->pose = opt.pose;
        if (opt.pose.rfind("run=", 0) == 0) pilot->pose = "run", pilot->district = opt.pose.substr(4);
        pilot->skill = opt.pilotSkill;
        pilot->spend = opt.pilotSpends;
    }
    if (opt.shot.empty() && opt.record.empty() && !std::getenv("SDL_VIDEODRIVER") &&
        !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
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
    if (!opt.shot.empty() || !opt.record.empty()) {
        // Screenshots and recorded runs render offscreen: no window is shown and no display is needed.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        app.window.hidden = true;
        if (opt.pose.empty()) {  // a staged pose saves its own picture once it is on screen
            app.shotFile = opt.shot;
            app.shotFrame = opt.shotFrame;
            app.quitAfterShot = true;
        }
    }
    if (opt.shot.empty() && opt.record.empty()) {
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
        // A sound device plays the clips: synthesise them on a worker now rather than on their first play.
        if (engine.System<zv::AudioSystem>().backend().PlaysSamples()) GameContent::PrepareSounds(true);
    }
    // Frames reach the recorder through a read-back after drawing: copied when one is booked, the copy
    // read into a pixel buffer on the next frame, lent to the recorder's worker two frames after that.
    // Its cost per frame is kept for the figures printed at the end of a recorded run.
    zv::FrameCapture capture;
    capture.ScaleWith(zv::VideoSizeFor);  // frames come back at the video's size, scaled on the GPU
    auto captureMs = std::make_shared<std::vector<double>>();  // frames that take a picture
    auto lendMs = std::make_shared<std::vector<double>>();     // frames that read the copy or lend one
    zv::VideoRecorder* rec = recorder.get();
    zv::Engine* eng = &engine;
    const bool measure = !opt.record.empty();
    auto prepared = std::make_shared<bool>(false);
    app.afterDraw = [&capture, captureMs, lendMs, prepared, rec, eng, measure](int width, int height) {
        const double now = eng->time.unscaledTime;
        if (!*prepared && rec->Ready()) {
            // Once, on the first frame (the loading screen), and only when there is a recorder (its
            // video module is installed): the read-back's first-use cost (about 50-60 ms on llvmpipe) is
            // paid there rather than on top of loading the module when the player first presses record.
            // Only a small picture is used for it: the buffers are made at the first recorded frame.
            *prepared = true;
            const auto at = std::chrono::steady_clock::now();
            capture.Prepare(width, height);
            if (measure)
                std::printf(
                    "record: prepare_ms=%.1f (once, first frame)\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - at).count());
        }
        const bool read = rec->State() == zv::RecordState::recording && rec->BookFrame(now);
        if (!read && !capture.Busy()) {
            // Not recording and nothing in flight: the buffers go until the next recording.
            if (rec->State() == zv::RecordState::idle && capture.Allocated()) capture.Free();
            return;
        }
        // For the figures of a recorded run the drawing is finished first (on a software renderer the
        // swap would wait for it anyway), so they show what recording adds to a frame: the copy, its read
        // into a pixel buffer and lending an earlier one to the encoder. In play nothing waits for the
        // GPU here.
        if (measure) glFinish();
        const auto start = std::chrono::steady_clock::now();
        const bool worked = capture.Step(
            width, height, read, now,
            [rec](const uint8_t* rgba, int w, int h, double readAt, zv::FrameCapture::Release release) {
                rec->PushReadFrame(rgba, w, h, readAt, std::move(release));
            });
        if (worked && measure)
            (read ? captureMs : lendMs)
                ->push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
    };
    zv::App window(engine);
    if (!window.Open(app)) {
        std::fprintf(
            stderr,
            "zorvane: no window could be opened (is a display available?). To play without one, run\n"
            "  zorvane --headless --autoplay --seconds 120\n"
            "which lets the built-in pilot play and prints its figures.\n");
        return 1;
    }
    ReturnFreedMemoryAfterLoads(engine);
    // The recorder's worker may still read frames lent from the window's GL buffers: it finishes before
    // the window (and its GL context) goes.
    struct StopRecorderFirst {
        zv::VideoRecorder* recorder;
        ~StopRecorderFirst() {
            recorder->Stop();
            recorder->WaitFinished();
        }
    } stopRecorderFirst{recorder.get()};
    if (!opt.record.empty()) {
        // A recorded run: fixed 60 Hz frames for the asked seconds (default 20), then the file is closed.
        const auto startAt = std::chrono::steady_clock::now();
        if (!recorder->Start(opt.record)) {
            std::fprintf(stderr,
                         "zorvane: recording is not ready (no video module, no H.264 encoder or no file)\n");
            return 1;
        }
        std::printf(
            "record: start_ms=%.1f (the video module is loaded on the first start)\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startAt).count());
        const double seconds = opt.seconds > 0 ? opt.seconds : 20.0;
        while (engine.time.unscaledTime < seconds && !window.QuitRequested()) window.Frame(1.0f / 60.0f);
        const auto stopAt = std::chrono::steady_clock::now();
        recorder->Stop();
        const auto stoppedAt = std::chrono::steady_clock::now();
        recorder->WaitFinished();
        const double stopMs = std::chrono::duration<double, std::milli>(stoppedAt - stopAt).count();
        const double finishMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stoppedAt).count();
        if (captureMs->size() > 10) {
            std::vector<double> t = *captureMs;
            std::sort(t.begin(), t.end());
            std::vector<double>& l = *lendMs;
            std::sort(l.begin(), l.end());
            if (!l.empty())
                std::printf("record: other frames=%zu read_lend_ms median=%.3f p99=%.3f max=%.3f\n", l.size(),
                            l[l.size() / 2], l[std::min(l.size() - 1, l.size() * 99 / 100)], l.back());
            const auto* ffmpeg = dynamic_cast<const zv::FfmpegRecorder*>(recorder.get());
            std::printf(
                "record: file=%s frames=%zu capture_ms median=%.3f p99=%.3f max=%.3f dropped=%ld+%ld\n",
                opt.record.c_str(), t.size(), t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 99 / 100)],
                t.back(), capture.Dropped(), ffmpeg ? ffmpeg->DroppedFrames() : 0L);
            std::printf("record: stop_ms=%.3f finish_ms=%.1f (the file is finished off the main thread)\n",
                        stopMs, finishMs);
        }
        return 0;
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
        // Wait for the drawing itself to finish each frame, so the figure is the real frame cost; the draw
        // calls of each frame are kept with it.
        auto render = engine.renderHook;
        auto draws = std::make_shared<std::vector<int>>();
        zv::Renderer* renderer = window.renderer();
        engine.renderHook = [render, draws, renderer] {
            if (render) render();
            glFinish();
            if (renderer) draws->push_back(renderer->Stats().drawCalls);
        };
        const int rc = window.Run();
        if (times->size() > 10) {
            std::sort(times->begin(), times->end());
            const double median = (*times)[times->size() / 2];
            const double p99 = (*times)[std::min(times->size() - 1, times->size() * 99 / 100)];
            std::printf("frame_ms: frames=%zu median=%.2f p99=%.2f\n", times->size(), median, p99);
        }
        if (!draws->empty()) {
            std::sort(draws->begin(), draws->end());
            std::printf("draw_calls: median=%d max=%d\n", (*draws)[draws->size() / 2], draws->back());
        }
        return rc;
    }
    return window.Run();
}
