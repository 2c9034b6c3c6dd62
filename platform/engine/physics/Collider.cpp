/*
 * Keeps a collider's entry in PhysicsWorld in step with its life and shape: OnEnable adds it and
 * sets world_, while the first of OnDisable, OnDestroy or the destructor removes it and clears
 * world_, leaving the others nothing to do.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace zv {

// proxy_ and world_ are not copied: the copy is unregistered until its own OnEnable.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), center_(other.center_), size_(other.size_) {}

Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::SetCenter(const glm::vec3& c) {
    center_ = c;
    Changed();
}

void Collider::SetSize(const glm::vec3& s) {
    size_ = glm::abs(s);
    Changed();
}

void Collider::Changed() {
    // The world measures the shape again at once.
    if (world_) world_->MarkColliderChanged(this);
}

Bounds Collider::bounds() const {
    return TransformBounds(transform().LocalToWorld(), Bounds::FromCenterSize(center_, size_));
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->Parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

int Collider::layer() const {
    return gameObject().layer;
}

void Collider::OnEnable() {
    engine().System<PhysicsWorld>().AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (world_) world_->RemoveCollider(this);
}

}  // namespace zv
