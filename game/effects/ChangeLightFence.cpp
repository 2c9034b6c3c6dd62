/*
 * Cycles a signal lamp through its colours, with each change scheduling the next. Two flags hold
 * the state: red, yellow, or green when both are false.
 */
#include "effects/ChangeLightFence.h"

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"

void ChangeLightFence::Start() {
    lightRedNow = true;
    lightYellowNow = false;
    Schedule();
}

void ChangeLightFence::Schedule() {
    // A new random delay is drawn for each change, so signals drift apart.
    Invoke("UpdateNewLight", engine().random.RangeFloat(timeChange.x, timeChange.y),
           [this] { UpdateNewLight(); });
}

void ChangeLightFence::UpdateNewLight() {
    // Red is the default and serves both ways into it: after yellow, or after green when there is
    // no yellow.
    const zv::Material* next = &lightRed;
    if (lightRedNow) {
        lightRedNow = false;
        lightYellowNow = false;
        next = &lightGreen;
    } else if (lightYellowNow) {
        lightYellowNow = false;
        lightRedNow = true;
    } else if (hasYellow) {
        lightYellowNow = true;
        next = &lightYellow;
    } else {
        lightRedNow = true;
    }
    if (zv::MeshRenderer* r = lamp.Get()) r->material = *next;
    Schedule();
}
