// The 3D scene drawn at a lower resolution and stretched over the game area: the picture stays the
// same scene, the UI on top stays pin-sharp, and nonsense scales fall back to a sane one.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace zv;

// Sky, a red block in the middle of the view and a black UI bar with a sharp left edge at x = 100.
void BuildScene(Engine& e) {
    GameObject* cam = e.CreateObject("Camera");
    cam->transform.SetLocalPosition({0, 3, -10});
    cam->transform.SetLocalEulerAngles({10, 0, 0});
    cam->AddComponent<Camera>();
    e.CreateObject("Sun")->AddComponent<Light>();
    GameObject* block = e.CreateObject("Block");
    block->transform.SetLocalPosition({0, 1, 4});
    block->transform.SetLocalScale({4, 3, 2});
    Material red;
    red.color = {0.9f, 0.15f, 0.1f, 1.0f};
    block->AddComponent<MeshRenderer>(MeshShape::Box, red);

    GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    e.System<UiSystem>();
    GameObject* bar = e.CreateObject("Bar", canvas);
    auto* rt = bar->AddComponent<RectTransform>();
    rt->SetPointAnchor({0, 0});
    rt->pivot = {0, 0};
    rt->anchoredPosition = {100.0f / 1.125f, 100.0f / 1.125f};  // 100 pixels in from the game area's corner
    rt->sizeDelta = {200, 40};
    bar->AddComponent<Image>()->color = {0, 0, 0, 1};
}

class SceneScaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(zvtest::SharedWindow().IsOpen());
        renderer = std::make_unique<Renderer>(ZV_CONTENT_DIR);
        renderer->letterbox = true;  // these frames are drawn in the canvas's own shape
        ASSERT_TRUE(renderer->Init());
        BuildScene(engine);
    }
    PixelImage Draw(float scale) {
        renderer->sceneScale = scale;
        engine.Step(0.0f);
        renderer->RenderFrame(engine, 540, 960);
        return renderer->Screenshot(540, 960);
    }
    Engine engine;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(SceneScaleTest, HalfResolutionSceneShowsTheSamePicture) {
    PixelImage full = Draw(1.0f), half = Draw(0.5f);
    zvtest::ImageDiff d = zvtest::CompareImages(full, half);
    ASSERT_TRUE(d.sameSize);
    EXPECT_LT(d.meanAbs, 3.0);  // only edges soften
    EXPECT_LT(d.badFraction, 0.02);
    EXPECT_GT(d.meanAbs, 0.0);  // it really was drawn smaller
    // The block's middle and the sky keep their colours; the letterbox bars stay black.
    for (const PixelImage* img : {&full, &half}) {
        glm::vec3 block = zvtest::MeanColor(*img, 260, 470, 20, 20);
        EXPECT_GT(block.x, block.y + 60) << "block red";
        glm::vec3 sky = zvtest::MeanColor(*img, 0, 40, 540, 20);
        EXPECT_GT(sky.z, sky.x + 20) << "sky blue";
        glm::vec3 bar = zvtest::MeanColor(*img, 0, 0, 540, 25);
        EXPECT_LT(bar.x + bar.y + bar.z, 3.0f) << "letterbox black";
    }
}

TEST_F(SceneScaleTest, UiStaysAtFullResolution) {
    PixelImage img = Draw(0.5f);
    // The bar's left edge is one pixel wide at full resolution: row 30 px up from the area's bottom
    // (the area starts 30 px up), so y = 960 - 30 - 100 - 20 from the top.
    const int y = 960 - 30 - 100 - 20;
    auto sum = [&](int x) {
        const uint8_t* p = img.At(x, y);
        return p[0] + p[1] + p[2];
    };
    EXPECT_LT(sum(101), 30);  // black one pixel inside
    EXPECT_GT(sum(98), 300);  // bright sky two pixels outside: no soft stretched edge
}

TEST_F(SceneScaleTest, OutOfRangeScalesAreClamped) {
    PixelImage full = Draw(1.0f);
    for (float s : {2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        zvtest::ImageDiff d = zvtest::CompareImages(full, Draw(s));
        EXPECT_EQ(d.meanAbs, 0.0) << s;  // treated as full resolution
    }
    PixelImage tiny = Draw(0.0f);  // clamped to the smallest scale: still a picture of the scene
    glm::vec3 block = zvtest::MeanColor(tiny, 260, 470, 20, 20);
    EXPECT_GT(block.x, block.y + 60);
}

}  // namespace
