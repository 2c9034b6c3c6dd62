/*
 * Feeds SDL events into Input as pointers, keys and text, and returns to the caller what only the
 * loop can do, such as quitting or switching to fullscreen. Handle sorts events by type: pointer
 * events pass through Map, which relies on the sizes last given to SetArea, while keyboard,
 * controller buttons and the left stick all end up as Key values. The object remembers the mouse
 * press, the ids given to fingers, the open controllers and the stick's direction, so that later
 * events can be matched to earlier ones. SetArea has to be called again whenever the window or the
 * game area changes.
 */
#include "engine/app/PlatformEvents.h"

#include <cmath>

#include <SDL2/SDL.h>

#include "engine/util/Log.h"

namespace zv {

namespace {

// Pointer ids given to Input: the mouse has 0 and fingers count from 1, so the two never share an
// id.
constexpr int kMousePointer = 0;
constexpr int kFirstFinger = 1;

}  // namespace

PlatformEvents::~PlatformEvents() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void PlatformEvents::SetArea(float x, float y, float w, float h, float ww, float wh, float dw, float dh) {
    areaX_ = x;
    areaY_ = y;
    areaW_ = w > 0 ? w : 1;
    areaH_ = h > 0 ? h : 1;
    winW_ = ww > 0 ? ww : 1;
    winH_ = wh > 0 ? wh : 1;
    // Drawable pixels per window unit: a 1920-pixel drawable over a 960-unit window gives 2. winW_
    // and winH_ were raised to 1 where they were not positive, so this never divides by zero.
    ratioX_ = dw > 0 ? dw / winW_ : 1.0f;
    ratioY_ = dh > 0 ? dh / winH_ : 1.0f;
}

// Scales to drawable pixels, then moves the origin to the area's top-left corner. With a ratio of
// 2 and areaX_ at 100, x = 300 becomes 500. Nothing is clamped, so a point left of or above the
// area comes out negative.
glm::vec2 PlatformEvents::Map(float x, float y) const {
    return {x * ratioX_ - areaX_, y * ratioY_ - areaY_};
}

PlatformAction PlatformEvents::Handle(const SDL_Event& e) {
    PlatformAction act;
    switch (e.type) {
        case SDL_QUIT:
            act.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                // Whatever was held is let go, so nothing stays pressed while the game is away.
                input_.InjectCancelAll();
                // The records here are dropped as well, so a mouse or finger release that arrives
                // later is not sent for a press already cancelled.
                mouseDown_ = false;
                fingers_.clear();
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) act.resized = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event under SDL_TOUCH_MOUSEID. Those are
            // skipped in all three mouse cases, or one touch would arrive twice, as mouse and as
            // finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            {
                glm::vec2 p = Map(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                input_.InjectPointerDown(kMousePointer, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            // Moves count only while the left button is held; plain hovering is not reported.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            {
                glm::vec2 p = Map(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                input_.InjectPointerMove(kMousePointer, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            {
                glm::vec2 p = Map(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                input_.InjectPointerUp(kMousePointer, p.x, p.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as window fractions.
            glm::vec2 p = Map(e.tfinger.x * winW_, e.tfinger.y * winH_);
            auto it = fingers_.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // A finger that is already down keeps its pointer id.
                if (it != fingers_.end()) break;
                // Finds the smallest id from 1 up that no finger holds, because SDL's own finger
                // ids can be arbitrary large numbers. With 1 and 3 in use, the first pass finds 1
                // taken, ++id moves on to 2, and the break leaves id at 2 before it is raised
                // again.
                int id = kFirstFinger;
                for (bool taken = true; taken; ++id) {
                    taken = false;
                    for (auto& [f, pid] : fingers_)
                        if (pid == id) taken = true;
                    if (!taken) break;
                }
                fingers_[e.tfinger.fingerId] = id;
                input_.InjectPointerDown(id, p.x, p.y);
            } else if (it != fingers_.end()) {
                if (e.type == SDL_FINGERMOTION) {
                    input_.InjectPointerMove(it->second, p.x, p.y);
                } else {
                    input_.InjectPointerUp(it->second, p.x, p.y);
                    // Erased after the release is sent, since it->second is still needed there;
                    // this frees the id for the next finger.
                    fingers_.erase(it);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so holding F11 does not keep flipping the window mode.
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode sym = e.key.keysym.sym;
            if (down && sym == SDLK_F11) act.toggleFullscreen = true;
            if (down && sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) act.toggleFullscreen = true;
            if (down && sym == SDLK_F12) act.screenshot = true;
            // The shortcuts above are passed on as well: Alt+Enter also reaches the game as Enter,
            // and F11 and F12 as themselves.
            Key(static_cast<uint32_t>(sym), down);
            break;
        }
        case SDL_TEXTINPUT:
            input_.InjectText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                // An added event carries a device index, but a removed event carries an instance
                // id, so the map is keyed by the latter.
                SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // SDL counts repeated opens of one controller, so this close only balances the
                // extra open and the stored handle stays valid.
                if (controllers_.count(jid))
                    SDL_GameControllerClose(c);
                else {
                    controllers_[jid] = c;
                    ZV_LOG("input", "game controller connected: %s", SDL_GameControllerName(c));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                // A button held while unplugging may never report its release, so everything held
                // is cancelled, whichever device pressed it.
                input_.InjectCancelAll();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // SDL's range is -32768 to 32767, so a full push left lands a hair beyond -1, which
            // the threshold tests tolerate.
            Axis(e.caxis.axis, e.caxis.value / 32767.0f);
            break;
        default:
            break;
    }
    return act;
}

void PlatformEvents::Key(uint32_t sym, bool down) {
    // The type is written zv::Key because the plain name finds the member function here. Before
    // ::, as in Key::Left, functions are ignored and the short form works.
    auto send = [&](zv::Key k) { down ? input_.InjectKeyDown(k) : input_.InjectKeyUp(k); };
    switch (static_cast<SDL_Keycode>(sym)) {
        case SDLK_LEFT:
            send(Key::Left);
            break;
        case SDLK_RIGHT:
            send(Key::Right);
            break;
        case SDLK_UP:
            send(Key::Up);
            break;
        case SDLK_DOWN:
            send(Key::Down);
            break;
        // WASD count as the arrows too.
        case SDLK_a:
            send(Key::A);
            send(Key::Left);
            break;
        case SDLK_d:
            send(Key::D);
            send(Key::Right);
            break;
        case SDLK_w:
            send(Key::W);
            send(Key::Up);
            break;
        case SDLK_s:
            send(Key::S);
            send(Key::Down);
            break;
        case SDLK_SPACE:
            send(Key::Space);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            send(Key::Enter);
            break;
        case SDLK_TAB:
            send(Key::Tab);
            break;
        // The phone's back key.
        case SDLK_ESCAPE:
            // Escape and Backspace send their own key plus Back, so code that listens for Back
            // alone hears keyboard, phone key and controller alike.
            send(Key::Escape);
            send(Key::Back);
            break;
        case SDLK_BACKSPACE:
            send(Key::Backspace);
            send(Key::Back);
            break;
        case SDLK_AC_BACK:
            send(Key::Back);
            break;
        case SDLK_p:
            send(Key::P);
            break;
        case SDLK_m:
            send(Key::M);
            break;
        case SDLK_f:
            send(Key::F);
            break;
        case SDLK_F1:
            send(Key::F1);
            break;
        case SDLK_F2:
            send(Key::F2);
            break;
        case SDLK_F3:
            send(Key::F3);
            break;
        case SDLK_F11:
            send(Key::F11);
            break;
        case SDLK_F12:
            send(Key::F12);
            break;
        default:
            // Other keys are dropped here; typed characters come separately through SDL_TEXTINPUT.
            break;
    }
}

// Buttons arrive as ordinary keys, so code waiting for Key::Space also hears the controller's A
// button.
void PlatformEvents::Button(int button, bool down) {
    auto send = [&](zv::Key k) { down ? input_.InjectKeyDown(k) : input_.InjectKeyUp(k); };
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            send(Key::Left);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            send(Key::Right);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            send(Key::Up);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            send(Key::Down);
            break;
        case SDL_CONTROLLER_BUTTON_A:
            send(Key::Space);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            send(Key::Back);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            send(Key::Enter);
            break;
        case SDL_CONTROLLER_BUTTON_BACK:
            send(Key::Back);
            break;
        default:
            break;
    }
}

// Turns the left stick into arrow keys. With the threshold at 0.5, a push to 0.55 presses Right;
// easing to 0.4 keeps it, being above 0.5 * 0.6 = 0.3, and 0.25 lets go. Coming from the centre,
// 0.4 presses nothing, since stickDir_ is still 0.
void PlatformEvents::Axis(int axis, float v) {
    // Picks the slot in stickDir_; the right stick and the triggers get -1 and are ignored.
    int i = axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : axis == SDL_CONTROLLER_AXIS_LEFTY ? 1 : -1;
    if (i < 0) return;
    // Past the threshold the stick presses an arrow; back under most of it, it lets go (no chatter).
    int dir = v > stickThreshold    ? 1
              : v < -stickThreshold ? -1
                                    : (std::abs(v) > stickThreshold * 0.6f ? stickDir_[i] : 0);
    // Axis events stream in while the stick moves; only a change of direction injects anything.
    if (dir == stickDir_[i]) return;
    // SDL's y axis grows downwards, so a negative value means Up.
    const zv::Key neg = i == 0 ? Key::Left : Key::Up, pos = i == 0 ? Key::Right : Key::Down;
    // The old key goes up before the new one goes down: a flick from full left to full right sends
    // Left up, then Right down.
    if (stickDir_[i] != 0) input_.InjectKeyUp(stickDir_[i] < 0 ? neg : pos);
    if (dir != 0) input_.InjectKeyDown(dir < 0 ? neg : pos);
    stickDir_[i] = dir;
}

}  // namespace zv
