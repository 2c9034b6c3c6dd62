#pragma once
// Bends the world during play: each fixed step the sideways and vertical bend and bias wander between
// their limits at a random rate scaled by the game speed, drawing a new rate at each limit. With the
// bent view switched off (curvedWorld 0) its object is deactivated and the world stays straight.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

/// World-bend driver (writes the renderer's RenderSettings::bend).
struct CurvedController : zv::ComponentT<CurvedController> {
    float maxXBend = 1.2f, minXBend = -1.2f;  ///< sideways bend limits (renderer units)
    float maxYBend = 0.2f, minYBend = -1.4f;  ///< vertical bend limits
    float maxXBias = 12.0f, minXBias = 4.0f;  ///< sideways bias limits, world units
    float maxYBias = 12.0f, minYBias = 4.0f;  ///< vertical bias limits, world units
    glm::vec2 speedXBend{-0.01f, 0.01f}, speedYBend{-0.01f, 0.01f};  ///< drift ranges per fixed step
    glm::vec2 speedXBias{-0.01f, 0.01f}, speedYBias{-0.01f, 0.01f};  ///< drift ranges per fixed step
    bool mesRunXBend = false, mesRunYBend = false, mesRunXBias = false, mesRunYBias = false;  ///< drifting
    float valueXBend = 0.0f, valueYBend = 0.0f, valueXBias = 0.0f, valueYBias = 0.0f;  ///< current drifts

    void Start() override;
    void FixedUpdate() override;
    /// Clears the bend (the menu and a switched-off view).
    void Straighten() const;
};
