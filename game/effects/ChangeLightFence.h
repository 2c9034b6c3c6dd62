#pragma once
// A track-side signal that changes colour by itself: red, then green, then yellow (when it has one), then
// red again, each after a random time in timeChange. The lamp shows the colour's material.
#include <glm/glm.hpp>

#include "engine/gfx/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
struct MeshRenderer;
}

/// Traffic light.
struct ChangeLightFence : zv::ComponentT<ChangeLightFence> {
    zv::Material lightRed, lightGreen, lightYellow;  ///< the lamp's look in each colour
    bool hasYellow = false;                          ///< lightYellow is part of the cycle
    glm::vec2 timeChange{5.0f, 10.0f};               ///< seconds between two changes (range)
    bool lightRedNow = true;                         ///< red shows
    bool lightYellowNow = false;                     ///< yellow shows
    zv::Ref<zv::MeshRenderer> lamp;                  ///< the lamp's renderer

    void VisitRefs(zv::RefVisitor& v) override { v(lamp); }
    /// Red, and the first change scheduled.
    void Start() override;
    /// The next colour, and the next change scheduled.
    void UpdateNewLight();

  private:
    void Schedule();
};
