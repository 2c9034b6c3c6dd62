// Platform events into the input model: mouse drags and clicks, touch fingers, keys, controllers,
// focus loss, and positions mapped into the letterboxed game area.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/app/PlatformEvents.h"
#include "engine/input/Input.h"

namespace {

using namespace zv;

class PlatformEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A 540x960 window with a 540x900 game area below a 30-pixel bar.
        events.SetArea(0, 30, 540, 900, 540, 960, 540, 960);
        input.SetScreenSize(540, 900);
    }
    void Frame() { input.BeginFrame(t += 0.016); }
    PlatformAction Send(SDL_Event e) { return events.Handle(e); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event KeyEvent(SDL_Keycode k, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
    Input input;
    PlatformEvents events{input};
    double t = 0;
};

TEST_F(PlatformEventsTest, MouseDragIsOnePointerFromDownToUp) {
    Send(Mouse(SDL_MOUSEMOTION, 100, 100));  // moving without a button is no pointer
    Frame();
    EXPECT_EQ(input.PointerCount(), 0);
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 530));
    Frame();
    ASSERT_EQ(input.PointerCount(), 1);
    EXPECT_TRUE(input.PointerDownThisFrame());
    // Window y 530 is 500 pixels into the area from its top, so 400 from its bottom.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(100, 400));
    Send(Mouse(SDL_MOUSEMOTION, 220, 530));
    Frame();
    EXPECT_EQ(input.GetPointer(0).phase, PointerPhase::Moved);
    EXPECT_EQ(input.GetPointer(0).startPosition, glm::vec2(100, 400));
    Send(Mouse(SDL_MOUSEBUTTONUP, 220, 530));
    Frame();
    EXPECT_TRUE(input.PointerUpThisFrame());
    // Mouse events SDL makes up from touches are ignored (the finger events carry them).
    SDL_Event fake = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    fake.button.which = SDL_TOUCH_MOUSEID;
    Send(fake);
    Frame();
    Frame();
    EXPECT_EQ(input.PointerCount(), 0);
}

TEST_F(PlatformEventsTest, FingersBecomePointersWithSmallIds) {
    SDL_Event d{};
    d.type = SDL_FINGERDOWN;
    d.tfinger.fingerId = 987654321;
    d.tfinger.x = 0.5f;
    d.tfinger.y = 0.5f;
    Send(d);
    SDL_Event d2 = d;
    d2.tfinger.fingerId = 42;
    d2.tfinger.x = 0.25f;
    Send(d2);
    Frame();
    ASSERT_EQ(input.PointerCount(), 2);
    EXPECT_EQ(input.GetPointer(0).id, 1);
    EXPECT_EQ(input.GetPointer(1).id, 2);
    EXPECT_EQ(input.GetPointer(0).position, glm::vec2(270, 450));
    SDL_Event u = d;
    u.type = SDL_FINGERUP;
    Send(u);
    Frame();
    Frame();
    ASSERT_EQ(input.PointerCount(), 1);
    EXPECT_EQ(input.GetPointer(0).id, 2);
}

TEST_F(PlatformEventsTest, KeysMapToTheGamesKeys) {
    const struct {
        SDL_Keycode sym;
        Key key;
    } cases[] = {{SDLK_LEFT, Key::Left},   {SDLK_a, Key::Left},         {SDLK_d, Key::Right},
                 {SDLK_w, Key::Up},        {SDLK_s, Key::Down},         {SDLK_SPACE, Key::Space},
                 {SDLK_ESCAPE, Key::Back}, {SDLK_BACKSPACE, Key::Back}, {SDLK_p, Key::P}};
    for (auto c : cases) {
        Send(KeyEvent(c.sym, true));
        Frame();
        EXPECT_TRUE(input.GetKeyDown(c.key)) << c.sym;
        Send(KeyEvent(c.sym, true, true));  // auto-repeat is not a new press
        Frame();
        EXPECT_FALSE(input.GetKeyDown(c.key)) << c.sym;
        EXPECT_TRUE(input.GetKey(c.key)) << c.sym;
        Send(KeyEvent(c.sym, false));
        Frame();
        EXPECT_TRUE(input.GetKeyUp(c.key)) << c.sym;
    }
    EXPECT_TRUE(Send(KeyEvent(SDLK_F12, true)).screenshot);
    EXPECT_TRUE(Send(KeyEvent(SDLK_F11, true)).toggleFullscreen);
}

TEST_F(PlatformEventsTest, ControllerButtonsAndStick) {
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(b);
    b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    Send(b);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKeyDown(Key::Back));
    SDL_Event ax{};
    ax.type = SDL_CONTROLLERAXISMOTION;
    ax.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    ax.caxis.value = -30000;
    Send(ax);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Left));
    ax.caxis.value = -12000;  // still most of the way: held, no chatter
    Send(ax);
    Frame();
    EXPECT_TRUE(input.GetKey(Key::Left));
    ax.caxis.value = 0;
    Send(ax);
    Frame();
    EXPECT_TRUE(input.GetKeyUp(Key::Left));
}

TEST_F(PlatformEventsTest, FocusLossLetsGoOfEverything) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 500));
    Frame();
    ASSERT_TRUE(input.PointerHeld());
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(f);
    Frame();
    ASSERT_EQ(input.PointerCount(), 1);
    EXPECT_EQ(input.GetPointer(0).phase, PointerPhase::Canceled);
    // The release that follows focus coming back is not a tap.
    Send(Mouse(SDL_MOUSEBUTTONUP, 100, 500));
    Frame();
    EXPECT_FALSE(input.PointerUpThisFrame());
}

}  // namespace
