#pragma once
// Colliders: the solid or trigger shapes of scene objects. A collider belongs to the nearest Rigidbody on its
// object or above it (that body moves it and gets its contacts); without one it is a static collider, which
// may still be moved by scripts (the physics notices through the transform). Its layer is its object's layer.
#include <glm/glm.hpp>

#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"

namespace zv {

class Rigidbody;
class PhysicsWorld;

/// Kinds of collider shape.
enum class ColliderShape {
    Box,   ///< an axis-aligned box
    Ramp,  ///< a box whose top slopes up along the object's +Z (low edge at -Z)
};

/// Base of every collider; centre and size are in the object's scaled local space.
class Collider : public Component {
  public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    /// A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes bodies.
    bool isTrigger = false;

    /// Centre of the shape in the object's local space.
    const glm::vec3& center() const { return center_; }
    /// Moves the shape's centre (local space).
    void SetCenter(const glm::vec3& c);
    /// Full size of the shape in the object's local space.
    const glm::vec3& size() const { return size_; }
    /// Resizes the shape (local space; negative values count as positive).
    void SetSize(const glm::vec3& s);

    /// The shape kind.
    virtual ColliderShape shape() const = 0;
    /// World axis-aligned bounds of the shape, from the transform as it is now.
    Bounds bounds() const;
    /// True if the world point lies inside the bounds (surface included).
    bool BoundsContains(const glm::vec3& p) const { return bounds().Contains(p); }
    /// The body this collider belongs to (nearest Rigidbody on its object or a parent), or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// The object's layer (0..31).
    int layer() const;

    /// Joins the world (created on first use).
    void OnEnable() override;
    /// Leaves the world; touches with it end at the next step.
    void OnDisable() override;
    /// Leaves the world.
    void OnDestroy() override;

    // Physics bookkeeping.
    int proxy_ = -1;                 ///< slot in the world's proxy table while registered
    PhysicsWorld* world_ = nullptr;  ///< the world while registered

  private:
    void Changed();
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace zv
