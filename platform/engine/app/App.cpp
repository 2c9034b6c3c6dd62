/*
 * Runs the engine in a window: Open builds the window, then the renderer, then installs the hooks,
 * and Run repeats Engine::Step until quit_ is set or the game time is up. The loop calls neither
 * event handling nor drawing itself; the engine reaches both through eventHook and renderHook,
 * which point back into this object. Event handling only raises flags such as shotPending_, and
 * Draw acts on them once the frame is rendered. Because the hooks hold this, the destructor clears
 * them before it takes anything down.
 */
#include "engine/app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/gfx/CameraCaptureHook.h"
#include "engine/render/CameraCapture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"

namespace zv {

namespace {

// An unset variable and an empty one both give "", so callers only test for empty.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The XDG_PICTURES_DIR line of user-dirs.dirs ("$HOME/Pictures" or an absolute path), "" when absent.
std::string PicturesFromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        // rfind at position 0 can match only the start of the line, so an entry commented out with
        // # is skipped.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        // The size test comes first because front and back need a non-empty string, and a lone
        // quote is not a pair.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) return "";
            // Drops the five characters of $HOME: with home "/home/user", "$HOME/Pictures" becomes
            // "/home/user/Pictures".
            v = home + v.substr(5);
        }
        // Only absolute paths; anything else (another variable, a relative path) is not trusted.
        return !v.empty() && v.front() == '/' ? v : "";
    }
    return "";
}

}  // namespace

std::string ScreenshotFolder(const std::string& home, const std::string& configHome,
                             const std::string& picturesEnv) {
    // A relative value counts as unset and falls through to the user-dirs.dirs lookup.
    std::string pictures = !picturesEnv.empty() && picturesEnv.front() == '/' ? picturesEnv : "";
    if (pictures.empty()) {
        const std::string config = !configHome.empty() ? configHome : (home.empty() ? "" : home + "/.config");
        if (!config.empty()) pictures = PicturesFromUserDirs(config + "/user-dirs.dirs", home);
    }
    if (pictures.empty() && !home.empty()) pictures = home + "/Pictures";
    if (pictures.empty()) return "";
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(pictures) / "Zorvane";
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is no error for create_directories, so ec stays clear on later
    // screenshots.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        ZV_WARN("app", "cannot make the screenshot folder %s: %s", dir.c_str(), ec.message().c_str());
        return "";
    }
    return dir.string();
}

App::App(Engine& engine) : engine_(engine), events_(engine.input) {}

App::~App() {
    engine_.eventHook = nullptr;
    engine_.renderHook = nullptr;
    // The lambda in this slot owns the CameraCapture, so it is dropped here, while the GL context
    // still exists.
    CameraCaptureHook::capture = nullptr;
    renderer_.reset();  // GL objects go before the context
    window_.Close();
}

bool App::Open(const AppOptions& o) {
    options_ = o;
    if (!window_.Open(o.window)) return false;
    renderer_ = std::make_unique<Renderer>(o.contentDir);
    renderer_->letterbox = o.letterbox;
    if (options_.safeInsets == std::array<float, 4>{0, 0, 0, 0}) {
        float l = 0, b = 0, r = 0, t = 0;
        const std::string env = Env("ZORVANE_SAFE_INSETS");
        // All four numbers must parse: "10,20,30" changes nothing, while "0,-5,0,40" gives bottom
        // 0 and top 40.
        if (!env.empty() && std::sscanf(env.c_str(), "%f,%f,%f,%f", &l, &b, &r, &t) == 4)
            options_.safeInsets = {std::max(0.0f, l), std::max(0.0f, b), std::max(0.0f, r),
                                   std::max(0.0f, t)};
    }
    renderer_->sceneScale = o.sceneScale;
    // The hooks are installed only after this succeeds, so a failed Open leaves none that would
    // call into a missing renderer.
    if (!renderer_->Init()) {
        renderer_.reset();
        window_.Close();
        return false;
    }
    // Sets the pointer mapping and screen size before the first step, without waiting for a resize
    // event.
    UpdateArea();
    engine_.eventHook = [this] { PumpEvents(); };
    engine_.renderHook = [this] { Draw(); };
    // Pictures of one camera for the game (a race's live view), drawn offscreen in this context.
    auto capture = std::make_shared<CameraCapture>();
    CameraCaptureHook::capture = [capture](Engine& e, Camera& c, int w, int h, std::vector<uint8_t>& rgba) {
        return capture->Capture(e, c, w, h, rgba);
    };
    return true;
}

