// The input model: injected pointer and key events become one consistent state per frame.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace zv;

// Plays pointer and key events into an Engine and reads the input state after each Step. Events
// injected between two Steps show up together after the next one, so the order of inject, Step and
// check matters. Positions go in with y pointing down and come out with y pointing up: on a
// 960-pixel-high screen, 900 becomes 60. A lifted pointer stays for one frame as Ended and is gone
// the next.
TEST(Input, PointerPhasesAndPositionsPerFrame) {
    Engine e;
    e.input.SetScreenSize(540, 960);
    e.input.InjectPointerDown(0, 100, 900);  // window pixels, origin top-left
    e.Step(0.016f);
    ASSERT_EQ(e.input.PointerCount(), 1);
    EXPECT_EQ(e.input.GetPointer(0).phase, PointerPhase::Began);
    EXPECT_EQ(e.input.GetPointer(0).position, glm::vec2(100, 60));  // origin bottom-left
    EXPECT_TRUE(e.input.PointerDownThisFrame());
    e.Step(0.016f);
    EXPECT_EQ(e.input.GetPointer(0).phase, PointerPhase::Stationary);
    EXPECT_FALSE(e.input.PointerDownThisFrame());
    EXPECT_TRUE(e.input.PointerHeld());
    e.input.InjectPointerMove(0, 110, 880);
    e.input.InjectPointerMove(0, 130, 860);
    e.Step(0.016f);
    EXPECT_EQ(e.input.GetPointer(0).phase, PointerPhase::Moved);
    EXPECT_EQ(e.input.GetPointer(0).deltaPosition, glm::vec2(30, 40));  // both moves add up
    e.input.InjectPointerUp(0, 130, 860);
    e.Step(0.016f);
    EXPECT_EQ(e.input.GetPointer(0).phase, PointerPhase::Ended);
    EXPECT_TRUE(e.input.PointerUpThisFrame());
    EXPECT_EQ(e.input.GetPointer(0).startPosition, glm::vec2(100, 60));
    e.Step(0.016f);
    EXPECT_EQ(e.input.PointerCount(), 0);
}

TEST(Input, QuickTapInOneFrameAndSecondFinger) {
    Engine e;
    e.input.SetScreenSize(540, 960);
    e.input.InjectPointerDown(0, 10, 10);
    e.input.InjectPointerUp(0, 10, 10);
    e.Step(0.016f);
    EXPECT_TRUE(e.input.PointerDownThisFrame());
    EXPECT_TRUE(e.input.PointerUpThisFrame());  // both seen: a tap is not lost
    e.input.InjectPointerDown(0, 10, 10);
    e.input.InjectPointerDown(1, 300, 300);
    e.Step(0.016f);
    EXPECT_EQ(e.input.PointerCount(), 2);
    // Cancelling still leaves the pointers readable for this frame, but as Canceled they no longer
    // count as held.
    e.input.InjectCancelAll();  // focus lost
    e.Step(0.016f);
    EXPECT_EQ(e.input.GetPointer(1).phase, PointerPhase::Canceled);
    EXPECT_FALSE(e.input.PointerHeld());
}

// GetKeyDown and GetKeyUp report a change in this frame, GetKey the state that lasts between them,
// so a held key gives only the latter.
TEST(Input, KeysDownHeldUp) {
    Engine e;
    e.input.InjectKeyDown(Key::Back);
    e.Step(0.016f);
    EXPECT_TRUE(e.input.GetKeyDown(Key::Back));
    EXPECT_TRUE(e.input.GetKey(Key::Back));
    e.input.InjectKeyDown(Key::Back);  // key repeat is not a new press
    e.Step(0.016f);
    EXPECT_FALSE(e.input.GetKeyDown(Key::Back));
    EXPECT_TRUE(e.input.GetKey(Key::Back));
    e.input.InjectKeyUp(Key::Back);
    e.input.InjectText("é");
    e.Step(0.016f);
    EXPECT_TRUE(e.input.GetKeyUp(Key::Back));
    EXPECT_FALSE(e.input.GetKey(Key::Back));
    EXPECT_EQ(e.input.TextThisFrame(), "é");
}
