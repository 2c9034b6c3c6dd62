#pragma once
// Marks an attachment copy the hero keeps for the next pick-up of the same power-up: taking the model off
// parks it (hidden, under its bone) and putting it on again wakes it reset to how a fresh copy starts,
// instead of copying the model anew each time.
#include "engine/scene/Component.h"

/// Kept attachment copy (HeroAttach parks and wakes it).
struct KeptModel : zv::ComponentT<KeptModel> {
    zv::Ref<zv::GameObject> source;  ///< the template the copy was made from
    bool parked = false;             ///< taken off, waiting under its bone for the next pick-up

    void VisitRefs(zv::RefVisitor& v) override { v(source); }
};
