#pragma once
// A road tile of a bonus road that dips under the hero, springs back and then falls away. The tile
// watches for the hero standing on it (its own contact test: the hero inside its top face's outline, on
// the top); the fall is a scheduled call of its own, cancelled by the reset each time its segment is used.
// The moved object is the tile's slab; the tile's own colliders give way while it falls and come back
// with the reset.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Dipping and falling bonus-road tile.
struct BonusRoadDown : zv::ComponentT<BonusRoadDown> {
    zv::Ref<zv::GameObject> parentTran;  ///< the object moved up and down (the tile)
    glm::vec2 timeFall{0.1f, 0.5f};      ///< pause between springing back and falling away, seconds
    float timeDownStart = 0.2f;          ///< duration of the dip, seconds
    float timeDownEnd = 0.4f;            ///< duration of the spring back, seconds
    float timeDownTrap = 2.0f;           ///< duration of the fall, seconds
    float speedDownStart = 16.0f;        ///< dip speed, units per second downward
    float speedDownEnd = 8.0f;           ///< spring-back speed, units per second upward
    float speedDownTrap = 70.0f;         ///< fall speed, units per second downward
    bool statusRun = false;              ///< triggered during this use of its segment
    float runStart = 0.0f, runEnd = 0.0f, runTrap = 0.0f;  ///< time spent in the dip, spring back, fall
    bool startRunStart = false, startRunEnd = false, startRunTrap = false;  ///< phase under way
    int percentPlay = 100;           ///< percent chance that a contact triggers the tile
    glm::vec2 halfSize{2.5f, 5.0f};  ///< half width (x) and half length (z) of the tile's top, units
    float originHeight = 0.0f;       ///< local height of parentTran when the tile was made
    bool originTaken = false;        ///< originHeight is recorded

    void VisitRefs(zv::RefVisitor& v) override { v(parentTran); }
    /// Records the tile's height.
    void Start() override;
    /// Reset: untriggered, the pending fall cancelled, the tile back at its recorded height.
    void OnEnable() override;
    /// The hero's contact test.
    void FixedUpdate() override;
    /// Serves one phase of the motion.
    void Update() override;
    /// A contact with an object on layer: triggers the tile for the hero, by its chance.
    void Contact(int layer);
    /// True while the tile falls away (the hero's ground test sees no ground on it).
    bool GetStatusTrap() const { return startRunTrap; }
    /// Begins the fall.
    void StartTrap();
    /// One phase step of dt seconds (what Update does).
    void Step(float dt);

  private:
    zv::GameObject* Tile() const;
    bool heroOn_ = false;  // the hero stood on the tile at the last test
};