void App::UpdateArea() {
    const int dw = window_.Width(), dh = window_.Height();
    int ww = dw, wh = dh;
    if (window_.Handle()) SDL_GetWindowSize(window_.Handle(), &ww, &wh);
    // The area's y counts up from the bottom, while events count down from the top, hence the flip
    // below. In a drawable 1000 high, an area 800 high at y 50 has its top edge at 1000 - 50 - 800
    // = 150.
    ViewArea a = renderer_->GameArea(dw, dh);
    // The game sees only its area: pointer positions are mapped into it and it is the screen size.
    events_.SetArea(static_cast<float>(a.x), static_cast<float>(dh - a.y - a.height),
                    static_cast<float>(a.width), static_cast<float>(a.height), static_cast<float>(ww),
                    static_cast<float>(wh), static_cast<float>(dw), static_cast<float>(dh));
    engine_.input.SetScreenSize(a.width, a.height);
}

void App::PumpEvents() {
    // Looked up on each pump, so a UiSystem added after Open still gets the insets.
    if (UiSystem* ui = engine_.FindSystem<UiSystem>()) {
        const auto& in = options_.safeInsets;
        ui->safeInsets = {in[0], in[1], in[2], in[3]};
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        PlatformAction act = events_.Handle(e);
        if (act.quit) quit_ = true;
        if (act.toggleFullscreen) window_.SetFullscreen(!window_.IsFullscreen());
        if (act.screenshot) shotPending_ = true;
        // Runs after the fullscreen switch because it reads the current sizes, and inside the loop
        // so that pointer events later in the queue use the new mapping.
        if (act.resized || act.toggleFullscreen) UpdateArea();
    }
}

void App::Draw() {
    if (!renderer_) return;
    renderer_->RenderFrame(engine_, window_.Width(), window_.Height());
    // Raised before the test below, so frames count from 1 and shotFrame = 3 saves the third.
    ++frame_;
    if (options_.afterDraw) options_.afterDraw(window_.Width(), window_.Height());
    if (!options_.shotFile.empty() && !shotTaken_ && frame_ >= options_.shotFrame) {
        // Marks the attempt, not its success: a failed save is not tried again, and Run reports it
        // through shotFailed_.
        shotTaken_ = true;
        shotFailed_ = !SaveScreenshot(options_.shotFile);
        if (options_.quitAfterShot) quit_ = true;
    }
    if (shotPending_) {
        shotPending_ = false;
        SaveUserScreenshot();
    }
    // Comes last because a back buffer's contents are undefined after a swap, and afterDraw and
    // both screenshots need the finished frame.
    window_.Swap();
}

void App::SaveUserScreenshot() {
    char name[64];
    std::time_t t = std::time(nullptr);
    std::strftime(name, sizeof name, "zorvane-%Y%m%d-%H%M%S.png", std::localtime(&t));
    const std::string dir = ScreenshotFolder(Env("HOME"), Env("XDG_CONFIG_HOME"), Env("XDG_PICTURES_DIR"));
    const std::string path = dir.empty() ? std::string(name) : dir + "/" + name;
    if (SaveScreenshot(path))
        ZV_LOG("app", "screenshot saved: %s", path.c_str());
    else
        ZV_WARN("app", "the screenshot %s could not be saved", path.c_str());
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
        // There is no earlier frame to measure, so the first step gets a fixed 1/60 s. frame_
        // stays 0 until Draw has run.
        if (frame_ == 0) dt = 1.0f / 60.0f;
        engine_.Step(dt);  // the engine clamps dt and caps the fixed steps it catches up
        // Tested after Step, so the step that reaches the limit is completed.
        if (options_.seconds > 0.0 && engine_.time.time >= options_.seconds) break;
        // Frame limiter: sleep away what is left of this frame's share of a second.
        const int fps = engine_.time.targetFrameRate;
        // At 60 fps, due lies about 16.7 ms after start. If the step took 5 ms, the thread sleeps
        // until about 15.7 ms and yields through the last millisecond, since a sleep may wake
        // late. A step that overran does not wait, and a target of 0 or less turns the limiter
        // off.
        if (fps > 0) {
            auto due =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            auto now = Clock::now();
            if (due - now > std::chrono::milliseconds(2))
                std::this_thread::sleep_until(due - std::chrono::milliseconds(1));
            while (Clock::now() < due) std::this_thread::yield();
        }
    }
    // A requested shot also counts as failed when the loop ended before shotFrame was reached.
    if (!options_.shotFile.empty() && (!shotTaken_ || shotFailed_)) {
        ZV_ERROR("app", "the screenshot %s was not saved", options_.shotFile.c_str());
        return 1;
    }
    return 0;
}

}  // namespace zv
