#pragma once
// The bonus background's animation: on being shown the panel fades in to its shown state
// "BGEffectBonusRoadShow" and holds there; "TriClose" fades it out and hides the panel; "TriOpen" while it
// closes fades it back in.
namespace zv {
class GameObject;
}

/// Builder of the bonus background panel's animator.
struct BonusBackground {
    /// Gives the panel its animator (an image on the panel is faded); nothing when it already has one.
    static void Build(zv::GameObject& panel);
    /// Seconds of the fade in and of the fade out.
    static constexpr float kFade = 0.35f;
};
