#pragma once
// The particles' part of the frame: after the scripts' Update (and animation) it advances every active
// particle system on scaled time (real time for those that ask), drawing from the engine's Random.
#include <vector>

#include "engine/core/Engine.h"

namespace zv {

class ParticleSystem;

/// Advances particle systems.
class ParticleSystemsSystem : public EngineSystem {
  public:
    /// The system for an engine (created by engine.System<ParticleSystemsSystem>()).
    explicit ParticleSystemsSystem(Engine& engine) : engine_(engine) {}

    void OnUpdate(float dt) override;
    /// After animation (0), before UI routing (100).
    int Order() const override { return 50; }

    /// Bookkeeping (systems do it when enabled and disabled).
    void Register(ParticleSystem* system);
    void Unregister(ParticleSystem* system);
    /// Active particle systems, in the order they became active (the renderer walks them).
    std::vector<ParticleSystem*> Systems() const;
    /// The same into a list the caller keeps (no allocation once it is big enough).
    void CollectSystems(std::vector<ParticleSystem*>& out) const;

  private:
    Engine& engine_;
    std::vector<Ref<ParticleSystem>> systems_;
    std::vector<Ref<ParticleSystem>> scratch_;
};

}  // namespace zv
