#pragma once
// The animation part of the frame: after the scripts' Update it advances every active clip player (on
// scaled time) and animator (on scaled time, or real time when it asks), posing the models and firing
// their events. It also holds the clips the game has loaded.
#include <vector>

#include "engine/anim/ClipLibrary.h"
#include "engine/core/Engine.h"

namespace zv {

class Animator;
class ClipPlayer;

/// Advances clip players and animators.
class AnimSystem : public EngineSystem {
  public:
    /// The system for an engine (created by engine.System<AnimSystem>()).
    explicit AnimSystem(Engine& engine) : engine_(engine) {}

    /// Clips loaded by the game, by name.
    ClipLibrary clips;

    void OnUpdate(float dt) override;
    /// Before particles (50) and UI routing (100), so the UI sees this frame's layout.
    int Order() const override { return 0; }

    /// Bookkeeping (players and animators do it when enabled and disabled).
    void Register(ClipPlayer* player);
    void Register(Animator* animator);
    void Unregister(ClipPlayer* player);
    void Unregister(Animator* animator);
    /// Number of active players and animators.
    size_t ActiveCount() const { return players_.size() + animators_.size(); }

  private:
    Engine& engine_;
    std::vector<Ref<ClipPlayer>> players_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<ClipPlayer>> playerScratch_;
    std::vector<Ref<Animator>> animatorScratch_;
};

}  // namespace zv
