#pragma once
// The game window and its OpenGL ES 3.0 context (SDL2). Works with SDL_VIDEODRIVER=offscreen for tests.
#include <string>

struct SDL_Window;

namespace zv {

/// Options of a new window.
struct WindowOptions {
    std::string title = "Zorvane";  ///< window title
    int width = 540;                ///< client width, pixels (portrait by default)
    int height = 960;               ///< client height, pixels
    bool resizable = true;          ///< the player may resize it
    bool fullscreen = false;        ///< start in desktop fullscreen
    bool vsync = false;             ///< wait for the display's refresh on swap
    bool hidden = false;            ///< do not show it (offscreen tests)
};

/// An SDL window with a current GLES 3.0 context. Main thread only.
class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and its context; false (logged) when the platform cannot.
    bool Open(const WindowOptions& options);
    /// Closes the context and the window.
    void Close();
    /// True while open.
    bool IsOpen() const { return window_ != nullptr; }
    /// Drawable width in pixels.
    int Width() const;
    /// Drawable height in pixels.
    int Height() const;
    /// Shows the frame.
    void Swap();
    /// Makes this window's context the current one (after another window took over).
    void MakeCurrent();
    /// Switches desktop fullscreen on or off.
    void SetFullscreen(bool on);
    /// True in fullscreen.
    bool IsFullscreen() const { return fullscreen_; }
    /// The SDL window (for event routing).
    SDL_Window* Handle() const { return window_; }

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool ownsVideo_ = false;
};

}  // namespace zv
