#pragma once
// A pulling field on a model attached to the hero: ten times a second it looks for shown coins around
// the model and sends them flying to their target (the model itself for the coin magnet, the hero for the
// narrow fields of the super sneakers and the hoverboard, which only take the coins the hero passes over
// in his lane). Only one kind of field pulls at a time: magnet, then sneakers, then hoverboard.
#include <vector>

#include "core/GameEnums.h"
#include "engine/scene/Component.h"

namespace zv {
class Collider;
}

/// Coin-pulling field.
struct MagnetController : zv::ComponentT<MagnetController> {
    float radiusMagnet = 10.0f;                  ///< radius of the field around the model, units
    float speedMove = 0.1f;                      ///< distance a pulled coin travels per fixed step, units
    float radiusEnd = 0.1f;                      ///< distance at which a pulled coin has arrived, units
    TypeMagnet typeMagnet = TypeMagnet::magnet;  ///< power-up whose model carries the field
    double oldTime = 0.0;                        ///< game time of the last scan, seconds

    /// Room for a full field at once, so that the scans never grow the scratch list.
    MagnetController();
    /// Copies the tuning, not the scratch list of the last scan.
    MagnetController(const MagnetController& other);
    /// Back to the state of a field just put on (a kept model put on again): no scan made yet.
    void Rearm() {
        oldTime = 0.0;
        found_.clear();
    }
    /// Scans the field (at most every 0.1 s of game time).
    void FixedUpdate() override;
    /// Starts pulling one coin towards objectFollow; false when it is already pulled or has no pick-up.
    bool SetupCoins(zv::GameObject& coinSet, zv::GameObject& objectFollow) const;

  private:
    std::vector<zv::Collider*> found_;  // scratch list of the sphere query, kept to avoid allocations
};
