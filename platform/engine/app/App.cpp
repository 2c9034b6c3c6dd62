#include "engine/app/App.h"

#include <chrono>
#include <ctime>
#include <thread>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"

namespace zv {

App::App(Engine& engine) : engine_(engine), events_(engine.input) {}

App::~App() {
    engine_.eventHook = nullptr;
    engine_.renderHook = nullptr;
    renderer_.reset();  // GL objects go before the context
    window_.Close();
}

bool App::Open(const AppOptions& o) {
    options_ = o;
    if (!window_.Open(o.window)) return false;
    renderer_ = std::make_unique<Renderer>(o.contentDir);
    renderer_->letterbox = o.letterbox;
    renderer_->sceneScale = o.sceneScale;
    if (!renderer_->Init()) {
        renderer_.reset();
        window_.Close();
        return false;
    }
    UpdateArea();
    engine_.eventHook = [this] { PumpEvents(); };
    engine_.renderHook = [this] { Draw(); };
    return true;
}

void App::UpdateArea() {
    const int dw = window_.Width(), dh = window_.Height();
    int ww = dw, wh = dh;
    if (window_.Handle()) SDL_GetWindowSize(window_.Handle(), &ww, &wh);
    ViewArea a = renderer_->GameArea(dw, dh);
    // The game sees only its area: pointer positions are mapped into it and it is the screen size.
    events_.SetArea(static_cast<float>(a.x), static_cast<float>(dh - a.y - a.height),
                    static_cast<float>(a.width), static_cast<float>(a.height), static_cast<float>(ww),
                    static_cast<float>(wh), static_cast<float>(dw), static_cast<float>(dh));
    engine_.input.SetScreenSize(a.width, a.height);
}

void App::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        PlatformAction act = events_.Handle(e);
        if (act.quit) quit_ = true;
        if (act.toggleFullscreen) window_.SetFullscreen(!window_.IsFullscreen());
        if (act.screenshot) shotPending_ = true;
        if (act.resized || act.toggleFullscreen) UpdateArea();
    }
}

void App::Draw() {
    if (!renderer_) return;
    renderer_->RenderFrame(engine_, window_.Width(), window_.Height());
    ++frame_;
    if (options_.afterDraw) options_.afterDraw(window_.Width(), window_.Height());
    if (!options_.shotFile.empty() && !shotTaken_ && frame_ >= options_.shotFrame) {
        shotTaken_ = true;
        shotFailed_ = !SaveScreenshot(options_.shotFile);
        if (options_.quitAfterShot) quit_ = true;
    }
    if (shotPending_) {
        shotPending_ = false;
        char name[64];
        std::time_t t = std::time(nullptr);
        std::strftime(name, sizeof name, "zorvane-%Y%m%d-%H%M%S.png", std::localtime(&t));
        SaveScreenshot(name);
    }
    window_.Swap();
}

bool App::SaveScreenshot(const std::string& path) {
    if (!renderer_) return false;
    return SavePng(renderer_->Screenshot(window_.Width(), window_.Height()), path);
}

void App::Frame(float dt) {
    engine_.Step(dt);
}

int App::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!quit_) {
        auto start = Clock::now();
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        if (frame_ == 0) dt = 1.0f / 60.0f;
        engine_.Step(dt);  // the engine clamps dt and caps the fixed steps it catches up
        if (options_.seconds > 0.0 && engine_.time.time >= options_.seconds) break;
        // Frame limiter: sleep away what is left of this frame's share of a second.
        const int fps = engine_.time.targetFrameRate;
        if (fps > 0) {
            auto due =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            auto now = Clock::now();
            if (due - now > std::chrono::milliseconds(2))
                std::this_thread::sleep_until(due - std::chrono::milliseconds(1));
            while (Clock::now() < due) std::this_thread::yield();
        }
    }
    if (!options_.shotFile.empty() && (!shotTaken_ || shotFailed_)) {
        ZV_ERROR("app", "the screenshot %s was not saved", options_.shotFile.c_str());
        return 1;
    }
    return 0;
}

}  // namespace zv
