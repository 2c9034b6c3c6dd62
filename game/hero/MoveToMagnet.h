#pragma once
// Added to a coin while a pulling field draws it in: the coin leaves its segment (so the track no longer
// carries it), flies to its target a fixed distance per fixed step without ever passing it, and is
// counted when it arrives (on the run's coins and the hero's pulled-in count). Returned to its segment,
// hidden, when the target goes or the run crashes. Each coin is built with a resting (disabled) mover,
// switched on when a field takes the coin and back to rest once the coin is back, so a pull adds nothing
// to the coin.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

/// Mover of a pulled coin.
struct MoveToMagnet : zv::ComponentT<MoveToMagnet> {
    zv::Ref<zv::GameObject> myMagnet;   ///< the target the coin flies to
    float speedMove = 0.1f;             ///< distance per fixed step, units
    float radiusEnd = 0.1f;             ///< arrival distance, units
    zv::Ref<zv::GameObject> oldParent;  ///< the segment object the coin belonged to

    /// Marks the constructor of a mover that starts at rest.
    struct Resting {};
    MoveToMagnet() = default;
    /// A mover that starts disabled and leaves its coin alone until pulled.
    explicit MoveToMagnet(Resting) { enabled_ = false; }

    void VisitRefs(zv::RefVisitor& v) override { v(myMagnet)(oldParent); }
    /// Gives a coin its resting mover when it has none (done when the coin is built).
    static void Rest(zv::GameObject& coin);
    /// The coin's mover while it is being pulled, else nullptr (a resting mover does not count).
    static MoveToMagnet* Pulling(zv::GameObject& coin);
    /// Starts pulling the coin towards target: switches on the coin's resting mover, or adds one.
    static MoveToMagnet* Pull(zv::GameObject& coin, zv::GameObject& target, float speed, float radius);
    /// A mover added while enabled takes the coin off its segment and switches its collider off.
    void Awake() override;
    /// Moves the coin one step, or counts it on arrival.
    void FixedUpdate() override;
    /// Puts the coin back on its segment where it was laid, re-enables its collider, resets and hides it,
    /// and lets this mover rest (disabled) for the coin's next pull.
    void DestroyMe();

  private:
    void Begin();
    bool begun_ = false;
    bool hadParent_ = false;            // the coin came from a segment
    glm::vec3 oldLocalPosition_{0.0f};  // where the coin sat on its segment
    glm::quat oldLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
