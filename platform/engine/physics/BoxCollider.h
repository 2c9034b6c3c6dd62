#pragma once
// A box collider.
#include "engine/physics/Collider.h"

namespace zv {

/// An axis-aligned box shape (rotations other than quarter turns are taken as the box's bounds).
class BoxCollider : public ComponentT<BoxCollider, Collider> {
  public:
    /// Box shape.
    ColliderShape shape() const override { return ColliderShape::Box; }
};

}  // namespace zv
