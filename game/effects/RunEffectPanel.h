#pragma once
// A full-screen curtain between scenes. Started with startOpen, it fires "TriOpen" (the curtain fades
// away) and is destroyed timeRun seconds later; CallClose fires "TriClose" (the curtain fades in), which
// the loading screen uses before it loads the game scene.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace zv {
class Engine;
class GameObject;
}  // namespace zv

/// Scene transition panel.
struct RunEffectPanel : zv::ComponentT<RunEffectPanel> {
    bool startOpen = true;  ///< opens (and goes) as soon as it starts
    float timeRun = 1.1f;   ///< seconds from the start to its destruction when it opens

    /// Opens and schedules the destruction (with startOpen).
    void Start() override;
    /// Closes: the curtain fades in.
    void CallClose();
    /// Seconds of each fade.
    static constexpr float kFade = 1.0f;
    /// A curtain of colour filling parent (a canvas or a rectangle in one), with its fades, opening or not.
    static RunEffectPanel* Build(zv::Engine& e, zv::GameObject* parent, bool startOpen,
                                 const glm::vec4& colour);
};
