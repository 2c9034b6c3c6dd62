#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace zv {

Transform* Transform::Parent() const {
    GameObject* p = owner_->Parent();
    return p ? &p->transform : nullptr;
}

void Transform::MarkDirty() {
    ++placementChanges_;
    localStamp_ = ++stampCounter_;
    localFresh_ = false;
    StampAbove(localStamp_);
    MarkWorldStale(Stale::Whole);
}

void Transform::MarkMoved() {
    ++placementChanges_;
    localStamp_ = ++stampCounter_;
    StampAbove(localStamp_);
    MarkWorldStale(Stale::Moved);
}

void Transform::StampAbove(uint64_t stamp) {
    for (Transform* t = Parent(); t; t = t->Parent()) t->subtreeStamp_ = stamp;
}

void Transform::NoteLeftBelow() {
    const uint64_t stamp = ++stampCounter_;
    subtreeStamp_ = stamp;
    StampAbove(stamp);
}

void Transform::MarkWorldStale(Stale level) {
    if (stale_ >= level) return;  // the subtree is that stale already
    stale_ = level;
    const size_t n = owner_->ChildCount();
    for (size_t i = 0; i < n; ++i) owner_->Child(i)->transform.MarkWorldStale(level);
}

uint64_t Transform::StampBelow(const Transform* top) const {
    uint64_t stamp = 0;
    for (const Transform* t = this; t && t != top; t = t->Parent()) stamp = std::max(stamp, t->localStamp_);
    return stamp;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkMoved();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    float len2 = glm::dot(q, q);
    localRotation_ = std::fabs(len2 - 1.0f) < 1e-5f ? q : glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

uint8_t Transform::TranslationSigns() const {
    if (signs_ == kUnknownSigns) {
        uint32_t bits[4];
        std::memcpy(bits, &world_[3], sizeof bits);
        uint32_t signs = 0, notFinite = 0;
        for (int i = 0; i < 4; ++i) {
            signs |= (bits[i] >> 31) << i;
            notFinite |= static_cast<uint32_t>((bits[i] & 0x7f800000u) == 0x7f800000u);  // m3 * 0 is NaN
        }
        signs_ = notFinite ? kNoSigns : static_cast<uint8_t>(signs);
    }
    return signs_;
}

void Transform::RebuildWorld() const {
    const Transform* parent = Parent();
    if (parent && parent->stale_ != Stale::None) parent->RebuildWorld();
    const uint8_t signs = parent ? parent->TranslationSigns() : kRootSigns;
    const bool moved = stale_ == Stale::Moved;
    if (moved && signs == parentSigns_ && signs != kNoSigns) {
        // Only positions changed on the way up: column c < 3 of parent * local is m0 * l[c].x + m1 * l[c].y
        // + m2 * l[c].z + m3 * 0, where nothing changed but m3, whose product with 0 kept its sign. The
        // translation column is the product's own expression, so the bits are the full product's.
        if (parent) {
            const glm::mat4& m = parent->world_;
            world_[3] =
                m[0] * localPosition_.x + m[1] * localPosition_.y + m[2] * localPosition_.z + m[3] * 1.0f;
        } else {
            world_[3] = glm::vec4(localPosition_, 1.0f);
        }
    } else {
        if (!localFresh_) {
            // Translation * rotation * scale, written out: the rotation's columns scaled, the position last.
            const glm::mat3 r = glm::mat3_cast(localRotation_);
            for (int c = 0; c < 3; ++c) local_[c] = glm::vec4(r[c] * localScale_[c] + glm::vec3(0.0f), 0.0f);
            localFresh_ = true;
        }
        local_[3] = glm::vec4(localPosition_, 1.0f);
        glm::vec4 before[3];
        if (moved) std::memcpy(before, &world_[0], sizeof before);
        world_ = parent ? parent->world_ * local_ : local_;
        parentSigns_ = signs;
        // A sign of zero that flipped in a rotation column reaches the children's rotation columns too.
        if (moved && std::memcmp(before, &world_[0], sizeof before) != 0) {
            const size_t n = owner_->ChildCount();
            for (size_t i = 0; i < n; ++i) owner_->Child(i)->transform.MarkWorldStale(Stale::Whole);
        }
    }
    stale_ = Stale::None;
    signs_ = kUnknownSigns;
    inverseFresh_ = false;
    worldStamp_ = ++stampCounter_;
}

const glm::mat4& Transform::WorldToLocal() const {
    const glm::mat4& world = LocalToWorld();
    if (!inverseFresh_) {
        inverse_ = glm::inverse(world);
        inverseFresh_ = true;
    }
    return inverse_;
}

glm::vec3 Transform::PositionFromParent() const {
    // Only the parent's matrix is needed, and the sums run in the order the matrix product uses, so the
    // result is the same to the bit; the object's own matrix stays stale until someone needs it.
    const Transform* parent = Parent();
    if (!parent) return localPosition_;
    const glm::mat4& m = parent->LocalToWorld();
    return glm::vec3(m[0]) * localPosition_.x + glm::vec3(m[1]) * localPosition_.y +
           glm::vec3(m[2]) * localPosition_.z + glm::vec3(m[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
    Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    Transform* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

glm::vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    SetLocalRotation(EulerToQuat(d));
}
glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(EulerToQuat(d));
}

glm::vec3 Transform::LossyScale() const {
    Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return Rotation() * d;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}

void Transform::Translate(const glm::vec3& offset, Space space) {
    if (space == Space::World)
        SetPosition(Position() + offset);
    else
        SetPosition(Position() + TransformDirection(offset));
}

void Transform::Rotate(const glm::vec3& degrees, Space space) {
    glm::quat delta = EulerToQuat(degrees);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * Rotation());
}

void Transform::CopyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    MarkDirty();
}

