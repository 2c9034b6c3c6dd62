#pragma once
// The sparks of a hoverboard riding along a wall: one effect at each edge of the board.
#include "engine/scene/Component.h"

/// Wall-ride sparks on a hoverboard model.
struct PlaySparksSkis : zv::ComponentT<PlaySparksSkis> {
    zv::Ref<zv::GameObject> parLeft;   ///< effect at the left edge
    zv::Ref<zv::GameObject> parRight;  ///< effect at the right edge

    void VisitRefs(zv::RefVisitor& v) override { v(parLeft)(parRight); }
    /// Stops and restarts the effect of one side (left for true), with its children.
    void PlayParticle(bool leftSide);
    /// Gives a board without sparks two short spark bursts at its edges (halfWidth units off its centre).
    static PlaySparksSkis& AddTo(zv::GameObject& board, float halfWidth = 0.6f);
};
