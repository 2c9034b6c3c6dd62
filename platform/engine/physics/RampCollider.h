#pragma once
// A ramp collider: a box whose top face slopes, so a body running into its low edge is lifted onto it.
#include "engine/physics/Collider.h"

namespace zv {

/// A wedge: full height at the object's local +Z end, zero height at its -Z end. The slope must run along
/// the world's depth axis (turn the object about Y by half a turn to make it rise the other way).
class RampCollider : public ComponentT<RampCollider, Collider> {
  public:
    /// Ramp shape.
    ColliderShape shape() const override { return ColliderShape::Ramp; }
};

}  // namespace zv
