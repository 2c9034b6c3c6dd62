#pragma once
// The input model: pointers (mouse and touch) in window pixels with the screen size, and keys. Platform
// code and tests inject events between frames; the engine applies them at the start of the next frame,
// so a whole frame sees one consistent state.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace zv {

/// Keys the game reads. Back is the phone's back key (Escape / Backspace on a desktop).
enum class Key {
    None,
    Back,
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Tab,
    Escape,
    Backspace,
    A,
    D,
    S,
    W,
    P,
    M,
    F,
    F1,
    F2,
    F3,
    F11,
    F12,
    Count
};

/// Phase of a pointer in this frame.
enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

/// One pointer (finger or mouse) as seen this frame. Positions are pixels, origin bottom-left.
struct Pointer {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    PointerPhase phase = PointerPhase::Began;
    double startTime = 0.0;  ///< unscaled time it went down
    glm::vec2 startPosition{0.0f};
};

/// Per-frame input state.
class Input {
  public:
    // Injection (platform or tests), applied at the next BeginFrame.
    /// A pointer went down at (x, y) pixels, origin top-left as windows report it.
    void InjectPointerDown(int id, float x, float y);
    /// A pointer moved to (x, y).
    void InjectPointerMove(int id, float x, float y);
    /// A pointer went up at (x, y).
    void InjectPointerUp(int id, float x, float y);
    /// Every pointer is cancelled (focus lost).
    void InjectCancelAll();
    /// A key went down.
    void InjectKeyDown(Key key);
    /// A key went up.
    void InjectKeyUp(Key key);
    /// Text typed (UTF-8), for text inputs.
    void InjectText(const std::string& utf8);
    /// Window size in pixels.
    void SetScreenSize(int width, int height);

    /// Applies queued events; called by the engine at the start of a frame.
    void BeginFrame(double unscaledTime);

    // Reading.
    /// Pointers this frame (ended ones are listed in their last frame).
    const std::vector<Pointer>& Pointers() const { return pointers_; }
    /// Number of pointers this frame.
    int PointerCount() const { return static_cast<int>(pointers_.size()); }
    /// Pointer i of this frame.
    const Pointer& GetPointer(int i) const { return pointers_[i]; }
    /// True in the frame the primary pointer went down.
    bool PointerDownThisFrame() const { return primaryDown_; }
    /// True in the frame the primary pointer went up.
    bool PointerUpThisFrame() const { return primaryUp_; }
    /// True while the primary pointer is down.
    bool PointerHeld() const { return primaryHeld_; }
    /// Position of the primary pointer (last known), pixels, origin bottom-left.
    glm::vec2 PointerPosition() const { return primaryPos_; }
    /// True in the frame the key went down.
    bool GetKeyDown(Key key) const { return down_[Index(key)]; }
    /// True while the key is held.
    bool GetKey(Key key) const { return held_[Index(key)]; }
    /// True in the frame the key went up.
    bool GetKeyUp(Key key) const { return up_[Index(key)]; }
    /// Text typed this frame.
    const std::string& TextThisFrame() const { return text_; }
    /// Screen width in pixels.
    int ScreenWidth() const { return width_; }
    /// Screen height in pixels.
    int ScreenHeight() const { return height_; }

    /// A queued platform event.
    struct Event {
        enum Kind { Down, Move, Up, CancelAll, KeyDown, KeyUp, Text } kind = Down;
        int id = 0;
        float x = 0, y = 0;
        Key key = Key::None;
        std::string text;
    };

  private:
    static int Index(Key k) { return static_cast<int>(k); }
    std::vector<Event> queue_;
    std::vector<Pointer> pointers_;
    bool down_[static_cast<int>(Key::Count)] = {};
    bool held_[static_cast<int>(Key::Count)] = {};
    bool up_[static_cast<int>(Key::Count)] = {};
    std::string text_;
    bool primaryDown_ = false, primaryUp_ = false, primaryHeld_ = false;
    glm::vec2 primaryPos_{0.0f};
    int width_ = 540, height_ = 960;
};

}  // namespace zv
