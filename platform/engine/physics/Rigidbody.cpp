/*
 * Queues continuous forces for the next fixed step, applies impulses to the velocity at once, and
 * ties world registration to enabling, disabling and destruction.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace zv {

// The world link, serial and pending forces keep their defaults, so a copy starts unregistered
// with no unspent force.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentT<Rigidbody>(other),
      velocity(other.velocity),
      mass(other.mass),
      useGravity(other.useGravity),
      interpolation(other.interpolation),
      everDynamic_(other.everDynamic_),
      isKinematic_(other.isKinematic_),
      sleeping_(other.sleeping_) {}

Rigidbody::~Rigidbody() {
    // The world steps bodies through raw pointers, so one still registered must leave before its
    // memory goes.
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::SetKinematic(bool value) {
    isKinematic_ = value;
    if (!value) everDynamic_ = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // The floor keeps a zero or negative mass from dividing by zero or reversing the push.
    float m = mass > 1e-6f ? mass : 1e-6f;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAccel_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
    // StepBody clears a sleeping body's pending forces without using them, so a queued force would
    // be lost without this.
    sleeping_ = false;
}

void Rigidbody::OnEnable() {
    engine().System<PhysicsWorld>().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}

}  // namespace zv
