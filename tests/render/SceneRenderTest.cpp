// The 3D renderer: a test scene with lit primitives, fog, shadows, particles and the world bend,
// checked against a golden image and by colour statistics that would fail if a feature broke.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Billboards.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"

namespace {

using namespace zv;

// Builds a road scene in code, draws it into the shared offscreen window and judges the pixels
// read back: against a golden image, against a second frame, or by mean colours and draw counters.
// Mat and Part are the shorthand for making objects, and BuildTestScene fills an engine with them
// and returns its camera so that a test can narrow what is seen. Draw then advances the engine and
// renders one frame. Most tests draw, change one thing and draw again, so the scene must hold
// still between frames for the difference to mean anything.
Material Mat(glm::vec3 c, bool transparent = false, float a = 1.0f) {
    Material m;
    m.color = glm::vec4(c, a);
    m.transparent = transparent;
    return m;
}

// Names the object after its shape. Angles are in degrees, so the ramp's 180 about y turns it end
// for end.
GameObject* Part(Engine& e, MeshShape s, const Material& m, glm::vec3 pos, glm::vec3 scale,
                 glm::vec3 rot = {}) {
    GameObject* o = e.CreateObject(MeshShapeName(s));
    o->transform.SetLocalPosition(pos);
    o->transform.SetLocalScale(scale);
    o->transform.SetLocalEulerAngles(rot);
    o->AddComponent<MeshRenderer>(s, m);
    return o;
}

// A stretch of three-lane road with blocks, pillars, balls, a ramp, glass and sparks.
Camera* BuildTestScene(Engine& e, bool bend) {
    // The camera sits at z = -14 and looks up the road along +z, so anything well below that z is
    // behind it.
    GameObject* camObj = e.CreateObject("Camera");
    camObj->transform.SetLocalPosition({0, 9, -14});
    camObj->transform.SetLocalEulerAngles({18, 0, 0});
    Camera* cam = camObj->AddComponent<Camera>();
    GameObject* sun = e.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    auto& rs = e.System<RenderSettings>();
    // The road runs on to z = 200, so its far end lies beyond the distance where the fog ends.
    rs.fogStart = 40;
    rs.fogEnd = 160;
    if (bend) rs.bend = WorldBend{0.6f, -1.2f, 22.0f, 22.0f};

    // The road comes in 10-unit pieces, as the track streams it, so the bend can curve it.
    for (int k = 0; k < 22; ++k) {
        // Centres run from -15 to 195 in steps equal to the piece length, so the pieces meet
        // without gaps.
        float z = -15.0f + k * 10.0f;
        Part(e, MeshShape::Box, Mat({0.45f, 0.42f, 0.40f}), {0, -0.5f, z}, {16, 1, 10});
        Part(e, MeshShape::Box, Mat({0.30f, 0.55f, 0.30f}), {-14, -0.6f, z}, {12, 1, 10});
        Part(e, MeshShape::Box, Mat({0.30f, 0.55f, 0.30f}), {14, -0.6f, z}, {12, 1, 10});
        for (int lane = -1; lane <= 1; lane += 2)
            Part(e, MeshShape::Box, Mat({0.85f, 0.82f, 0.75f}), {lane * 2.5f, 0.02f, z}, {0.25f, 0.06f, 6});
    }
    const glm::vec3 colors[] = {
        {0.95f, 0.30f, 0.25f}, {0.25f, 0.65f, 0.95f}, {0.98f, 0.80f, 0.20f}, {0.35f, 0.80f, 0.35f}};
    for (int i = 0; i < 14; ++i) {
        float z = 6.0f + i * 11.0f;
        // Cycles through the three lanes: i = 0, 1, 2 gives x = -5, 0, 5, then it repeats.
        float x = ((i * 7) % 3 - 1) * 5.0f;
        GameObject* b = Part(e, MeshShape::Box, Mat(colors[i % 4]), {x, 1.0f, z}, {3, 2, 2});
        b->AddComponent<BlobShadow>()->radius = 2.2f;
        Part(e, MeshShape::Cylinder, Mat({0.85f, 0.85f, 0.9f}), {-9.5f, 3, z}, {1.2f, 6, 1.2f});
        Part(e, MeshShape::Cylinder, Mat({0.85f, 0.85f, 0.9f}), {9.5f, 3, z}, {1.2f, 6, 1.2f});
    }
    GameObject* ball = Part(e, MeshShape::Sphere, Mat({0.9f, 0.4f, 0.8f}), {5, 3.5f, 4}, {2, 2, 2});
    BlobShadow* bs = ball->AddComponent<BlobShadow>();
    bs->radius = 1.4f;
    Part(e, MeshShape::Capsule, Mat({0.3f, 0.9f, 0.85f}), {-5, 1.0f, 2}, {2, 2, 2});
    Part(e, MeshShape::Wedge, Mat({0.95f, 0.55f, 0.15f}), {0, 0.75f, 3}, {3.5f, 1.5f, 4}, {0, 180, 0});
    // The pane stands between the camera and the glowing discs that start at z = 20, so the
    // blending has something behind it.
    Part(e, MeshShape::Box, Mat({0.5f, 0.8f, 1.0f}, true, 0.45f), {0, 2.0f, 14}, {4, 4, 0.5f});
    Material glow = Mat({1.0f, 0.9f, 0.3f});
    glow.unlit = true;
    glow.emissive = {0.2f, 0.15f, 0.0f};
    for (int i = 0; i < 6; ++i)
        Part(e, MeshShape::Cylinder, glow, {0, 1.2f, 20.0f + i * 2.5f}, {0.9f, 0.15f, 0.9f}, {90, 0, 0});
    GameObject* dust = e.CreateObject("Dust");
    dust->transform.SetLocalPosition({5, 1, 12});
    ParticleSystem* ps = dust->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Sphere;
    ps->radius = 1.5f;
    ps->startSpeed = {0, 0};
    ps->startSize = {0.8f, 1.4f};
    ps->startColorMin = ps->startColorMax = {0.9f, 0.85f, 0.8f, 0.55f};
    // With no steady emission and no start speed, the puff is exactly the 20 particles emitted
    // here, however often the scene is drawn.
    ps->emissionRate = 0;
    ps->Emit(20);
    auto& bb = e.System<Billboards>();
    // The sprites are added only here, while several tests draw the same engine more than once.
    bb.persistent = true;
    for (int i = 0; i < 24; ++i) {
        float a = i * 0.9f;
        bb.Add({{-5.0f + std::cos(a) * 1.2f, 2.2f + (i % 6) * 0.35f, 2.0f + std::sin(a) * 1.2f},
                0.6f,
                {1.0f, 0.7f, 0.2f, 0.9f},
                true,
                0});
        bb.Add({{5.0f + std::cos(a) * 1.5f, 0.6f + (i % 4) * 0.3f, 10.0f + std::sin(a)},
                1.3f,
                {0.85f, 0.85f, 0.85f, 0.5f},
                false,
                0});
    }
    return cam;
}

class SceneRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SharedWindow also makes the GL context current, which Init needs. A failed ASSERT in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(zvtest::SharedWindow().IsOpen());
        ASSERT_TRUE(renderer.Init());
    }
    PixelImage Draw(Engine& e) {
        // A step of zero length runs the engine's frame without letting time pass, so nothing
        // moves or ages between two draws.
        e.Step(0.0f);
        // Counters start from zero for each frame, so a test can compare one draw with the next.
        stats = {};
        renderer.Render(e, ViewArea{}, CameraPass::All, stats);
        return ReadFramebuffer(540, 960);
    }
    SceneRenderer renderer;
    RenderStats stats;
};

