#pragma once
// The resume countdown shown after the pause dialog: "Resume in" and a number counting 3, 2, 1 on real
// time while the game stays stopped; at 0 time runs again and the countdown closes.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Countdown dialog.
struct MessageTimeCount : zv::ComponentT<MessageTimeCount> {
    /// Template of the counting number (carries an UpdateCountTime); the pause dialog sets it.
    zv::Ref<zv::GameObject> effectTimeShow;
    /// Where the number is placed, local to the dialog.
    glm::vec3 pointShow{0.0f, -35.0f, 0.0f};
    /// First number shown.
    int numberBegin = 3;
    /// The "Resume in" label.
    zv::Ref<zv::GameObject> textStartIn;
    /// The number now counting (empty when none).
    zv::Ref<zv::GameObject> numberNow;

    /// Starts counting from numberBegin (a count already running is replaced).
    void StartCount();
    /// True while a count runs.
    bool Counting() const { return numberNow.Get() != nullptr; }
    /// Ends the count: time runs again, the dialog hides, the number goes.
    void FinishCount();
    void VisitRefs(zv::RefVisitor& v) override { v(effectTimeShow)(textStartIn)(numberNow); }
};