glm::quat EulerToQuat(const glm::vec3& degrees) {
    // Many callers turn by the same angles every step (spinning pick-ups): the last answer is kept. The
    // bits are compared, so -0 and NaN are told apart and the answer is always the computed one.
    static glm::vec3 lastIn{0.0f};  // main thread only, like the rest of the scene
    static glm::quat lastOut{1.0f, 0.0f, 0.0f, 0.0f};
    if (std::memcmp(&lastIn, &degrees, sizeof lastIn) == 0) return lastOut;
    lastIn = degrees;
    lastOut = EulerToQuatComputed(degrees);
    return lastOut;
}

glm::quat EulerToQuatComputed(const glm::vec3& degrees) {
    // qy * qx * qz written out, from the half-angle sines and cosines.
    glm::vec3 h = glm::radians(degrees) * 0.5f;
    // A turn about one axis (the common case) leaves the other two at exactly sin 0 = 0 (keeping the
    // zero's sign, as sincosf does) and cos 0 = 1.
    float sx = h.x, cx = 1.0f, sy = h.y, cy = 1.0f, sz = h.z, cz = 1.0f;
    if (h.x != 0.0f) sincosf(h.x, &sx, &cx);
    if (h.y != 0.0f) sincosf(h.y, &sy, &cy);
    if (h.z != 0.0f) sincosf(h.z, &sz, &cz);
    glm::quat q;
    q.w = cy * cx * cz + sy * sx * sz;
    q.x = cy * sx * cz + sy * cx * sz;
    q.y = sy * cx * cz - cy * sx * sz;
    q.z = cy * cx * sz - sy * sx * cz;
    return q;
}

namespace {
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9999f) d = 0.0f;
    return d;
}
}  // namespace

glm::vec3 QuatToEuler(const glm::quat& qIn) {
    // R = Ry * Rx * Rz. Row 1 column 2 of R is -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm matrices are column-major: m[col][row].
    float sx = -m[2][1];
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold all of the turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace zv
