#pragma once
// Temporary stand-in for the obstacle record of the world (world/BarrierInformation.h), until it lands.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "core/Modules.h"

/// What the hero's contact handling reads from an obstacle part.
struct BarrierInformation : zv::ComponentT<BarrierInformation> {
    bool supportSkis = false;                        ///< the hoverboard can ride along its side
    TypeBarrier typeBarrier = TypeBarrier::normal;   ///< behaviour class
    TypeFalling typeFalling = TypeFalling::back;     ///< crash kind of a head-on hit
    bool isWallLeft = false;                         ///< a left side wall
    bool isWallRight = false;                        ///< a right side wall
    bool neverDestroy = false;                       ///< never cleared around a revived hero
    zv::Ref<zv::GameObject> parentBarrier;           ///< the whole obstacle
    void VisitRefs(zv::RefVisitor& v) override { v(parentBarrier); }
};
