/*
 * Makes the world's bend and bias wander during play. Each FixedUpdate passes the four values of
 * the renderer's shared bend record through Drift, each with its own limits, running flag and
 * current rate, so they move independently. Outside play the values stay as they were until
 * Straighten clears them.
 */
#include "camera/CurvedController.h"

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/gfx/RenderSettings.h"

namespace {

// One parameter's wander between its limits.
void Drift(zv::Random& random, float& value, float minValue, float maxValue, const glm::vec2& range,
           bool& running, float& drift) {
    // The step that draws a rate leaves the value alone; movement begins on the next one. The rate
    // keeps the speedGame of that moment until a limit is passed.
    if (!running) {
        drift = random.RangeFloat(range.x, range.y) * Modules.speedGame;
        running = true;
        return;
    }
    value += drift;
    if (value > maxValue)
        value = maxValue, running = false;
    else if (value < minValue)
        value = minValue, running = false;
}

}  // namespace

void CurvedController::Start() {
    if (Modules.curvedWorld == 0) {
        Straighten();
        gameObject().SetActive(false);
    }
}

void CurvedController::Straighten() const {
    engine().System<zv::RenderSettings>().bend = {};
}

void CurvedController::FixedUpdate() {
    if (Modules.statusGame != StatusGame::play) return;
    auto& bend = engine().System<zv::RenderSettings>().bend;
    auto& random = engine().random;
    Drift(random, bend.xBend, minXBend, maxXBend, speedXBend, mesRunXBend, valueXBend);
    Drift(random, bend.yBend, minYBend, maxYBend, speedYBend, mesRunYBend, valueYBend);
    Drift(random, bend.xBias, minXBias, maxXBias, speedXBias, mesRunXBias, valueXBias);
    Drift(random, bend.yBias, minYBias, maxYBias, speedYBias, mesRunYBias, valueYBias);
}
