#pragma once
// An obstacle's root: decides each use of its segment whether it shows or gives way to its alternative,
// drives toward the hero when it moves, sounds its horn and lights once as it nears, and hides itself
// once far behind. The hero stays at z = 0 and the track moves toward -z.
#include "core/Modules.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

/// Obstacle controller.
struct BarrierController : zv::ComponentT<BarrierController> {
    /// Length along z, world units; the position is its centre.
    float lengthBarrier = 1.0f;
    /// Percent chance that it shows when armed.
    int percentShow = 100;
    /// Own motion along z per fixed step per unit of game speed (negative drives toward the hero).
    float speedMove = 0.0f;
    /// Shown in its place when it does not show (optional).
    zv::Ref<zv::GameObject> objectOther;
    /// Extra distance behind the hero before it is hidden.
    float farMoreHide = 0.0f;
    /// Lights switched on with the horn (optional).
    zv::Ref<zv::GameObject> listLights;
    /// Horn played as it approaches (optional).
    zv::AudioClipPtr audioHorn;
    /// Percent chance that horn and lights fire.
    int percentPlay = 100;
    /// z at or below which the horn is decided.
    float distancePlay = 70.0f;
    /// The horn has been decided for this use.
    bool statusPlay = false;
    /// Armed and running.
    bool startNow = false;

    /// Arms the obstacle (segment re-arm, or shown as someone's alternative).
    void CallStart();
    /// Stops it where it stands.
    void ResetBarrier();
    /// Moves and supervises an armed obstacle.
    void FixedUpdate() override;
    /// Remaps refs in copies.
    void VisitRefs(zv::RefVisitor& v) override { v(objectOther)(listLights); }

    /// Shows and arms an alternative object: its obstacle controller, else its pick-up controller, else
    /// each direct child's pick-up controller.
    static void ArmAlternative(zv::GameObject& other);
    /// True when the game state lets a track object at nearEnd arm (the shared rules of obstacles and
    /// pick-ups: tutorial, game state, distance to the hero).
    static bool MayArm(float nearEnd);
    /// While set, arming applies the take-off distance rule even in play (a scene laid out under a
    /// running hero).
    static inline bool landingArm = false;
};
