#pragma once
// A pooled pick-up effect: a sound and the particle systems of its direct children.
#include "core/Modules.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

/// Effect player on a pooled effect object.
struct PlayParticle : zv::ComponentT<PlayParticle> {
    /// Sound played with the effect (optional).
    zv::AudioClipPtr audioPlay;

    /// True while the particle system of the first child plays.
    bool IsPlay() const;
    /// Plays the sound (a coin sound when isCoins) and starts every direct child's particle system.
    void Play(bool isCoins);
};
