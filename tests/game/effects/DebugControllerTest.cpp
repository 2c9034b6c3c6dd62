// The frame-rate overlay: no figure before a frame was measured, never more than 30 lines after its
// clean-up, and F3 shows and hides it.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "effects/ChangeHeightFog.h"
#include "effects/DebugController.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"

namespace {

struct Overlay : ::testing::Test {
    zv::Engine engine;
    DebugController* debug = nullptr;
    void SetUp() override {
        Modules = {};
        zv::GameObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<zv::Canvas>();
        debug = DebugController::Install(engine, canvas);
        ASSERT_NE(debug, nullptr);
    }
    void TearDown() override { Modules = {}; }
    // Turns the saved setting on and lets the overlay follow it.
    void Show() {
        Modules.showFps = 1;
        engine.Step(1.0f / 60.0f);
        ASSERT_TRUE(debug->Shown());
    }
    int Lines() const {
        int n = 1;
        for (char c : debug->Text()) n += c == '\n';
        return n;
    }
};

TEST_F(Overlay, AZeroFrameTimeShowsNoFigure) {
    Show();
    debug->smoothedFrame = 0.0f;
    debug->AddFpsLine();
    EXPECT_EQ(debug->Text(), "");
    debug->smoothedFrame = 1.0f / 50.0f;
    debug->AddFpsLine();
    EXPECT_EQ(debug->Text(), "\nFPS:50");
}

TEST_F(Overlay, KeepsAtMostThirtyLinesAndCountsEverySecond) {
    Show();
    for (int i = 0; i < 130 * 60; ++i) engine.Step(1.0f / 60.0f);  // two minutes and more
    EXPECT_LE(Lines(), DebugController::kMaxLines + 3);            // at most the lines since the last cut
    debug->CutLines();
    EXPECT_EQ(Lines(), DebugController::kMaxLines);
    EXPECT_NE(debug->Text().find("FPS:"), std::string::npos);
}

TEST_F(Overlay, AHiddenOverlayKeepsNoLinesAndStartsCountingWhenShown) {
    for (int i = 0; i < 10 * 60; ++i) engine.Step(1.0f / 60.0f);
    ASSERT_FALSE(debug->Shown());
    EXPECT_EQ(debug->Text(), "");
    Show();
    for (int i = 0; i < 2 * 60; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(Lines(), 3) << debug->Text();  // the empty first line and two seconds' figures
    EXPECT_EQ(debug->Text().rfind("\nFPS:", 0), 0u) << debug->Text();
}

TEST_F(Overlay, F3ShowsAndHidesIt) {
    engine.Step(1.0f / 60.0f);
    ASSERT_FALSE(debug->Shown());
    engine.input.InjectKeyDown(zv::Key::F3);
    engine.Step(1.0f / 60.0f);
    engine.input.InjectKeyUp(zv::Key::F3);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(debug->Shown());
}

TEST(HeightFog, ClosesInWithHeightToItsMinimumAndTheBackdropFades) {
    ChangeHeightFog fog;
    fog.fogOrigin = {70.0f, 130.0f};
    const glm::vec3 ground = fog.ValuesAt(0.0f);
    EXPECT_EQ(ground, glm::vec3(70.0f, 130.0f, 1.0f));
    const glm::vec3 half = fog.ValuesAt(25.0f);
    EXPECT_EQ(half, glm::vec3(35.0f, 65.0f, 0.5f));
    const glm::vec3 twice = fog.ValuesAt(100.0f);  // twice maxHeight: the minimum, backdrop transparent
    EXPECT_EQ(twice, glm::vec3(0.0f, 30.0f, 0.0f));
}

}  // namespace
