/*
 * Turns a stream of pointer events into single actions by keeping the touch start, the last tap
 * and the last direction. PointerDown arms a touch, PointerHeld reports at most one move and
 * disarms it, and PointerUp clears the direction. Tick must run regularly, since it alone lets a
 * remembered tap expire.
 */
#include "hero/SwipeDetector.h"

#include <cmath>

SwipeAction SwipeDetector::PointerDown(glm::vec2 pos, glm::vec2 screen, double now) {
    SwipeAction a;
    // Scaled by width alone: a 960-pixel-wide screen gives a range of 20 pixels.
    const float tapRange = (screen.x / reference.x) * 10.0f;
    if (glm::distance(pos, lastTap_) <= tapRange) {
        a.doubleTap = true;
        // Forgetting the tap keeps a third quick tap from counting as another double tap.
        lastTap_ = {-1000.0f, -1000.0f};
        tapClearAt_ = -1.0;
    } else {
        // A new tap replaces any pending clear, so an older timer never wipes this tap.
        lastTap_ = pos;
        tapClearAt_ = now + kTapMemory;
    }
    start_ = pos;
    armed_ = true;
    return a;
}

SwipeAction SwipeDetector::PointerHeld(glm::vec2 pos, glm::vec2 screen) {
    SwipeAction a;
    if (!armed_) return a;
    const float dx = std::fabs(pos.x - start_.x);
    const float dy = std::fabs(pos.y - start_.y);
    HeroMove move = HeroMove::none;
    std::string name;
    // An exact diagonal counts as vertical.
    if (dx <= dy) {
        if (dy <= minSwipeDistY * screen.y / reference.y) return a;
        if (pos.y > start_.y)
            move = HeroMove::up, name = "up";
        else if (pos.y < start_.y)
            move = HeroMove::down, name = "down";
    } else {
        if (dx <= minSwipeDistX * screen.x / reference.x) return a;
        if (pos.x > start_.x)
            move = HeroMove::right, name = "right";
        else if (pos.x < start_.x)
            move = HeroMove::left, name = "left";
    }
    if (move == HeroMove::none) return a;
    a.move = move;
    // True only if no direction has been recognised since the last clear.
    a.checkMoreMove = direction_.empty();
    direction_ = name;
    armed_ = false;
    return a;
}

void SwipeDetector::PointerUp() {
    direction_.clear();
    armed_ = false;
}

void SwipeDetector::Tick(double now, bool timeStopped) {
    if (tapClearAt_ >= 0.0 && now >= tapClearAt_) {
        lastTap_ = {-1000.0f, -1000.0f};
        tapClearAt_ = -1.0;
    }
    if (timeStopped) PointerUp();
}
