/*
 * Plays a pooled effect by walking the direct children: Play starts each particle system found
 * there, while IsPlay asks the first child alone and is false without one.
 */
#include "world/PlayParticle.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"

bool PlayParticle::IsPlay() const {
    if (gameObject().ChildCount() == 0) return false;
    const auto* ps = gameObject().Child(0)->GetComponent<zv::ParticleSystem>();
    return ps && ps->IsPlaying();
}

void PlayParticle::Play(bool isCoins) {
    if (audioPlay) Modules.PlayAudioClipFree(audioPlay, isCoins);
    for (size_t i = 0; i < gameObject().ChildCount(); ++i)
        if (auto* ps = gameObject().Child(i)->GetComponent<zv::ParticleSystem>()) ps->Play();
}
