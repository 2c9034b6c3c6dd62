#pragma once
// The spare board the hero carries: shown while the player has boards in stock and none is ridden.
#include "engine/scene/Component.h"

/// Spare-board display on the hero.
struct CheckUseSkis : zv::ComponentT<CheckUseSkis> {
    zv::Ref<zv::GameObject> boneControllSkis;  ///< bone under which the ridden board ("Skis") is attached
    zv::Ref<zv::GameObject> meshShowSkis;      ///< the carried board model

    void VisitRefs(zv::RefVisitor& v) override { v(boneControllSkis)(meshShowSkis); }
    /// Shows or hides the carried board (only when its state has to change).
    void FixedUpdate() override;
    /// True when a board is attached under the bone.
    bool BoardAttached() const;
};