TEST_F(SceneRenderTest, TestSceneMatchesGolden) {
    Engine e;
    BuildTestScene(e, true);
    PixelImage img = Draw(e);
    zvtest::ExpectMatchesGolden(img, "scene_bend");
    // Sky at the top is bluer than red; the road near the camera is lit grey.
    glm::vec3 sky = zvtest::MeanColor(img, 0, 0, 540, 30);
    // Channels run from 0 to 255, and the strip measured is the top 30 rows.
    EXPECT_GT(sky.z, sky.x + 20);
}

TEST_F(SceneRenderTest, FrameIsIdenticalRunToRun) {
    Engine e;
    BuildTestScene(e, true);
    PixelImage a = Draw(e), b = Draw(e);
    // Byte for byte, with no tolerance, so any dependence on time or on state left by the first
    // frame would show.
    EXPECT_EQ(a.rgba, b.rgba);
}

TEST_F(SceneRenderTest, DrawCallsFollowMeshMaterialPairsNotObjects) {
    Engine e;
    BuildTestScene(e, false);
    Draw(e);
    int fewCalls = stats.drawCalls;
    int drawnBefore = stats.meshesDrawn;
    // Fifty more blocks of an existing shape and colour cost no more draw calls.
    for (int i = 0; i < 50; ++i)
        Part(e, MeshShape::Box, Mat({0.95f, 0.30f, 0.25f}), {float(i % 3 - 1) * 5.0f, 1, 20.0f + i},
             {1, 1, 1});
    Draw(e);
    // Each new block has its own Material with values equal to the first entry of the scene's
    // colours, so sharing a draw call has to go by value, not by identity.
    EXPECT_EQ(stats.drawCalls, fewCalls);
    // The margin of 40 out of 50 leaves room for a few of the new blocks to fall outside the view.
    EXPECT_GT(stats.meshesDrawn, drawnBefore + 40);
}

TEST_F(SceneRenderTest, ObjectsBehindTheCameraAreSkipped) {
    Engine e;
    BuildTestScene(e, false);
    Draw(e);
    int culled = stats.meshesCulled;
    for (int i = 0; i < 20; ++i)
        Part(e, MeshShape::Sphere, Mat({1, 1, 1}), {0, 2, -40.0f - i * 3}, {1, 1, 1});
    Draw(e);
    // The spheres stand from z = -40 back to -97, all behind the camera, and nothing else changed,
    // so the count rises by exactly 20.
    EXPECT_EQ(stats.meshesCulled, culled + 20);
}

