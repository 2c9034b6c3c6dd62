#pragma once
// A one-shot effect that cleans up after itself: when it starts it plays its sound (a random one of
// listSound when that is not empty; as a coin, with the rising pitch, when the clip is the coin's) and,
// with timeMore 0 or more, destroys its object timeMore seconds after its own particle system's run.
// A negative timeMore keeps the object. An effect without a clip is still cleaned up, silently.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

/// Sound and clean-up of a one-shot effect.
struct DestroyParticle : zv::ComponentT<DestroyParticle> {
    zv::AudioClipPtr sound;                   ///< clip played at the start (optional)
    std::vector<zv::AudioClipPtr> listSound;  ///< clips to pick one from (replaces sound when not empty)
    float timeMore = 0.0f;                    ///< seconds kept after the particle run (negative: kept)

    /// Plays the sound and schedules the clean-up.
    void Start() override;
    /// Seconds from the start to the clean-up (negative: never), for the particle run's length.
    static float LifeSeconds(float timeMore, float particleDuration);
    /// True for the coin's clip (played with the coin pitch).
    static bool IsCoinClip(const zv::AudioClipPtr& clip);
    /// True once the clean-up is scheduled.
    bool scheduled = false;
};
