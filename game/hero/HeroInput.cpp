/*
 * Turns pointer movement and key presses into SwipeAction values and hands every one of them to
 * Apply, the one place where input reaches the hero. Each frame Update feeds the clock to the
 * swipe recogniser first, then the pointer events, then the movement keys and last the back key.
 * The hero is looked up again for each action, so a replaced or absent main character needs no
 * rewiring here. The starting thresholds saved in Awake are the base for later sensitivity
 * changes.
 */
#include "hero/HeroInput.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "hero/HeroController.h"

void HeroInput::Awake() {
    // Thresholds set on swipe after this point are not part of the base and are overwritten by the
    // next sensitivity change.
    originSwipeDistX = swipe.minSwipeDistX;
    originSwipeDistY = swipe.minSwipeDistY;
}

void HeroInput::UpdateValueSensitivity(int valueSensitivity) {
    // 50 is neutral. 60 gives 2 * -10 / 10 = -2, so a threshold of 40 becomes 38; 0 gives +10 and
    // 100 gives -10. The 2.0f keeps the division in floating point: 53 gives -0.6, which rounds to
    // -1.
    const float delta = std::nearbyint(2.0f * (50 - valueSensitivity) / 10.0f);
    // Added to the starting value rather than the current one, so repeated calls do not pile up.
    swipe.minSwipeDistX = originSwipeDistX + delta;
    swipe.minSwipeDistY = originSwipeDistY + delta;
}

HeroController* HeroInput::Hero() const {
    if (hero) return hero();
    zv::GameObject* h = Modules.mainCharacter.Get();
    return h ? h->GetComponent<HeroController>() : nullptr;
}

void HeroInput::Apply(const SwipeAction& a) {
    HeroController* h = Hero();
    if (!h) return;
    // Tested apart from the move, so one action can carry both; a bare double tap arrives with
    // HeroMove::none.
    if (a.doubleTap && h->links.CallSkis) h->links.CallSkis();
    switch (a.move) {
        case HeroMove::left:
            h->MoveLeft(a.checkMoreMove);
            break;
        case HeroMove::right:
            h->MoveRight(a.checkMoreMove);
            break;
        case HeroMove::up:
            h->MoveUp(a.checkMoreMove);
            break;
        case HeroMove::down:
            h->MoveDown(a.checkMoreMove);
            break;
        case HeroMove::none:
            break;
    }
}

void HeroInput::Update() {
    zv::Engine& e = engine();
    const zv::Input& in = e.input;
    const glm::vec2 screen(static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight()));
    swipe.reference = Modules.KTCScenes;
    swipe.Tick(e.time.time, e.time.timeScale == 0.0f);
    // Whether the pointer is on a button is asked only when it goes down.
    auto overUi = [&] {
        if (pointerOverUi) return pointerOverUi();
        const zv::UiSystem* ui = e.FindSystem<zv::UiSystem>();
        return ui && ui->PointerOverUi();
    };
    if (in.PointerDownThisFrame() && !overUi())
        Apply(swipe.PointerDown(in.PointerPosition(), screen, e.time.time));
    if (in.PointerHeld()) Apply(swipe.PointerHeld(in.PointerPosition(), screen));
    if (in.PointerUpThisFrame()) {
        // The release position is fed in as a last held sample, so travel since the previous frame
        // can still complete a swipe before the gesture is closed.
        Apply(swipe.PointerHeld(in.PointerPosition(), screen));
        swipe.PointerUp();
    }
    // Keys: each press is one swipe from the player (queued when the hero is busy).
    auto key = [&](zv::Key a, zv::Key b) { return in.GetKeyDown(a) || in.GetKeyDown(b); };
    // Movement keys are dropped while time stands still; the back key below is outside this block
    // and keeps working.
    if (e.time.timeScale != 0.0f) {
        if (key(zv::Key::Left, zv::Key::A)) Apply({HeroMove::left, true, false});
        if (key(zv::Key::Right, zv::Key::D)) Apply({HeroMove::right, true, false});
        if (key(zv::Key::Up, zv::Key::W)) Apply({HeroMove::up, true, false});
        if (key(zv::Key::Down, zv::Key::S)) Apply({HeroMove::down, true, false});
        if (in.GetKeyDown(zv::Key::Space)) Apply({HeroMove::none, false, true});
    }
    if (in.GetKeyDown(zv::Key::Back) || in.GetKeyDown(zv::Key::Escape) || in.GetKeyDown(zv::Key::Backspace)) {
        if (dialogOpen && dialogOpen()) return;
        if (Modules.statusGame == StatusGame::play) {
            if (openPause) openPause();
        } else if (Modules.statusGame == StatusGame::menu) {
            if (openSettings) openSettings();
        }
    }
}
