#pragma once
// Idle variations on menu models: now and then sets a trigger on the model's animator while the main
// game page is shown.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace zv {
class Animator;
}

/// Sets nameTrigger on myAnimator at random intervals drawn from timeRandom.
struct CallAniRandom : zv::ComponentT<CallAniRandom> {
    zv::Ref<zv::Animator> myAnimator;     ///< animator of the model
    std::string nameTrigger = "TriPlay";  ///< trigger set each time
    glm::vec2 timeRandom{1.0f, 5.0f};     ///< (min, max) seconds between two variations
    void VisitRefs(zv::RefVisitor& v) override { v(myAnimator); }
    void Start() override;
    /// Sets the trigger when the model and the main page show, then schedules the next time.
    void PlayAnimation();

  private:
    void ScheduleNext();
};
