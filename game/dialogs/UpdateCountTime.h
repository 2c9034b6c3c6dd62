#pragma once
// The counting number of the resume countdown. Its own clock runs on real time (the game is stopped):
// once per secondsPerCount it calls UpdateValueCount, as the number's animation would.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

struct MessageTimeCount;

/// Counting number.
struct UpdateCountTime : zv::ComponentT<UpdateCountTime> {
    /// The countdown dialog.
    zv::Ref<MessageTimeCount> parentMe;
    /// Number shown.
    int timeBegin = 3;
    /// The label showing it (empty: the object's own label).
    zv::Ref<zv::GameObject> myText;
    /// Real seconds per count.
    float secondsPerCount = 1.0f;
    /// Real seconds since the last count.
    float runTime = 0.0f;

    void Start() override;
    void Update() override;
    /// One count down; at 0 or less the countdown ends.
    void UpdateValueCount();
    void VisitRefs(zv::RefVisitor& v) override { v(parentMe)(myText); }

  private:
    void ShowNumber();
};
