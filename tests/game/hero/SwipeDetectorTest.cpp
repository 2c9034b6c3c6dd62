// Swipes and double taps on a 540 × 960 screen (thresholds scale from 480 × 800).
#include <gtest/gtest.h>

#include "hero/SwipeDetector.h"

namespace {
// Feeds positions and times straight into a SwipeDetector, with no engine or real clock, so limits
// can be tested to the pixel. PointerDown arms a touch and reports double taps, PointerHeld gives
// at most one move until PointerUp, and Tick forgets an old tap or, when paused, the swipe. Here y
// grows upwards.
const glm::vec2 kScreen{540.0f, 960.0f};

TEST(SwipeDetector, OneMovePerTouchInEachDirection) {
    struct Row {
        glm::vec2 to;
        HeroMove move;
        const char* dir;
    };
    const Row rows[] = {{{200, 300}, HeroMove::up, "up"},
                        {{200, 100}, HeroMove::down, "down"},
                        {{300, 200}, HeroMove::right, "right"},
                        {{100, 200}, HeroMove::left, "left"},
                        {{300, 300}, HeroMove::up, "up"}};  // equal distances count as vertical
    for (const auto& r : rows) {
        SwipeDetector s;
        s.PointerDown({200, 200}, kScreen, 0.0);
        const SwipeAction a = s.PointerHeld(r.to, kScreen);
        EXPECT_EQ(a.move, r.move) << r.dir;
        EXPECT_TRUE(a.checkMoreMove);
        EXPECT_EQ(s.Direction(), r.dir);
        // Going back to the start is a 100 px swipe of its own, but this touch has already given
        // its move.
        EXPECT_EQ(s.PointerHeld({200, 200}, kScreen).move, HeroMove::none) << "second swipe in one touch";
        s.PointerUp();
        EXPECT_EQ(s.Direction(), "");
    }
}

TEST(SwipeDetector, ThresholdsScaleWithTheScreen) {
    SwipeDetector s;  // 40 reference px: 45 px across, 48 px up on 540 × 960
    s.PointerDown({100, 100}, kScreen, 0.0);
    // Reaching the threshold exactly is not enough, and the failed try leaves the touch armed for
    // the next line.
    EXPECT_EQ(s.PointerHeld({145, 100}, kScreen).move, HeroMove::none);
    EXPECT_EQ(s.PointerHeld({146, 100}, kScreen).move, HeroMove::right);
    s.PointerUp();
    s.PointerDown({100, 100}, kScreen, 1.0);
    EXPECT_EQ(s.PointerHeld({100, 148}, kScreen).move, HeroMove::none);
    EXPECT_EQ(s.PointerHeld({100, 149}, kScreen).move, HeroMove::up);
}

TEST(SwipeDetector, DoubleTapNeedsTimeAndDistance) {
    SwipeDetector s;
    EXPECT_FALSE(s.PointerDown({100, 100}, kScreen, 0.0).doubleTap);
    s.PointerUp();
    s.Tick(0.1, false);
    EXPECT_TRUE(s.PointerDown({110, 104}, kScreen, 0.1).doubleTap);  // 10.8 px <= 11.25
    // The stored tap is moved far off the screen, so a third tap can't pair with the second.
    EXPECT_EQ(s.LastTap(), glm::vec2(-1000, -1000));
    s.PointerUp();
    // Too far apart.
    SwipeDetector far;
    far.PointerDown({100, 100}, kScreen, 0.0);
    far.PointerUp();
    // 12 px is just over the limit of 11.25 px.
    EXPECT_FALSE(far.PointerDown({112, 100}, kScreen, 0.1).doubleTap);
    // Too late.
    SwipeDetector late;
    late.PointerDown({100, 100}, kScreen, 0.0);
    late.PointerUp();
    // Runs the clock past the 0.25 s for which a tap is kept.
    late.Tick(0.26, false);
    EXPECT_FALSE(late.PointerDown({100, 100}, kScreen, 0.26).doubleTap);
}

TEST(SwipeDetector, ASecondTapRestartsTheClear) {
    SwipeDetector s;
    s.PointerDown({100, 100}, kScreen, 0.0);
    s.PointerUp();
    s.Tick(0.2, false);
    s.PointerDown({300, 300}, kScreen, 0.2);  // not a double tap: stored, clear moves to 0.45
    s.PointerUp();
    s.Tick(0.3, false);  // the first tap's clear time has passed
    EXPECT_TRUE(s.PointerDown({300, 300}, kScreen, 0.3).doubleTap);
}

TEST(SwipeDetector, PauseClearsTheSwipe) {
    SwipeDetector s;
    s.PointerDown({100, 100}, kScreen, 0.0);
    s.Tick(0.0, true);
    EXPECT_FALSE(s.Armed());
    // The finger moves 200 px, far enough for a swipe, but the paused Tick has disarmed the touch.
    EXPECT_EQ(s.PointerHeld({100, 300}, kScreen).move, HeroMove::none);
}

}  // namespace