TEST_F(SceneRenderTest, BendAndFogChangeTheFarView) {
    Engine flat, bent;
    BuildTestScene(flat, false);
    BuildTestScene(bent, true);
    PixelImage a = Draw(flat);
    PixelImage b = Draw(bent);
    // Near the bottom (close to the camera) the two agree; far up the road they differ.
    zvtest::ImageDiff near = zvtest::CompareImages(
        PixelImage{540, 100, std::vector<uint8_t>(a.rgba.end() - 540 * 100 * 4, a.rgba.end())},
        PixelImage{540, 100, std::vector<uint8_t>(b.rgba.end() - 540 * 100 * 4, b.rgba.end())});
    // Rows are stored from the top at 4 bytes a pixel, so the last 540 * 100 * 4 bytes are the
    // bottom 100 rows.
    EXPECT_LT(near.meanAbs, 2.0);
    // Over 2% of the pixels must have a channel off by more than 40, the default threshold.
    EXPECT_GT(zvtest::CompareImages(a, b).badFraction, 0.02);
    // Thick fog turns the whole road into the fog colour.
    flat.System<RenderSettings>().fogStart = 0.0f;
    flat.System<RenderSettings>().fogEnd = 1.0f;
    // Magenta is used for nothing in the scene, so high red with almost no green can only be fog.
    // The camera is 9 units above the road, well past a fog end of 1.
    flat.System<RenderSettings>().fogColor = {1.0f, 0.0f, 1.0f};
    PixelImage fogged = Draw(flat);
    glm::vec3 mid = zvtest::MeanColor(fogged, 200, 600, 140, 100);
    EXPECT_GT(mid.x, 240);
    EXPECT_LT(mid.y, 20);
}

TEST_F(SceneRenderTest, ParticleSystemsAreDrawnAsSoftSprites) {
    Engine e;
    Camera* cam = BuildTestScene(e, false);
    cam->clear = CameraClear::SolidColor;
    // On black, any red in the sampled rectangle has to come from the sparks.
    cam->clearColor = {0, 0, 0, 1};
    cam->cullingMask = 1u << 3;  // only the sparks' layer
    GameObject* fx = e.CreateObject("Sparks");
    fx->layer = 3;
    fx->transform.SetLocalPosition({0, 3, 0});
    ParticleSystem* ps = fx->AddComponent<ParticleSystem>();
    ps->blend = ParticleBlend::Additive;
    ps->shape = ParticleShape::Sphere;
    ps->radius = 1.5f;
    ps->startSpeed = {0, 0};
    ps->startColorMin = ps->startColorMax = {1.0f, 0.6f, 0.1f, 1.0f};
    ps->emissionRate = 0;
    // Drawn before anything is emitted, as the empty baseline.
    PixelImage none = Draw(e);
    ps->Emit(40);
    PixelImage some = Draw(e);
    EXPECT_EQ(ps->ParticleCount(), 40);
    glm::vec3 dark = zvtest::MeanColor(none, 170, 300, 200, 200);
    glm::vec3 lit = zvtest::MeanColor(some, 170, 300, 200, 200);
    EXPECT_LT(dark.x, 1.0f);
    EXPECT_GT(lit.x, dark.x + 3.0f);
    // The start colour has ten times as much red as blue. Additive overlap can clip red at 255 and
    // narrow that, so only a factor of three is asked.
    EXPECT_GT(lit.x, lit.z * 3.0f);  // orange, not white
    int brightest = 0;
    for (int y = 300; y < 500; ++y)
        for (int x = 170; x < 370; ++x) brightest = std::max<int>(brightest, some.At(x, y)[0]);
    // The mean can be low when the sprites cover little of the rectangle, so the peak is checked
    // as well.
    EXPECT_GT(brightest, 150);
}

TEST_F(SceneRenderTest, RenderLayersAndMeshSwap) {
    Engine e;
    Camera* cam = BuildTestScene(e, false);
    GameObject* probe = Part(e, MeshShape::Box, Mat({0, 1, 0}), {0, 4, 0}, {2, 2, 2});
    // Unlit, so the box shows its plain green whatever the sun does.
    probe->GetComponent<MeshRenderer>()->material.unlit = true;
    probe->layer = 5;
    PixelImage with = Draw(e);
    cam->cullingMask = kAllLayers & ~(1u << 5);
    PixelImage without = Draw(e);
    // The frame has 518400 pixels, so this asks for more than 518 clearly changed ones.
    EXPECT_GT(zvtest::CompareImages(with, without).badFraction, 0.001);
    cam->cullingMask = kAllLayers;
    probe->GetComponent<MeshRenderer>()->shape = MeshShape::Sphere;
    PixelImage swapped = Draw(e);
    // The swap is made on a live component and must show in the next draw. A sphere in place of
    // the box changes mostly its corners, hence half the earlier threshold.
    EXPECT_GT(zvtest::CompareImages(with, swapped).badFraction, 0.0005);
}

}  // namespace
