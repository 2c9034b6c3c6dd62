#pragma once
// Turns pointer events into hero moves: one swipe per touch, thresholds scaled from the 480 × 800
// reference screen, and a double tap (two taps within 0.25 s and 10 reference pixels).
#include <string>

#include <glm/glm.hpp>

#include "hero/HeroMoveRules.h"

/// What one pointer event asks of the hero.
struct SwipeAction {
    HeroMove move = HeroMove::none;  ///< move to make
    bool checkMoreMove = false;      ///< the move may wait in the queue
    bool doubleTap = false;          ///< call the hoverboard
};

/// Swipe and double-tap recogniser. Positions are pixels with y growing upwards.
class SwipeDetector {
  public:
    /// Seconds a tap is remembered for the double tap.
    static constexpr double kTapMemory = 0.25;
    /// Horizontal threshold in reference pixels (the page's editor value).
    float minSwipeDistX = 40.0f;
    /// Vertical threshold in reference pixels.
    float minSwipeDistY = 40.0f;
    /// Reference screen size in pixels.
    glm::vec2 reference{480.0f, 800.0f};

    /// The pointer went down at pos at time now (seconds); screen is the screen size in pixels.
    SwipeAction PointerDown(glm::vec2 pos, glm::vec2 screen, double now);
    /// The pointer is held at pos.
    SwipeAction PointerHeld(glm::vec2 pos, glm::vec2 screen);
    /// The pointer went up.
    void PointerUp();
    /// Advances the tap memory to time now; timeStopped clears the remembered swipe (pause).
    void Tick(double now, bool timeStopped);
    /// Direction last recognised in this touch ("up", "down", "left", "right" or "").
    const std::string& Direction() const { return direction_; }
    /// True while a swipe is armed.
    bool Armed() const { return armed_; }
    /// Position of the remembered tap ((-1000, -1000) when none).
    glm::vec2 LastTap() const { return lastTap_; }

  private:
    glm::vec2 start_{0.0f};
    glm::vec2 lastTap_{-1000.0f, -1000.0f};
    double tapClearAt_ = -1.0;  // < 0: no clear pending
    bool armed_ = false;
    std::string direction_;
};
