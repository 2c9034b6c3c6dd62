#pragma once
// Position, rotation and scale of a scene object relative to its parent, with the world matrix on demand.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zv {

class GameObject;

/// Space of a relative move or turn.
enum class Space { Self, World };

/// Local transform of a GameObject; world values are derived through the parent chain.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// Owning scene object.
    GameObject& gameObject() const { return *owner_; }
    /// Parent's transform or nullptr.
    Transform* Parent() const;

    /// Position in the parent's space.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    /// Sets the position in the parent's space.
    void SetLocalPosition(const glm::vec3& p);
    /// Rotation in the parent's space.
    const glm::quat& LocalRotation() const { return localRotation_; }
    /// Sets the rotation in the parent's space.
    void SetLocalRotation(const glm::quat& q);
    /// Scale in the parent's space.
    const glm::vec3& LocalScale() const { return localScale_; }
    /// Sets the scale in the parent's space.
    void SetLocalScale(const glm::vec3& s);

    /// World position.
    glm::vec3 Position() const { return stale_ != Stale::None ? PositionFromParent() : glm::vec3(world_[3]); }
    /// Moves the object so its world position is p.
    void SetPosition(const glm::vec3& p);
    /// World rotation.
    glm::quat Rotation() const;
    /// Turns the object so its world rotation is q.
    void SetRotation(const glm::quat& q);
    /// Local rotation as Euler angles in degrees (Y-X-Z order), each in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    /// Sets the local rotation from Euler angles in degrees (Y-X-Z order).
    void SetLocalEulerAngles(const glm::vec3& degrees);
    /// World rotation as Euler angles in degrees, each in [0, 360).
    glm::vec3 EulerAngles() const;
    /// Sets the world rotation from Euler angles in degrees.
    void SetEulerAngles(const glm::vec3& degrees);
    /// Approximate world scale (product of the scales up the chain).
    glm::vec3 LossyScale() const;

    /// Matrix from local space to world space.
    const glm::mat4& LocalToWorld() const {
        if (stale_ != Stale::None) RebuildWorld();
        return world_;
    }
    /// Matrix from world space to local space (kept until the world matrix changes).
    const glm::mat4& WorldToLocal() const;
    /// A local point in world space.
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    /// A world point in local space.
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// A local direction in world space (rotation only).
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    /// A world direction in local space (rotation only).
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    /// World +Z of the object.
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    /// World +X of the object.
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }
    /// World +Y of the object.
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }

    /// Moves by an offset in the given space.
    void Translate(const glm::vec3& offset, Space space = Space::Self);
    /// Turns by Euler degrees in the given space.
    void Rotate(const glm::vec3& degrees, Space space = Space::Self);

    /// Copies local position, rotation and scale from another transform.
    void CopyLocalFrom(const Transform& other);
    /// Records a change of this transform's own placement (its local values or its parent) and marks its
    /// world matrix and its subtree's stale; used on re-parenting.
    void MarkDirty();
    /// Changes whenever the world matrix has changed (physics uses it to notice moves); reading it brings
    /// the world matrix up to date.
    uint64_t Version() const {
        if (stale_ != Stale::None) RebuildWorld();
        return worldStamp_;
    }
    /// Latest change stamp on the chain from this transform up to, not including, top (the whole chain
    /// when top is not above it): it changes when this object moves relative to top. Stamps of every
    /// transform come from one increasing counter.
    uint64_t StampBelow(const Transform* top) const;
    /// Latest change stamp of anything strictly below this transform (local values or parent changed, or a
    /// part taken away): while it stays the same, StampBelow(this) of everything below stays the same.
    uint64_t SubtreeStamp() const { return subtreeStamp_; }
    /// Records that a part left the subtree (re-parenting away or detaching).
    void NoteLeftBelow();
    /// Counts the changes of placement of every transform (local values or parent): while it stays the
    /// same, no world matrix anywhere has changed.
    static uint64_t PlacementChanges() { return placementChanges_; }

  private:
    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // How much of the world matrix is out of date. Moved: only the translation column (this object or one
    // above it changed only its position, so the rotation and scale columns still hold to the bit).
    enum class Stale : uint8_t { None, Moved, Whole };
    void MarkMoved();  // MarkDirty for a change of the local position alone
    void MarkWorldStale(Stale level);
    void RebuildWorld() const;                 // brings a stale world matrix up to date
    glm::vec3 PositionFromParent() const;      // world position of a stale transform
    static inline uint64_t stampCounter_ = 0;  // main thread only, like the rest of the scene
    static inline uint64_t placementChanges_ = 0;
    // The local matrix outlives world rebuilds: a moved segment's parts rebuild their world matrices from
    // it every frame while their own placement stays put. Its translation column is set at each rebuild.
    mutable glm::mat4 local_{1.0f};
    mutable bool localFresh_ = false;  // rotation and scale columns of local_
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverse_{1.0f};  // of world_, when inverseFresh_
    mutable bool inverseFresh_ = false;
    // Everything below a stale transform is at least as stale, so marking stops at the first object
    // already that stale: a moved segment re-marks only what was read since its last move.
    mutable Stale stale_ = Stale::Whole;
    // Sign bits of the parent's translation column at the last rebuild (kNoSigns when one was not finite,
    // kRootSigns without a parent). The rotation and scale columns hold its m3 * 0 terms, which are -0 or +0
    // by those signs.
    mutable uint8_t parentSigns_ = kNoSigns;
    // The same of this transform's own translation column, worked out when a child first asks after a
    // rebuild (kUnknownSigns until then).
    mutable uint8_t signs_ = kUnknownSigns;
    uint8_t TranslationSigns() const;
    static constexpr uint8_t kNoSigns = 0xFF, kRootSigns = 0xFE, kUnknownSigns = 0xFD;
    uint64_t localStamp_ = 0;          // stamp of the latest change of the local values or the parent
    uint64_t subtreeStamp_ = 0;        // latest change stamp strictly below
    void StampAbove(uint64_t stamp);   // sets the subtree stamp of every transform above this one
    mutable uint64_t worldStamp_ = 0;  // stamp of the latest world matrix rebuild
};

/// Quaternion from Euler degrees, applied Z first, then X, then Y.
glm::quat EulerToQuat(const glm::vec3& degrees);
/// The same, always computed (EulerToQuat keeps its last answer).
glm::quat EulerToQuatComputed(const glm::vec3& degrees);
/// Euler degrees (each in [0, 360)) of a rotation, inverse of EulerToQuat.
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace zv
