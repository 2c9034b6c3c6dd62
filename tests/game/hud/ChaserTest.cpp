// The chaser: delayed copy of the hero's moves, closing in and dropping back with its cues, the crash
// reaction, and standing still while the game is paused.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "hero/HeroController.h"
#include "hero/HeroLayers.h"
#include "world/EnemyController.h"

namespace {

std::shared_ptr<zv::AnimationClip> Clip(const std::string& name, float length) {
    auto c = std::make_shared<zv::AnimationClip>();
    c->name = name;
    c->length = length;
    return c;
}

struct Chaser : ::testing::Test {
    zv::Engine engine;
    zv::GameObject* heroObject = nullptr;
    HeroController* hero = nullptr;
    EnemyController* chaser = nullptr;
    zv::ClipPlayer* clips = nullptr;
    zv::AudioSource* cue = nullptr;

    void SetUp() override {
        Modules = {};
        Modules.engine = &engine;
        // A hero that only stands where the test puts it.
        heroObject = engine.CreateObject("Hero");
        heroObject->SetActive(false);
        hero = heroObject->AddComponent<HeroController>();
        Modules.mainCharacter = heroObject;
        zv::GameObject* sound = engine.CreateObject("Cue");
        cue = sound->AddComponent<zv::AudioSource>();
        cue->playOnAwake = false;
        Modules.audioSource = {cue};
        Modules.audioPoNear = zv::AudioClip::FromPcm16("near", std::vector<int16_t>(4410, 100));
        Modules.audioPoFar = zv::AudioClip::FromPcm16("far", std::vector<int16_t>(4410, 100));
        zv::GameObject* o = engine.CreateObject("EnemyLeft");
        engine.CreateObject("Mesh", o);
        clips = o->AddComponent<zv::ClipPlayer>();
        clips->playAutomatically = false;
        for (const char* n : {"run", "jump", "fall", "stan", "attack", "idle"})
            clips->AddClip(Clip(n, 0.5f), n);
        chaser = o->AddComponent<EnemyController>();
        chaser->aniEnemy = clips;
        chaser->aniRun = "run", chaser->aniJump = "jump", chaser->aniFall = "fall", chaser->aniStan = "stan";
        chaser->aniAttack = "attack", chaser->aniIdleStart = "idle";
        chaser->pointZNear = -4.0f, chaser->pointZFar = -16.0f;
        Modules.statusGame = StatusGame::play;
        engine.Step(0.02f);
    }
    void TearDown() override { Modules = {}; }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
    glm::vec3 Pos() const { return chaser->transform().Position(); }
};

TEST_F(Chaser, StartsFollowingAtTheTenthStepWithThePositionOfNineStepsBefore) {
    Modules.distanceEnemy = 1;
    chaser->ReStart(false);
    EXPECT_TRUE(clips->IsPlaying("run"));
    std::vector<float> heroX;
    for (int k = 1; k <= 12; ++k) {
        heroObject->transform.SetPosition({0.4f * k, 0.0f, 0.0f});
        heroX.push_back(0.4f * k);
        Step();
        if (k < 10)
            EXPECT_FLOAT_EQ(chaser->pointNewEnemy.x, 0.0f) << k;
        else
            EXPECT_FLOAT_EQ(chaser->pointNewEnemy.x, heroX[static_cast<size_t>(k - 10)]) << k;
    }
    EXPECT_EQ(chaser->stepHero.size(), 9u);  // never more than the delay
    EXPECT_GT(Pos().x, 0.0f);
}

TEST_F(Chaser, CopiesAJumpAndReturnsToRunningWhenTheClipEnds) {
    Modules.distanceEnemy = 1;
    chaser->ReStart(false);
    hero->statusHero = StatusHero::jump;
    Step();
    hero->statusHero = StatusHero::run;
    Step(8);
    EXPECT_FALSE(clips->IsPlaying("jump"));
    Step();
    EXPECT_TRUE(clips->IsPlaying("jump"));  // nine steps later
    Step(30);
    EXPECT_TRUE(clips->IsPlaying("run"));
}

TEST_F(Chaser, CopiesAJumpButNeverRisesOverTheHeroInThePicture) {
    // Camera behind and above: the chaser between them keeps under the hero and under the sight line
    // from the camera to his feet, however the copied jump lags.
    zv::GameObject* cam = engine.CreateObject("Main Camera");
    Modules.distanceEnemy = 1;
    chaser->ReStart(false);
    struct Case {
        float camY;  // camera height above the ground (a lagging camera after a climb is low)
        float peak;  // top of the hero's jump
    } cases[] = {{6.8f, 2.5f}, {6.8f, 6.0f}, {3.0f, 5.0f}};
    for (const Case& c : cases) {
        float highest = -1e9f, overSight = -1e9f;
        for (int k = 0; k <= 60; ++k) {  // up and down in 1.2 s, then standing
            const float t = std::min(1.0f, k / 40.0f);
            const float y = c.peak * 4.0f * t * (1.0f - t);
            heroObject->transform.SetPosition({0.0f, y, 0.0f});
            cam->transform.SetPosition({0.0f, y + c.camY, -9.0f});
            Step();
            const float sight = y + c.camY - c.camY * (Pos().z + 9.0f) / 9.0f;
            highest = std::max(highest, Pos().y - y);
            overSight = std::max(overSight, Pos().y + chaser->heightBody - sight);
        }
        EXPECT_LE(highest, 1e-4f) << "above the hero, camera " << c.camY << " jump " << c.peak;
        EXPECT_LE(overSight, 1e-4f) << "over his feet in the picture, camera " << c.camY;
    }
    // On the ground with the camera where it follows from, the chaser runs on the ground too.
    cam->transform.SetPosition({0.0f, 6.8f, -9.0f});
    Step(20);
    EXPECT_NEAR(Pos().y, 0.0f, 1e-3f);
}

TEST_F(Chaser, BesideTheHeroItRunsUprightButNeverSinksIntoTheGround) {
    if (engine.layers.NameToLayer(HeroLayers::kGround) < 0)
        engine.layers.Define(HeroLayers::kGroundIndex, HeroLayers::kGround);
    zv::GameObject* road = engine.CreateObject("Road");
    road->layer = engine.layers.NameToLayer(HeroLayers::kGround);
    road->transform.SetPosition({0.0f, -0.5f, 0.0f});
    road->transform.SetLocalScale({16.0f, 1.0f, 40.0f});
    road->AddComponent<zv::BoxCollider>();
    zv::GameObject* cam = engine.CreateObject("Main Camera");
    cam->transform.SetPosition({0.0f, 6.8f, -9.0f});
    chaser->pointX = 1.4f;
    chaser->pointZNear = -3.0f;
    Modules.distanceEnemy = 1;
    chaser->ReStart(false);
    // Beside his column in the picture it copies his jump upright, up to his height and no higher.
    float peak = 0.0f;
    for (int k = 0; k <= 50; ++k) {
        const float t = std::min(1.0f, k / 40.0f);
        heroObject->transform.SetPosition({0.0f, 3.0f * 4.0f * t * (1.0f - t), 0.0f});
        Step();
        peak = std::max(peak, Pos().y);
        EXPECT_LE(Pos().y, heroObject->transform.Position().y + 1e-4f) << k;
    }
    EXPECT_GT(peak, 1.5f);
    EXPECT_NEAR(Pos().x, 1.4f, 1e-3f);
    EXPECT_TRUE(chaser->MeshShown());
    // Right behind him, with the camera lagging far below a high hero, keeping under the sight line to
    // his feet would put it under the road: it is out of sight instead, and back once it fits.
    chaser->pointX = 0.0f;
    chaser->ReStart(false);
    heroObject->transform.SetPosition({0.0f, 1.0f, 0.0f});
    cam->transform.SetPosition({0.0f, 1.5f, -9.0f});
    Step(20);
    EXPECT_FALSE(chaser->MeshShown());
    cam->transform.SetPosition({0.0f, 10.8f, -9.0f});
    Step(20);
    EXPECT_TRUE(chaser->MeshShown());
    EXPECT_NEAR(Pos().y, 1.0f, 1e-2f);
}

TEST_F(Chaser, ClosesInWithTheNearCueAndDropsBackOutOfSight) {
    Modules.distanceEnemy = 2;
    chaser->ReStart(false);
    EXPECT_FLOAT_EQ(Pos().z, -16.0f);
    EXPECT_FALSE(chaser->MeshShown());
    Step();  // a restart far behind (a revival) still announces the drop-back
    EXPECT_EQ(cue->clip, Modules.audioPoFar);
    cue->Stop();
    Modules.distanceEnemy = 1;
    Step();
    EXPECT_FALSE(chaser->MeshShown());  // still behind the picture
    EXPECT_EQ(cue->clip, Modules.audioPoNear);
    const float speed = 15.0f * Modules.speedGame;
    EXPECT_NEAR(Pos().z, -16.0f + speed * 0.02f, 1e-3f);
    Step(60);
    EXPECT_FLOAT_EQ(Pos().z, -4.0f);
    EXPECT_TRUE(chaser->MeshShown());
    EXPECT_FALSE(chaser->mesMoveNearFar);
    cue->Stop();
    Modules.distanceEnemy = 2;
    Step();
    EXPECT_EQ(cue->clip, Modules.audioPoFar);
    EXPECT_TRUE(chaser->MeshShown());  // in sight until it falls back behind the picture
    Step(80);
    EXPECT_FLOAT_EQ(Pos().z, -16.0f);
    EXPECT_FALSE(chaser->MeshShown());
    Modules.distanceEnemy = 0;  // caught: no move from the chaser itself
    Step();
    EXPECT_FALSE(chaser->mesMoveNearFar);
}

TEST_F(Chaser, PlaysTheCatchOrStunClipOnce) {
    struct Case {
        StatusHero hero;
        const char* clip;
    } cases[] = {{StatusHero::fallC, "attack"}, {StatusHero::fallA, "stan"}, {StatusHero::fallB, "stan"}};
    for (const Case& c : cases) {
        Modules.statusGame = StatusGame::play;
        Modules.distanceEnemy = 1;
        chaser->ReStart(false);
        Modules.statusGame = StatusGame::over;
        hero->statusHero = c.hero;
        Step();
        EXPECT_TRUE(clips->IsPlaying(c.clip)) << c.clip;
        EXPECT_TRUE(chaser->overGame);
        clips->Stop();
        Step(5);
        EXPECT_FALSE(clips->IsPlaying());  // once, and no return to running after the crash
    }
}

TEST_F(Chaser, StandsStillWhilePausedAndWithoutAHero) {
    Modules.distanceEnemy = 1;
    chaser->ReStart(false);
    Step(3);
    const size_t recorded = chaser->stepHero.size();
    Modules.statusGame = StatusGame::pause;
    heroObject->transform.SetPosition({5.0f, 0.0f, 0.0f});
    Step(20);
    EXPECT_EQ(chaser->stepHero.size(), recorded);
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    Modules.statusGame = StatusGame::play;
    engine.Destroy(heroObject);
    Step(20);
    EXPECT_EQ(chaser->stepHero.size(), recorded);
}

}  // namespace
