#pragma once
// The look of a panel's "Open" / "Closing" animator states: a small scale overshoot and a fade in, a
// shrink and fade out that hides the panel at its end. It reads its animator every frame and holds its
// targets as Refs, so a copy made from a template animates (and hides) itself, not the template.
#include "engine/scene/Component.h"

namespace zv {
class CanvasGroup;
class RectTransform;
class Animator;
}  // namespace zv

/// Drives a panel's open and close look from its animator's current state.
struct OpenCloseLook : zv::ComponentT<OpenCloseLook> {
    zv::Ref<zv::Animator> animator;     ///< the panel's animator
    zv::Ref<zv::CanvasGroup> group;     ///< faded
    zv::Ref<zv::RectTransform> target;  ///< scaled

    void VisitRefs(zv::RefVisitor& v) override { v(animator)(group)(target); }
    /// Applies the look of the current state (after the animator has advanced).
    void LateUpdate() override;
};
