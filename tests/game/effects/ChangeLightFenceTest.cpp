// The traffic light's cycle, with and without its yellow.
#include <gtest/gtest.h>

#include "effects/ChangeLightFence.h"
#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"

namespace {

// Runs the light for 12 simulated seconds with its yellow and again without, notes one letter for
// each change of the lamp's colour, and compares the letters with the repeating cycle.
TEST(TrafficLight, CyclesRedGreenYellowOrRedGreenOnly) {
    for (bool yellow : {true, false}) {
        zv::Engine engine;
        zv::GameObject* o = engine.CreateObject("Signal");
        auto* lamp = o->AddComponent<zv::MeshRenderer>();
        auto* light = o->AddComponent<ChangeLightFence>();
        light->lamp = lamp;
        light->lightRed.color = {1, 0, 0, 1};
        light->lightGreen.color = {0, 1, 0, 1};
        light->lightYellow.color = {1, 1, 0, 1};
        light->hasYellow = yellow;
        light->timeChange = {1.0f, 2.0f};
        std::string seen;
        glm::vec4 last = lamp->material.color;
        for (int i = 0; i < 60 * 12; ++i) {
            engine.Step(1.0f / 60.0f);
            if (lamp->material.color == last) continue;
            last = lamp->material.color;
            // A colour that is neither red nor green is written as Y, so a wrong colour in the run
            // without yellow breaks the comparison with "GR".
            seen += last == glm::vec4(1, 0, 0, 1) ? 'R' : last == glm::vec4(0, 1, 0, 1) ? 'G' : 'Y';
        }
        const std::string cycle = yellow ? "GYR" : "GR";
        // Twelve seconds at no more than 2 s a change leave room for five; an empty string would
        // otherwise pass the loop below.
        ASSERT_GE(seen.size(), 5u) << "a change every 1 to 2 s";
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cycle[i % cycle.size()]) << seen;
    }
}

}  // namespace
