#include "effects/RotateSkyBox.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/gfx/RenderSettings.h"

float RotateSkyBox::TurnAt(double seconds, float speed) {
    // Folded in double: a float of a long session's seconds times the speed would lose the fraction.
    const double turn = std::fmod(seconds * static_cast<double>(speed), 360.0);
    return static_cast<float>(turn < 0.0 ? turn + 360.0 : turn);
}

void RotateSkyBox::Update() {
    if (Modules.reducedEffect >= 2) return;
    if (auto* sky = engine().FindSystem<zv::RenderSettings>())
        sky->skyTurn = TurnAt(engine().time.time, speed);
}
