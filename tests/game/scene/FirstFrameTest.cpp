// The first frame the player sees of the game scene is a whole one: the world (track, hero, scenery) is
// drawn under the menu, never the menu over a bare sky for a frame while the scene starts.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "progress/SaveLoadData.h"
#include "render/RenderFixture.h"
#include "scene/GameScenes.h"

namespace {

TEST(FirstFrame, TheGameSceneIsDrawnWholeFromItsFirstFrame) {
    ASSERT_TRUE(zvtest::SharedWindow().IsOpen());
    Modules = {};
    zv::Engine engine;
    engine.SetPrefsPath("");
    SaveLoadData::SetStore(&engine.prefs());
    engine.random.Seed(5);
    engine.input.SetScreenSize(540, 960);
    StartGame(engine, ZV_CONTENT_DIR);
    zv::Renderer renderer(ZV_CONTENT_DIR);
    ASSERT_TRUE(renderer.Init());
    // Frames are drawn as the window draws them, from the first one of the game scene on.
    int drawn = 0;
    zv::RenderStats first, later;
    zv::PixelImage firstPicture;
    engine.renderHook = [&] {
        if (engine.ActiveScene() != GameScenes::kMainGame) return;
        renderer.RenderFrame(engine, 540, 960);
        if (drawn == 0) {
            first = renderer.Stats();
            firstPicture = renderer.Screenshot(540, 960);
        }
        later = renderer.Stats();
        ++drawn;
    };
    for (int i = 0; i < 60 * 120 && drawn < 30; ++i) engine.Step(1.0f / 60.0f);
    engine.renderHook = nullptr;
    ASSERT_EQ(drawn, 30);
    // The hero, the chaser, the track and its scenery are dozens of parts; a frame of the menu over the
    // bare sky draws none. The first frame already draws about what the menu shows half a second later.
    EXPECT_GT(first.meshesDrawn, 50);
    EXPECT_GT(first.meshesDrawn, later.meshesDrawn * 8 / 10) << "later: " << later.meshesDrawn;
    zv::SavePng(firstPicture, "first_game_frame.actual.png");  // to look at
    SaveLoadData::SetStore(nullptr);
    Modules = {};
}

}  // namespace
