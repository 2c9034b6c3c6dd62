#pragma once
// The fog fader of balloon flights: while the hero rides a balloon the distance fog closes in with his
// height and the distant city backdrop fades; ResetValue puts both back. Enabled by the hero when the
// balloon climbs, reset and disabled when he lands. One exists, on its own root object.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace zv {
class Engine;
}

/// Height fog during balloon flights.
struct ChangeHeightFog : zv::ComponentT<ChangeHeightFog> {
    float maxHeight = 50.0f;             ///< hero height at which the fog reaches its minimum, units
    glm::vec2 fogOrigin{70.0f, 130.0f};  ///< fog start and end on the ground, units (taken when enabled)
    glm::vec2 fogMinValue{0.0f, 30.0f};  ///< smallest fog start and end, units
    glm::vec4 colorOrigin{1.0f};         ///< backdrop colour on the ground
    bool takeOriginFromScene = true;     ///< fogOrigin is read from the scene's fog when enabled

    /// Follows the hero's height while the game is in its balloon flight.
    void FixedUpdate() override;
    /// Takes the scene's fog as the ground values.
    void OnEnable() override;
    /// Fog start and end back to fogOrigin, the backdrop back to colorOrigin.
    void ResetValue();
    /// Fog (start, end) and backdrop alpha for a hero at height y.
    glm::vec3 ValuesAt(float y) const;
    /// The fader of the scene (created, disabled, when there is none yet).
    static ChangeHeightFog* Ensure(zv::Engine& engine);
    /// The fader of the scene, or null.
    static ChangeHeightFog* FindIn(const zv::Engine& engine);

  private:
    void ApplyBackdrop(float alpha) const;
    bool originTaken_ = false;
};
