#pragma once
// The main page's input area: pointer swipes and double taps, and on a desktop the keys and the game
// controller (mapped by the window to the same keys): arrows or WASD swipe, space double-taps, Escape or
// Backspace is the back key. Drives the hero in Modules.mainCharacter.
#include <functional>

#include "engine/scene/Component.h"
#include "hero/SwipeDetector.h"

class HeroController;

/// Reads the engine's input each frame and moves the hero.
struct HeroInput : zv::ComponentT<HeroInput> {
    /// Swipe and double-tap recogniser (thresholds are the page's minSwipeDistX/Y).
    SwipeDetector swipe;
    /// Starting thresholds, remembered when the page is created.
    float originSwipeDistX = 40.0f, originSwipeDistY = 40.0f;
    /// True while the UI took the pointer (default: the UI system's answer); swipes are then ignored.
    std::function<bool()> pointerOverUi;
    /// True while a dialog is open (the back key then does nothing).
    std::function<bool()> dialogOpen;
    /// Opens the pause dialog (back key during play).
    std::function<void()> openPause;
    /// Opens the settings dialog (back key in the menu).
    std::function<void()> openSettings;
    /// The hero to drive; defaults to the one in Modules.mainCharacter.
    std::function<HeroController*()> hero;

    void Awake() override;
    void Update() override;
    /// Sets the thresholds from a sensitivity 0..100 (60 lowers both by 2 pixels).
    void UpdateValueSensitivity(int valueSensitivity);
    /// Runs a recognised action on the hero.
    void Apply(const SwipeAction& action);

  private:
    HeroController* Hero() const;
};
