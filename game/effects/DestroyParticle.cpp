/*
 * Start settles on a clip, plays it, then uses timeMore and the object's own particle system to
 * work out when to destroy the object.
 */
#include "effects/DestroyParticle.h"

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"

bool DestroyParticle::IsCoinClip(const zv::AudioClipPtr& clip) {
    return clip && (clip->name == "coin" || clip->name == "EatCoin");
}

float DestroyParticle::LifeSeconds(float timeMore, float particleDuration) {
    // The -1 tells Start to keep the object; otherwise a 2 second run with timeMore 0.5 gives 2.5.
    if (timeMore < 0.0f) return -1.0f;
    return timeMore + (particleDuration > 0.0f ? particleDuration : 0.0f);
}

void DestroyParticle::Start() {
    if (!listSound.empty())
        sound =
            listSound[static_cast<size_t>(engine().random.RangeInt(0, static_cast<int>(listSound.size())))];
    if (sound) Modules.PlayAudioClipFree(sound, IsCoinClip(sound));
    const auto* ps = gameObject().GetComponent<zv::ParticleSystem>();
    const float life = LifeSeconds(timeMore, ps ? ps->startDelay + ps->duration : 0.0f);
    if (life < 0.0f) return;
    engine().Destroy(&gameObject(), life);
    scheduled = true;
}
