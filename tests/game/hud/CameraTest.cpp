// The camera: follow start, tunnel adjustment, placed shots, the world bend switch, and the framing of a
// flying hero.
#include <cmath>

#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "camera/CurvedController.h"
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/RenderSettings.h"

namespace {

struct Camera : ::testing::Test {
    zv::Engine engine;
    zv::GameObject* hero = nullptr;
    CameraController* cam = nullptr;
    void SetUp() override {
        Modules = {};
        Modules.engine = &engine;
        hero = engine.CreateObject("Hero");
        Modules.mainCharacter = hero;
        cam = engine.CreateObject("Main Camera")->AddComponent<CameraController>();
        cam->originPoint = {0.0f, 7.0f, -11.0f};
        cam->originAngle = {14.0f, 0.0f, 0.0f};
        cam->CallStart();
    }
    void TearDown() override { Modules = {}; }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
    glm::vec3 Pos() const { return cam->transform().Position(); }
};

TEST_F(Camera, FollowsTheHeroOnceTheRunBegins) {
    Step(20);
    EXPECT_FALSE(cam->mesStartFollow);
    EXPECT_EQ(Pos(), glm::vec3(0.0f, 7.0f, -11.0f));
    Modules.statusGame = StatusGame::play;
    Step(6);
    ASSERT_TRUE(cam->mesStartFollow);
    EXPECT_EQ(cam->deltaPoint, cam->originPoint);
    hero->transform.SetPosition({5.0f, 0.0f, 0.0f});
    Step(5);
    EXPECT_GT(Pos().x, 0.5f);
    EXPECT_LT(Pos().x, 5.0f);  // smoothed
    Step(100);
    EXPECT_NEAR(Pos().x, 5.0f, 0.01f);
}

TEST_F(Camera, RisesLessThanTheHeroInsideATunnel) {
    cam->deltaPoint = {0.0f, 7.0f, -11.0f};
    struct Case {
        float heroY;
        bool tunnel, flying;
        float offsetY;
    } cases[] = {{4.0f, true, false, 5.0f},                   // 4 above the reference -1: 2 lower
                 {4.0f, false, false, 7.0f},                  // outside tunnels nothing changes
                 {4.0f, true, true, 7.0f},                    // nor in a flight
                 {14.5f, true, false, 7.0f},                  // beyond heightMaxAllow above the reference
                 {-10.0f, true, false, 7.0f - 10.7f / 2.5f},  // below heightBasic: the lower reference
                 {-5.0f, true, false, 7.0f}};                 // ... and its own limit
    for (const Case& c : cases) {
        Modules.allowUseHoverbike = !c.tunnel;
        Modules.useRocket = c.flying;
        EXPECT_NEAR(cam->FollowOffset(c.heroY).y, c.offsetY, 1e-4f) << c.heroY;
    }
}

TEST_F(Camera, PlacedShotHoldsStillThenFollowsWithItsNewTime) {
    Modules.statusGame = StatusGame::play;
    Step(6);
    ASSERT_TRUE(cam->mesStartFollow);
    cam->SetPointAngle({0.0f, 19.5f, -5.5f}, {25.0f, 0.0f, 0.0f}, 1.5f, 1.0f);
    Step(74);
    EXPECT_EQ(Pos(), glm::vec3(0.0f, 19.5f, -5.5f));
    Step(2);
    EXPECT_NE(Pos(), glm::vec3(0.0f, 19.5f, -5.5f));
    EXPECT_FLOAT_EQ(cam->timeFollow, 1.0f);
    const float y = Pos().y;
    Step(10);
    EXPECT_GT(Pos().y, 7.0f);  // still far above: a slow one-second smoothing
    EXPECT_LT(Pos().y, y);
}

TEST_F(Camera, EachFollowStepSmoothsWithTheTimeAndFrameItHasNow) {
    Modules.statusGame = StatusGame::play;
    Step(6);
    ASSERT_TRUE(cam->mesStartFollow);
    hero->transform.SetPosition({4.0f, 0.0f, 0.0f});
    struct Case {
        float timeFollow, dt;
    } cases[] = {{0.12f, 0.02f}, {0.12f, 0.02f}, {0.5f, 0.02f},
                 {0.5f, 0.05f},  {0.05f, 0.05f}, {0.05f, 0.01f}};
    for (const Case& c : cases) {
        cam->timeFollow = c.timeFollow;
        float velocity = cam->velocityPoint.x;
        const float want = CameraController::SmoothDamp(Pos().x, 4.0f, velocity, c.timeFollow, c.dt);
        engine.Step(c.dt);
        EXPECT_EQ(Pos().x, want) << c.timeFollow << " " << c.dt;
        EXPECT_EQ(cam->velocityPoint.x, velocity) << c.timeFollow << " " << c.dt;
    }
}

TEST_F(Camera, AtRestItStillTakesBackATurnFromElsewhere) {
    // A hero too tall to fit keeps the pitch at his middle whatever the camera's own pitch, so the follow
    // asks for the very same angles again after someone else has turned the camera.
    cam->gameObject().AddComponent<zv::Camera>();
    engine.input.SetScreenSize(540, 960);
    cam->frameHeight = 60.0f;
    Modules.statusGame = StatusGame::play;
    Step(6);
    ASSERT_TRUE(cam->mesStartFollow);
    Step(300);
    const glm::quat rest = cam->transform().Rotation();
    const glm::vec3 at = Pos();
    Step(1);
    ASSERT_EQ(cam->transform().Rotation(), rest);  // settled to the bit
    ASSERT_EQ(Pos(), at);
    for (float turn : {20.0f, -35.0f}) {
        glm::vec3 angles = cam->transform().EulerAngles();
        angles.x += turn;
        cam->transform().SetEulerAngles(angles);
        Step(1);
        const glm::quat q = cam->transform().Rotation();
        EXPECT_NEAR(std::fabs(glm::dot(q, rest)), 1.0f, 1e-6f) << turn;
    }
}

TEST_F(Camera, WorldBendsOnlyWithTheBentViewOn) {
    for (int curved : {0, 1}) {
        zv::Engine e;
        Modules = {};
        Modules.curvedWorld = curved;
        Modules.statusGame = StatusGame::play;
        auto* bend = e.CreateObject("CurvedWorld")->AddComponent<CurvedController>();
        for (int i = 0; i < 400; ++i) e.Step(0.02f);
        const zv::WorldBend b = e.System<zv::RenderSettings>().bend;
        if (curved == 0) {
            EXPECT_TRUE(b.IsOff());
            EXPECT_FALSE(bend->gameObject().activeSelf());
        } else {
            EXPECT_FALSE(b.IsOff());
            EXPECT_GE(b.xBend, bend->minXBend);
            EXPECT_LE(b.xBend, bend->maxXBend);
            EXPECT_GE(b.yBias, bend->minYBias);
            EXPECT_LE(b.yBias, bend->maxYBias);
        }
    }
}

TEST_F(Camera, FlyingTheHeroKeepsHisMiddleInTheLowerThird) {
    // Where a picture point lies, -1 at the bottom edge to 1 at the top, for a pitch and a vertical view.
    auto ndcY = [](const glm::vec3& eye, const glm::vec3& p, float pitch, float fov) {
        const float down = glm::degrees(std::atan2(eye.y - p.y, p.z - eye.z));
        return -std::tan(glm::radians(down - pitch)) / std::tan(glm::radians(fov) * 0.5f);
    };
    const float fov = 62.0f;
    struct Case {
        float rise;  // hero above the camera's usual place (a camera lagging behind a climb)
    } cases[] = {{0.0f}, {4.0f}, {7.0f}};
    for (const Case& c : cases) {
        const glm::vec3 eye{0.0f, 6.8f, -9.0f}, feet{0.0f, c.rise, 0.0f};
        const glm::vec3 mid = feet + glm::vec3(0.0f, 0.5f * cam->frameHeight, 0.0f);
        const float running = cam->FramePitch(eye, feet, 13.0f, fov, false);
        const float flying = cam->FramePitch(eye, feet, 13.0f, fov, true);
        EXPECT_LE(ndcY(eye, mid, flying, fov), -1.0f / 3.0f + 1e-3f) << c.rise;
        EXPECT_GE(ndcY(eye, feet, flying, fov), -1.0f + cam->frameMargin - 1e-3f) << c.rise;  // feet still in
        EXPECT_LE(flying, running + 1e-4f) << c.rise;  // only ever looks further up
    }
}

TEST_F(Camera, FramingFollowsEveryChangeOfViewAndMarginAndTheHeroTurning) {
    // The framing a camera gives after other views and margins is the one a fresh camera gives.
    const glm::vec3 eye{0.0f, 6.8f, -9.0f}, feet{0.0f, 2.0f, 0.0f};
    struct Case {
        float fov, margin;
        bool flying;
    } cases[] = {{62.0f, 0.12f, false}, {62.0f, 0.3f, false},  {75.0f, 0.3f, true},
                 {75.0f, 0.12f, true},  {-0.0f, 0.12f, false}, {62.0f, 0.12f, true}};
    for (const Case& c : cases) {
        cam->frameMargin = c.margin;
        const float got = cam->FramePitch(eye, feet, 13.0f, c.fov, c.flying);
        auto* once = engine.CreateObject("Once")->AddComponent<CameraController>();
        once->frameMargin = c.margin;
        EXPECT_EQ(got, once->FramePitch(eye, feet, 13.0f, c.fov, c.flying)) << c.fov << " " << c.margin;
    }
    // One camera asked in turn about other distances, heights, hero sizes and flights answers as a fresh
    // one does each time.
    cam->frameMargin = 0.12f;
    struct Ask {
        glm::vec3 eye, feet;
        float height;
        bool flying;
    } asks[] = {{eye, feet, 2.8f, false},
                {eye, feet, 2.8f, false},
                {eye, {0.0f, 3.5f, 0.0f}, 2.8f, false},
                {eye, {0.0f, 3.5f, 0.0f}, 2.8f, true},
                {eye, {0.0f, 3.5f, 4.0f}, 2.8f, true},
                {eye, {0.0f, 3.5f, 4.0f}, 4.5f, true},
                {{1.0f, 6.8f, -9.0f}, {0.0f, 3.5f, 4.0f}, 4.5f, true},
                {{1.0f, 6.8f, -9.0f}, {0.0f, 3.5f, 4.0f}, 4.5f, false}};
    for (const Ask& a : asks) {
        cam->frameHeight = a.height;
        const float got = cam->FramePitch(a.eye, a.feet, 13.0f, 62.0f, a.flying);
        auto* once = engine.CreateObject("Once")->AddComponent<CameraController>();
        once->frameHeight = a.height;
        EXPECT_EQ(got, once->FramePitch(a.eye, a.feet, 13.0f, 62.0f, a.flying))
            << a.feet.y << " " << a.feet.z << " " << a.height << " " << a.flying;
    }
    cam->frameHeight = 2.8f;
    // Following, the camera turns as the hero turns, and back.
    Modules.statusGame = StatusGame::play;
    Step(6);
    ASSERT_TRUE(cam->mesStartFollow);
    for (float yaw : {30.0f, 0.0f, -20.0f}) {
        hero->transform.SetEulerAngles({0.0f, yaw, 0.0f});
        Step(150);
        const float y = cam->transform().EulerAngles().y;
        EXPECT_NEAR(std::remainder(y - yaw, 360.0f), 0.0f, 0.05f) << yaw;
    }
}

}  // namespace
