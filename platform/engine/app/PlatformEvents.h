#pragma once
// Turns SDL events into the engine's input model: mouse (a drag is a swipe, a click a tap), touch
// fingers, keys, game controllers, text, focus loss. Positions are mapped into the game area.
#include <cstdint>
#include <map>

#include "engine/input/Input.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace zv {

/// What the loop should do after an event, besides what was injected.
struct PlatformAction {
    bool quit = false;              ///< window closed
    bool toggleFullscreen = false;  ///< F11 or Alt+Enter
    bool screenshot = false;        ///< F12
    bool resized = false;           ///< the window changed size
};

/// The event mapper. Main thread only.
class PlatformEvents {
  public:
    explicit PlatformEvents(Input& input) : input_(input) {}
    ~PlatformEvents();
    PlatformEvents(const PlatformEvents&) = delete;
    PlatformEvents& operator=(const PlatformEvents&) = delete;

    /// The game area in drawable pixels from the top-left, the window size in window coordinates (as
    /// SDL reports mouse positions) and the drawable size in pixels (they differ on high-density screens).
    void SetArea(float x, float y, float width, float height, float windowWidth, float windowHeight,
                 float drawableWidth, float drawableHeight);
    /// Handles one SDL event.
    PlatformAction Handle(const SDL_Event& e);
    /// Stick push (0..1) that counts as an arrow key.
    float stickThreshold = 0.5f;

  private:
    void Key(uint32_t sym, bool down);
    void Button(int button, bool down);
    void Axis(int axis, float value);
    glm::vec2 Map(float windowX, float windowY) const;

    Input& input_;
    float areaX_ = 0, areaY_ = 0, areaW_ = 540, areaH_ = 960, winW_ = 540, winH_ = 960, ratioX_ = 1,
          ratioY_ = 1;
    bool mouseDown_ = false;
    std::map<int64_t, int> fingers_;
    std::map<int32_t, SDL_GameController*> controllers_;
    int stickDir_[2] = {0, 0};  // -1, 0, +1 on x and y
};

}  // namespace zv
