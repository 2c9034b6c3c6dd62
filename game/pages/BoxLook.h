#pragma once
// The moving look of the mystery-box page's pieces, played from the moment the piece shows (real time):
// the closed box bobs and, once opened, shakes and swells; the glow pulses and turns; the burst throws
// its children outwards and fades; the reward pops in. Targets are Refs, so copies made from templates
// move themselves.
#include "engine/scene/Component.h"

namespace zv {
class RectTransform;
class CanvasGroup;
}  // namespace zv

/// Look of one mystery-box piece.
struct BoxLook : zv::ComponentT<BoxLook> {
    /// What the piece does.
    enum class Kind { box, glow, burst, reward };
    Kind kind = Kind::box;              ///< its motion
    zv::Ref<zv::RectTransform> target;  ///< moved, turned and scaled
    zv::Ref<zv::CanvasGroup> group;     ///< faded (may be empty)
    float time = 0.0f;                  ///< seconds since it showed or was restarted
    bool opened = false;                ///< the box was tapped (shake and swell)

    void OnEnable() override { time = 0.0f; }
    void LateUpdate() override;
    void VisitRefs(zv::RefVisitor& v) override { v(target)(group); }
    /// Starts the motion again (the glow's "TriOpen", the box's opening).
    void Restart() { time = 0.0f; }
};
