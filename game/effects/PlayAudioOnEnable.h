#pragma once
// Plays the banner sound (Modules.audioBonusText) as a one-shot each time its object is shown, as the
// bonus-road banner is.
#include "engine/scene/Component.h"

/// Sound on being shown.
struct PlayAudioOnEnable : zv::ComponentT<PlayAudioOnEnable> {
    /// Plays the banner sound.
    void OnEnable() override;
    /// Times it played (a shown object with sounds off or no clip still counts).
    int played = 0;
};
