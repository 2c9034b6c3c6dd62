#pragma once
// A physics body. Dynamic bodies fall under gravity, keep a velocity and are pushed out of other colliders;
// kinematic bodies are moved by scripts only (they push dynamic bodies and see triggers). The colliders on
// the body's object and below it belong to the body. Rotation is never changed by the physics.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace zv {

class PhysicsWorld;

/// How AddForce changes the velocity.
enum class ForceMode {
    Force,           ///< continuous force: velocity += force / mass * fixed step
    Acceleration,    ///< continuous acceleration: velocity += force * fixed step
    Impulse,         ///< instant push: velocity += force / mass
    VelocityChange,  ///< instant change: velocity += force
};

/// The physics body of a scene object.
class Rigidbody : public ComponentT<Rigidbody> {
  public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    /// Velocity in world units per second (dynamic bodies).
    glm::vec3 velocity{0.0f};
    /// Angular velocity; the physics keeps bodies from turning and holds it at zero.
    glm::vec3 angularVelocity{0.0f};
    /// Mass in kilograms (forces and impulses divide by it; at least 1e-6).
    float mass = 1.0f;
    /// True if the world's gravity pulls the body.
    bool useGravity = true;
    /// Smooth drawing between fixed steps; accepted and kept, drawing reads the transform as it is.
    bool interpolation = false;

    /// True while scripts alone move the body.
    bool isKinematic() const { return isKinematic_; }
    /// Switches between kinematic and dynamic. A body that has been dynamic (switched to it, or found so by
    /// a fixed step) keeps seeing triggers while kinematic (a hero lifted by a script still collects
    /// pick-ups); a body only ever kinematic (a moving track piece) only pushes, so big tracks stay cheap.
    void SetKinematic(bool value);
    /// Adds a force (see ForceMode); wakes the body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Stops integrating until woken (by WakeUp, a force or a new contact).
    void Sleep() { sleeping_ = true; }
    /// Starts integrating again.
    void WakeUp() { sleeping_ = false; }
    /// True while asleep.
    bool IsSleeping() const { return sleeping_; }
    /// True if the body looks for triggers and contacts itself (dynamic now or ever).
    bool detectsContacts() const { return !isKinematic_ || everDynamic_; }

    /// Joins the world; the colliders on and below the object become the body's.
    void OnEnable() override;
    /// Leaves the world; its colliders become static ones.
    void OnDisable() override;
    /// Leaves the world.
    void OnDestroy() override;

    // Physics bookkeeping.
    glm::vec3 pendingForce_{0.0f};   ///< continuous force for the next step (divided by mass then)
    glm::vec3 pendingAccel_{0.0f};   ///< continuous acceleration for the next step
    PhysicsWorld* world_ = nullptr;  ///< the world while registered
    unsigned serial_ = 0;            ///< order of registration
    bool everDynamic_ = false;       ///< set when the body is made dynamic or a fixed step finds it so

  private:
    bool isKinematic_ = false;
    bool sleeping_ = false;
};

}  // namespace zv
