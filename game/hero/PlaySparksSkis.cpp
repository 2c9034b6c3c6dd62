#include "hero/PlaySparksSkis.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"

void PlaySparksSkis::PlayParticle(bool leftSide) {
    zv::GameObject* effect = (leftSide ? parLeft : parRight).Get();
    if (!effect) return;
    for (zv::ParticleSystem* p : effect->GetComponentsInChildren<zv::ParticleSystem>(true)) {
        p->Stop();
        p->Play();
    }
}
