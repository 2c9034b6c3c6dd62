#pragma once
// The physics of one engine: colliders, bodies, the fixed-step solver, contact and trigger events, and
// queries (ray casts, overlap spheres). Reach it with engine.System<PhysicsWorld>(). Main thread only.
//
// One fixed step (OnFixedStep, after every FixedUpdate):
//   1. colliders whose transforms moved are brought up to date (see "Moving colliders" below)
//   2. each body in order of creation: a dynamic awake body integrates gravity, forces and velocity; a
//      dynamic body is then pushed out of the static and kinematic colliders it meets, along the face the
//      relative motion of the step crossed first (so a collider moving many units per step cannot pass
//      through it); bodies that see triggers collect the triggers their path crossed
//   3. contact and trigger changes become callbacks, exits first, then enters, each in order of the
//      colliders' creation: OnCollisionEnter/Exit on both objects of a solid touch, OnTriggerEnter/Exit on
//      the trigger's object and on the other collider's object (and on their bodies' objects)
//
// Moving colliders: colliders are kept in groups, one per body (the nearest Rigidbody on the collider's
// object or above it) or, without a body, one per child of a scene root (a root and its direct children
// form one group). Moving a group's top object costs nothing per collider; a collider that moves inside its
// group is re-measured on the next step. So a track of pieces (each a kinematic body, or each a child of
// one pool object) moves thousands of colliders cheaply; pieces nested deeper without bodies do not.
//
// Shapes are axis-aligned in the world: a collider turned by other than quarter turns counts as its bounds.
// The solver is frictionless (a body standing on a moving surface is carried up and down with it, never
// sideways). Dynamic bodies do not push each other.
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"

namespace zv {

/// What a ray cast found.
struct RaycastHit {
    glm::vec3 point{0.0f};             ///< world point where the ray meets the collider
    glm::vec3 normal{0.0f};            ///< world surface normal there
    float distance = 0.0f;             ///< from the ray origin, world units
    Collider* collider = nullptr;      ///< the collider hit
    GameObject* gameObject = nullptr;  ///< the collider's object
    Rigidbody* rigidbody = nullptr;    ///< the collider's body, or nullptr
    int layer = 0;                     ///< the collider's layer
};

/// The engine's physics system.
class PhysicsWorld : public EngineSystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Acceleration of gravity, world units per second squared.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Gap up to which two shapes count as touching, world units.
    float contactOffset = 0.005f;
    /// A collider or body that moves farther than this in one step was placed, not moved: it is not swept
    /// (world units; the fastest track moves about 12 per step).
    float teleportDistance = 30.0f;
    /// A body meeting a ledge at most this high in front of it steps onto it instead of hitting its face
    /// (keeps seams between flush track pieces from reading as walls), world units.
    float stepHeight = 0.05f;

    /// Makes colliders on layers a and b pass through each other and never trigger each other (or not).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// True if layers a and b ignore each other.
    bool GetIgnoreLayerCollision(int a, int b) const;

