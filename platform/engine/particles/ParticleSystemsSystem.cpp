/*
 * Keeps a list of Refs to the enabled particle systems and advances them in OnUpdate, each on
 * scaled or real time, in the order they registered.
 */
#include "engine/particles/ParticleSystemsSystem.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"

namespace zv {

void ParticleSystemsSystem::Register(ParticleSystem* system) {
    for (const auto& r : systems_)
        if (r.Get() == system) return;
    systems_.emplace_back(system);
}

void ParticleSystemsSystem::Unregister(ParticleSystem* system) {
    // Also sweeps out Refs whose system is gone.
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(),
                                  [&](const Ref<ParticleSystem>& r) { return !r || r.Get() == system; }),
                   systems_.end());
}

std::vector<ParticleSystem*> ParticleSystemsSystem::Systems() const {
    std::vector<ParticleSystem*> out;
    CollectSystems(out);
    return out;
}

void ParticleSystemsSystem::CollectSystems(std::vector<ParticleSystem*>& out) const {
    out.clear();
    for (const auto& r : systems_)
        if (ParticleSystem* s = r.Get(); s && s->isActiveAndEnabled()) out.push_back(s);
}

void ParticleSystemsSystem::OnUpdate(float dt) {
    const float realDt = engine_.time.unscaledDeltaTime;
    // Walking a copy keeps the loop valid if systems_ changes meanwhile; as a member, the copy
    // reuses its buffer from frame to frame.
    scratch_ = systems_;
    // A system that neither plays nor has particles left has nothing to advance.
    for (auto& r : scratch_)
        if (ParticleSystem* s = r.Get(); s && s->IsAlive() && s->isActiveAndEnabled())
            s->Simulate(s->useUnscaledTime ? realDt : dt, engine_.random);
}

}  // namespace zv
