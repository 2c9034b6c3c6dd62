#pragma once
// What the hero's collision handling reads off an obstacle's collider object: the kind of obstacle, the
// crash it causes, whether it is a side wall a hoverboard can ride, and the obstacle root to clear.
#include "core/Modules.h"
#include "engine/scene/Component.h"

/// Obstacle record on a collider object.
struct BarrierInformation : zv::ComponentT<BarrierInformation> {
    /// A hoverboard rider who touches this from the side wall-jumps off it.
    bool supportSkis = false;
    /// How a contact is classified.
    TypeBarrier typeBarrier = TypeBarrier::normal;
    /// Crash kind passed on by a head-on contact.
    TypeFalling typeFalling = TypeFalling::back;
    /// A head-on contact counts as one on the hero's left.
    bool isWallLeft = false;
    /// A head-on contact counts as one on the hero's right.
    bool isWallRight = false;
    /// Stays when obstacles around a revived hero are cleared.
    bool neverDestroy = false;
    /// Obstacle root stopped and hidden by a clear-up; this object when left empty.
    zv::Ref<zv::GameObject> parentBarrier;

    /// Fills parentBarrier with the own object when the scene left it empty.
    void Awake() override;
    /// Remaps parentBarrier in copies.
    void VisitRefs(zv::RefVisitor& v) override { v(parentBarrier); }
};