    /// Closest collider along a ray (direction need not be unit length; zero fails). A ray starting inside a
    /// collider does not hit that collider. Returns false when nothing is hit.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
                 bool includeTriggers = true) const;
    /// Every collider along a ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = kAllLayers, bool includeTriggers = true) const;
    /// Like RaycastAll, into a caller's list (cleared first); returns the number of hits.
    size_t RaycastAllNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                              std::vector<RaycastHit>& out,
                              float maxDistance = std::numeric_limits<float>::infinity(),
                              uint32_t layerMask = kAllLayers, bool includeTriggers = true) const;
    /// Every collider touching the sphere (triggers included unless asked; ramps by their wedge), in order
    /// of creation.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         uint32_t layerMask = kAllLayers, bool includeTriggers = true) const;
    /// Like OverlapSphere, into a caller's list (cleared first); returns the number found.
    size_t OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                 uint32_t layerMask = kAllLayers, bool includeTriggers = true) const;

    /// Runs one physics step of dt seconds (the engine calls it every fixed step).
    void Simulate(float dt);
    /// Engine hook: one physics step.
    void OnFixedStep(float dt) override { Simulate(dt); }
    /// Physics runs before the other systems' fixed steps.
    int Order() const override { return -100; }

    /// Number of registered colliders.
    size_t ColliderCount() const { return liveProxies_; }
    /// Number of registered bodies.
    size_t BodyCount() const { return bodies_.size(); }
    /// Physics steps run so far.
    long StepCount() const { return step_; }

    // Bookkeeping used by Collider and Rigidbody.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void MarkColliderChanged(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);

    /// A shape as the solver sees it: world box, and for a ramp the way its top rises.
    struct Shape {
        Bounds box;
        bool ramp = false;
        int rise = 1;  ///< +1: the top is high at box.max.z; -1: high at box.min.z
    };

  private:
    struct Proxy {
        Collider* collider = nullptr;
        Transform* tf = nullptr;
        int group = -1;
        int listedIn =
            -1;  ///< the group whose member list holds it (it stays there until that list is rebuilt)
        unsigned serial = 0;
        uint64_t key = 0;  ///< change stamp of the collider below its group top: changes when it moves inside
        bool stale = true;
        bool alive = false;
        bool measured = false;
        Bounds local;  ///< in the group top's space
        glm::vec3 prevLocalCenter{0.0f};
        glm::vec3 rampDir{0.0f, 0.0f, 1.0f};  ///< ramp's rising direction in the group top's space
        long movedStep = -1;
        int scanSlot = -1;  ///< index in its group's scan arrays
    };
    struct Group {
        Ref<GameObject> anchorRef;
        GameObject* anchor = nullptr;
        Rigidbody* body = nullptr;
        std::vector<int> members;      ///< every member, sorted by local min along axis
        std::vector<int> small;        ///< members no longer than kBigExtent along axis, in that order
        std::vector<float> sortedMin;  ///< their local min along axis
        std::vector<int> big;          ///< long members, tested one by one
        std::vector<const Transform*> scanTf;  ///< members' transforms, packed for the per-step move check
        std::vector<uint64_t> scanKey;         ///< their keys (see Proxy::key)
        std::vector<int> scanProxy;
        int axis = 2;
        float maxSmall = 0.0f;
        bool dirty = true;           ///< members moved or changed: re-sort before the sorted search is used
        bool membersChanged = true;  ///< members joined or left
        bool alive = false;
        bool hasPrev = false;
        glm::mat4 cur{1.0f}, prev{1.0f}, inv{1.0f}, prevInv{1.0f};  ///< now, and at the previous step
        bool inverted = false;  ///< inv was worked out from cur (the fresh identities were not)
        glm::mat4 atStep{1.0f}, atStepInv{1.0f};  ///< as the latest step saw it
        uint64_t anchorVersion = 0;
        uint64_t scannedBelow = 0;  ///< the top's subtree stamp when the members were last checked for moves
        Bounds localBounds;
        Bounds worldBounds, sweptBounds;
        float maxLocalMove = 0.0f;
    };
    /// One touch between two colliders during the last step.
    struct Touch {
        unsigned keyA = 0, keyB = 0;  ///< serials; A is the body side for solid touches
        bool trigger = false;
        Ref<Collider> a, b;
        glm::vec3 normal{0.0f};  ///< from b to a
        glm::vec3 relativeVelocity{0.0f};
        glm::vec3 points[5];
        int pointCount = 0;
    };
    /// A solid collider a body may touch in this step.
    struct Candidate {
        int self = -1, other = -1;  ///< proxies: the body's collider and the other one
        Shape shape;                ///< other's shape at the end of the step
        glm::vec3 otherDelta{0.0f};
        bool persist = false;  ///< touched in the previous step
        glm::vec3 prevNormal{0.0f};
        bool swept = false;  ///< the step's relative motion crossed into it
        float toi = 2.0f;
        int axis = -1, sign = 0;  ///< face chosen for the push (from other to body)
        bool resolved = false;
    };

    // Broad phase and maintenance (PhysicsWorld.cpp).
    GameObject* FindAnchor(Collider* c, Rigidbody** body) const;
    void AttachToGroup(int proxy);
    void DetachFromGroup(int proxy);
    void RefreshGroups();
    static void CollectShownColliders(const GameObject& o, std::vector<Collider*>& out);
    void RefreshGroupMatrix(Group& g, bool newStep);
    static void SetGroupMatrix(Group& g, const glm::mat4& m);
    void RemeasureProxy(int proxy);
    void RebuildGroup(Group& g);
    void Gather(const Bounds& start, const Bounds& end, bool swept, int skipGroup,
                std::vector<int>& out) const;
    void SyncMatrices() const;
    /// Brings one group's matrices up to date with its top object (its top must still be there).
    void SyncGroup(Group& g);
    /// Calls visit(hit, serial) for every collider along the ray, in no particular order.
    template <class Visit>
    void CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 bool includeTriggers, Visit&& visit) const;
    void GatherInGroup(int group, const Bounds& localQuery, std::vector<int>& out) const;
    Shape ShapeOf(int proxy) const;
    glm::vec3 DisplacementOf(int proxy) const;
    bool LayersCollide(int a, int b) const { return !(ignore_[a & 31] >> (b & 31) & 1u); }

    // Solver and events (PhysicsWorld_solve.cpp).
    void StepBody(Rigidbody& body, float dt);
    void DispatchEvents();
    const Touch* FindPrevious(unsigned a, unsigned b) const;

    Engine& engine_;
    std::vector<Proxy> proxies_;
    std::vector<int> freeProxies_, pendingFree_;
    size_t liveProxies_ = 0;
    unsigned nextSerial_ = 1;
    std::vector<Group> groups_;
    std::vector<int> freeGroups_;
    // The alive groups' indices, ascending: the loops over groups run through these alone (most slots of a
    // long game are free ones).
    std::vector<int> liveGroups_;
    uint64_t syncedPlacement_ = ~uint64_t{0};  ///< Transform::PlacementChanges() at the last SyncMatrices
    size_t listReserve_ = 0;  ///< room every group's lists get (the most members a group has had, rounded up)
    void ReserveLists(Group& g) const;
    void SetGroupAlive(int gi, bool alive);
    uint64_t liveChanges_ = 0;  ///< counts the groups coming and going
    /// A place in the walk over the alive groups in ascending order (gi is -1 past the end).
    struct LiveCursor {
        int gi = -1;
        size_t at = 0;
        uint64_t changes = 0;
    };
    /// The first alive group.
    LiveCursor FirstLiveGroup() const {
        LiveCursor c;
        NextLiveGroup(c);
        return c;
    }
    /// Moves to the smallest alive group index above c.gi (stays right while groups come and go): while no
    /// group came or went, the next one is the next in the list; else it is looked up again.
    void NextLiveGroup(LiveCursor& c) const {
        if (c.gi < 0 || c.changes != liveChanges_) return FindNextLiveGroup(c);
        ++c.at;
        c.gi = c.at < liveGroups_.size() ? liveGroups_[c.at] : -1;
    }
    void FindNextLiveGroup(LiveCursor& c) const;
    std::unordered_map<const GameObject*, int> groupOf_;
    std::vector<std::unordered_map<const GameObject*, int>::node_type> spareGroupNodes_;
    void SetGroupOf(const GameObject* anchor, int gi);
    void ForgetGroupOf(const GameObject* anchor, int gi);
    std::vector<Rigidbody*> bodies_;
    std::vector<Ref<GameObject>> regroupUnder_;  ///< objects whose colliders changed body since the last step
    uint32_t ignore_[32] = {};
    long step_ = 0;
    std::vector<Touch> touches_, previous_;
    mutable std::vector<int> scratch_;
    std::vector<Candidate> candidates_;
    /// A touch that begins or ends in this step.
    struct Event {
        const Touch* touch;
        bool enter;
    };
    // Lists of the group refresh and of the event dispatch, kept between steps.
    std::vector<Collider*> regroupScratch_;
    std::vector<int> orphanScratch_;
    std::vector<Event> eventScratch_, enterScratch_;
    std::vector<Touch> dataScratch_;
    std::vector<char> enterFlagScratch_;
    std::vector<Ref<Component>> callScratch_;
    Collision collisionScratch_;
    std::vector<int> own_;  ///< the colliders of the body last stepped (of group ownGroup_)
    int ownGroup_ = -1;
    uint64_t ownChanges_ = ~uint64_t{0};  ///< membershipChanges_ when own_ was listed
    uint64_t membershipChanges_ = 0;      ///< counts colliders joining and leaving groups
    mutable bool warnedTurnedRamp_ = false;
};

}  // namespace zv
