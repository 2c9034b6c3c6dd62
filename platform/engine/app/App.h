#pragma once
// The windowed game loop: window, renderer, platform events, a frame limiter and screenshots. The frame
// order is the engine's (Engine::Step): the event hook pumps SDL events at step 1, the render hook draws
// at step 7; the real frame time is clamped by the engine, which caps the fixed-step catch-up.
#include <array>
#include <memory>
#include <string>

#include "engine/app/PlatformEvents.h"
#include "engine/app/Window.h"

namespace zv {

class Engine;
class Renderer;

/// Options of the windowed loop.
struct AppOptions {
    WindowOptions window;        ///< the window
    std::string contentDir;      ///< content/ (icons, models)
    std::string shotFile;        ///< save a PNG of frame shotFrame here ("" = none)
    long shotFrame = 1;          ///< frame number (from 1) the shot is taken at
    bool quitAfterShot = false;  ///< stop once the shot is saved
    double seconds = 0.0;        ///< stop after this much game time (0 = until closed)
    bool letterbox = false;      ///< keep the canvas's shape, black bars around it (off: fill the window)
    float sceneScale = 1.0f;     ///< 3D resolution against the window, 0.25..1 (the UI stays sharp)
    /// Screen edges kept free of edge-anchored UI, pixels (left, bottom, right, top). When all are 0 the
    /// variable ZORVANE_SAFE_INSETS ("l,b,r,t") may set them, to try a phone's notch on a desktop.
    std::array<float, 4> safeInsets{0, 0, 0, 0};
};

/// Where F12 saves screenshots: $XDG_PICTURES_DIR (or the user-dirs.dirs entry, or ~/Pictures)
/// followed by /Zorvane, created when missing; "" when no such folder can be made (then the caller
/// saves in the working directory). home, configHome and picturesEnv stand for $HOME, $XDG_CONFIG_HOME
/// and $XDG_PICTURES_DIR (empty = unset).
std::string ScreenshotFolder(const std::string& home, const std::string& configHome,
                             const std::string& picturesEnv);

/// Runs an engine in a window. Main thread only.
class App {
  public:
    explicit App(Engine& engine);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Opens the window and the renderer and hooks into the engine's frame; false (logged) on failure.
    bool Open(const AppOptions& options);
    /// Runs frames until the window closes, the time is up, or the shot is taken; returns an exit code.
    int Run();
    /// Runs one frame with a given real frame time (seconds), without the limiter.
    void Frame(float dt);
    /// Saves what the last frame drew as a PNG.
    bool SaveScreenshot(const std::string& path);
    /// The renderer (after Open).
    Renderer* renderer() { return renderer_.get(); }
    /// The window.
    Window& window() { return window_; }
    /// True once a quit was asked for.
    bool QuitRequested() const { return quit_; }

  private:
    void PumpEvents();
    void Draw();
    void UpdateArea();
    void SaveUserScreenshot();

    Engine& engine_;
    AppOptions options_;
    Window window_;
    std::unique_ptr<Renderer> renderer_;
    PlatformEvents events_;
    bool quit_ = false;
    bool shotPending_ = false;
    bool shotTaken_ = false;
    bool shotFailed_ = false;
    long frame_ = 0;
};

}  // namespace zv
