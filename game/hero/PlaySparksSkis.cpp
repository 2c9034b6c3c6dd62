/*
 * Builds one spark emitter at each side edge of a board and fires one of them on request. AddTo
 * must run first, because it creates both emitters and stores them in the references that
 * PlayParticle reads. The emitters neither loop nor start by themselves, so each burst comes from
 * a call.
 */
#include "hero/PlaySparksSkis.h"

#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace {

// A short shower of hot sparks thrown up and back from one edge of the board.
zv::GameObject* MakeSparks(zv::GameObject& board, const char* name, float x) {
    zv::GameObject* o = board.engine().CreateObject(name, &board);
    o->transform.SetLocalPosition({x, 0.0f, 0.0f});
    // The yaw takes its sign from x, so the left emitter turns to -30 degrees and the right one to
    // 30.
    o->transform.SetLocalEulerAngles({-60.0f, x < 0.0f ? -30.0f : 30.0f, 0.0f});
    auto* p = o->AddComponent<zv::ParticleSystem>();
    p->duration = 0.4f;
    p->loop = false;
    p->playOnAwake = false;
    p->startLifetime = {0.15f, 0.35f};
    p->startSpeed = {6.0f, 12.0f};
    p->startSize = {0.08f, 0.16f};
    p->startColorMin = {1.0f, 0.55f, 0.1f, 1.0f};
    p->startColorMax = {1.0f, 0.95f, 0.5f, 1.0f};
    p->gravityModifier = 2.0f;
    p->emissionRate = 90.0f;
    p->bursts = {zv::ParticleBurst{0.0f, 12, 18}};
    // One 0.4 s run emits about 36 sparks by rate and at most 18 in the burst, 54 together, so the
    // cap of 64 does not cut it short.
    p->maxParticles = 64;
    p->shape = zv::ParticleShape::Cone;
    p->radius = 0.1f;
    p->coneAngle = 35.0f;
    p->simulationSpace = zv::SimulationSpace::World;
    p->blend = zv::ParticleBlend::Additive;
    p->sizeOverLifetime = {1.0f, 0.2f};
    p->Stop(true);  // it woke playing when added; sparks wait for a wall
    return o;
}

}  // namespace

PlaySparksSkis& PlaySparksSkis::AddTo(zv::GameObject& board, float halfWidth) {
    // A second call adds nothing and ignores its halfWidth.
    if (auto* existing = board.GetComponent<PlaySparksSkis>()) return *existing;
    auto* sparks = board.AddComponent<PlaySparksSkis>();
    sparks->parLeft = MakeSparks(board, "SparksLeft", -halfWidth);
    sparks->parRight = MakeSparks(board, "SparksRight", halfWidth);
    return *sparks;
}

void PlaySparksSkis::PlayParticle(bool leftSide) {
    zv::GameObject* effect = (leftSide ? parLeft : parRight).Get();
    if (!effect) return;
    static std::vector<zv::ParticleSystem*> effects;  // kept between wall rides; main thread only
    effect->GetComponentsInChildrenNonAlloc(effects, true);
    for (zv::ParticleSystem* p : effects) {
        p->Stop();
        p->Play();
    }
}
