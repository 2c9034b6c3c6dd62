// Particle systems: bursts, rate over time, stopping, pooling, spaces and colour over life.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemsSystem.h"

using namespace zv;

namespace {
// Steps an engine frame by frame and checks what its particle systems hold afterwards: counts,
// playing state, pool capacity, positions, colours and sizes. Tests set a system's fields, call
// Play and then run frames, since emission, ageing and movement advance with the engine's steps.
// Expected counts follow from burst times, rates and lifetimes. The fixture's engine is new for
// each test, and some tests build further engines to keep cases apart or to compare two runs.
struct ParticlesTest : ::testing::Test {
    Engine engine;
    // Turns steady emission off and gives particles ten seconds to live, so that in short tests
    // the count changes only through bursts unless a test sets a rate or shorter lives.
    ParticleSystem* MakeSystem() {
        auto* ps = engine.CreateObject("fx")->AddComponent<ParticleSystem>();
        ps->emissionRate = 0.0f;
        ps->startLifetime = {10.0f, 10.0f};
        return ps;
    }
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
};
}  // namespace

TEST_F(ParticlesTest, BurstsEmitTheirCountOncePerRun) {
    ParticleSystem* ps = MakeSystem();
    ps->duration = 1.0f;
    // A burst holds its time in the run and its lowest and highest count. At 0.1 s a frame, 0.55
    // lies between the fifth and sixth frames, so summed float error cannot shift the frame it
    // fires in.
    ps->bursts = {{0.0f, 12, 12}, {0.55f, 5, 5}};
    ps->Play();
    Run(1);
    EXPECT_EQ(ps->ParticleCount(), 12);  // the burst at the start
    Run(4);
    EXPECT_EQ(ps->ParticleCount(), 12);
    Run(1);
    EXPECT_EQ(ps->ParticleCount(), 17);
    Run(10);  // looping: the next run bursts again
    // Sixteen frames reach 1.6 s, past the second run's bursts at 1.0 and 1.55, so 12 + 5 join the
    // 17 still alive.
    EXPECT_EQ(ps->ParticleCount(), 34);
    // A drawn count stays inside its range, both ends included.
    ParticleSystem* ranged = MakeSystem();
    ranged->loop = false;
    ranged->bursts = {{0.0f, 3, 6}};
    ranged->Play();
    Run(1);
    EXPECT_GE(ranged->ParticleCount(), 3);
    EXPECT_LE(ranged->ParticleCount(), 6);
}

TEST_F(ParticlesTest, RateTimesTimeAndTheDelay) {
    struct Case {
        float rate, seconds, delay;
        int expect;
    } cases[] = {{10, 1.0f, 0, 10}, {25, 2.0f, 0, 50}, {3, 1.0f, 0, 3}, {10, 1.0f, 0.5f, 5}, {0, 3.0f, 0, 0}};
    for (const Case& c : cases) {
        Engine e;
        auto* ps = e.CreateObject("fx")->AddComponent<ParticleSystem>();
        // Lives far longer than the test keep every emitted particle in the count; the row with a
        // delay emits for only 0.5 s of its 1 s, giving 5.
        ps->startLifetime = {100, 100};
        ps->emissionRate = c.rate;
        ps->startDelay = c.delay;
        ps->duration = 100;
        ps->Play();
        // Adding 0.5 makes the cast round to the nearest frame instead of cutting off a product
        // that lands just below a whole number.
        int frames = static_cast<int>(c.seconds * 50 + 0.5f);
        for (int i = 0; i < frames; ++i) e.Step(0.02f);
        EXPECT_NEAR(ps->ParticleCount(), c.expect, 1) << c.rate << " per s for " << c.seconds << " s";
    }
}

TEST_F(ParticlesTest, StopLetsParticlesDieAndARunThatEndsStopsPlaying) {
    ParticleSystem* ps = MakeSystem();
    ps->emissionRate = 20;
    ps->startLifetime = {0.5f, 1.0f};
    ps->Play();
    Run(10);
    int before = ps->ParticleCount();
    EXPECT_GT(before, 0);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());  // particles live on
    Run(3);
    EXPECT_LT(ps->ParticleCount(), before + 1);
    // Thirteen frames after Stop make 1.3 s, longer than the longest life of 1 s.
    Run(10);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    // A run that does not loop stops emitting at its end and stops playing when its last particle dies.
    ps->loop = false;
    ps->duration = 0.5f;
    ps->Play();
    // 0.6 s is past the 0.5 s run, but particles emitted near its end live at least 0.5 s, so the
    // system still counts as playing. Twelve more frames outlast them all.
    Run(6);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    Run(12);
    EXPECT_FALSE(ps->IsPlaying());
    // Stop with clear empties at once; hiding the object does too.
    ps->loop = true;
    ps->Play();
    Run(5);
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Play();
    Run(5);
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->gameObject().SetActive(true);  // plays on awake again
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticlesTest, PoolCapsParticlesAndDoesNotGrow) {
    ParticleSystem* ps = MakeSystem();
    ps->maxParticles = 50;
    ps->emissionRate = 500;
    ps->startLifetime = {0.2f, 0.7f};
    // The burst alone exceeds the limit of 50, so the pool is full after one frame. Later, 500 per
    // second with lives averaging 0.45 s would keep about 225 alive, which holds the pressure on
    // the cap through ten seconds of looping.
    ps->bursts = {{0.0f, 80, 80}};
    ps->duration = 1.0f;
    ps->Play();
    Run(1);
    EXPECT_EQ(ps->ParticleCount(), 50);
    size_t capacity = ps->PoolCapacity();
    for (int i = 0; i < 500; ++i) {
        engine.Step(0.02f);
        ASSERT_LE(ps->ParticleCount(), 50);
        ASSERT_EQ(ps->PoolCapacity(), capacity);
    }
}

TEST_F(ParticlesTest, WorldParticlesStayBehindLocalOnesFollow) {
    ParticleSystem* world = MakeSystem();
    ParticleSystem* local = MakeSystem();
    for (ParticleSystem* ps : {world, local}) {
        // With no speed and a point shape the particle starts at the object's origin, so its z
        // shows whether it followed the object's move to 10.
        ps->startSpeed = {0, 0};
        ps->shape = ParticleShape::Point;
        ps->loop = false;
        ps->bursts = {{0.0f, 1, 1}};
        ps->Play();
    }
    // Changed after Play but before any frame has run, and it must still apply to the burst.
    world->simulationSpace = SimulationSpace::World;
    Run(1);
    world->transform().SetPosition({0, 0, 10});
    local->transform().SetPosition({0, 0, 10});
    Run(1);
    ASSERT_EQ(world->ParticleCount(), 1);
    EXPECT_NEAR(world->ParticleWorldPosition(0).z, 0.0f, 1e-4f);
    EXPECT_NEAR(local->ParticleWorldPosition(0).z, 10.0f, 1e-4f);
}

TEST_F(ParticlesTest, ShapesGravityAndColourOverLife) {
    ParticleSystem* ps = MakeSystem();
    ps->shape = ParticleShape::Cone;
    ps->coneAngle = 30;
    ps->radius = 2;
    ps->startSpeed = {4, 4};
    ps->startLifetime = {2, 2};
    ps->gravityModifier = 1.0f;
    ps->colorOverLifetime = ColorGradient::Between({1, 1, 1, 1}, {1, 0, 0, 0});
    ps->sizeOverLifetime = {1.0f, 0.0f};
    ps->bursts = {{0.0f, 200, 200}};
    ps->loop = false;
    ps->Play();
    // A step of zero length leaves age at zero, so the loop sees starting positions and
    // velocities.
    engine.Step(0.0f);  // emitted, not yet moved
    for (int i = 0; i < ps->ParticleCount(); ++i) {
        const Particle& p = ps->GetParticle(i);
        ASSERT_LE(glm::length(glm::vec2(p.position)), 2.0f + 1e-4f);
        ASSERT_NEAR(p.position.z, 0.0f, 1e-5f);
        // The z of a unit velocity is the cosine of its angle to the cone's axis, local +Z.
        float angle = glm::degrees(std::acos(glm::normalize(p.velocity).z));
        ASSERT_LE(angle, 30.0f + 1e-3f);
    }
    Run(10);  // 1 s: half way through life
    glm::vec4 c = ps->ParticleColor(0);
    EXPECT_NEAR(c.y, 0.5f, 1e-3f);
    EXPECT_NEAR(c.w, 0.5f, 1e-3f);
    EXPECT_NEAR(ps->ParticleSize(0), 0.5f, 1e-3f);
    // A box keeps its particles inside it.
    ParticleSystem* box = MakeSystem();
    box->shape = ParticleShape::Box;
    // These are full edge lengths, so positions reach at most half of each: 1, 2 and 3.
    box->boxSize = {2, 4, 6};
    box->loop = false;
    box->bursts = {{0.0f, 100, 100}};
    box->Play();
    engine.Step(0.0f);
    for (int i = 0; i < box->ParticleCount(); ++i) {
        glm::vec3 q = box->GetParticle(i).position;
        ASSERT_LE(std::abs(q.x), 1.0f);
        ASSERT_LE(std::abs(q.y), 2.0f);
        ASSERT_LE(std::abs(q.z), 3.0f);
    }
    // Gravity pulls at 9.81 per second per second, scaled by the modifier.
    ParticleSystem* drop = MakeSystem();
    drop->shape = ParticleShape::Point;
    drop->startSpeed = {0, 0};
    drop->gravityModifier = 0.5f;
    drop->loop = false;
    drop->bursts = {{0.0f, 1, 1}};
    drop->Play();
    engine.Step(0.0f);
    Run(10);
    // Half of 9.81 over ten frames of 0.1 s gives 4.905 downwards.
    EXPECT_NEAR(drop->GetParticle(0).velocity.y, -4.905f, 1e-3f);
    EXPECT_EQ(engine.System<ParticleSystemsSystem>().Systems().size(), 3u);
}

TEST_F(ParticlesTest, ASceneNothingDrawsLivesAndDrawsAsADrawnOne) {
    // Unplaced particles must die when placed ones do, end their runs at the same frame and take the same
    // random draws (the game's own stream), whatever the shape, space, bursts or pool.
    struct Setup {
        ParticleShape shape;
        float radius;
        SimulationSpace space;
        bool loop;
        int maxParticles;
    } setups[] = {{ParticleShape::Point, 1.0f, SimulationSpace::Local, true, 1000},
                  {ParticleShape::Sphere, 0.5f, SimulationSpace::World, true, 1000},
                  {ParticleShape::Box, 1.0f, SimulationSpace::Local, false, 1000},
                  {ParticleShape::Cone, 1.0f, SimulationSpace::World, true, 12},  // a full pool draws nothing
                  {ParticleShape::Cone, 0.0f, SimulationSpace::Local, false, 1000}};
    // Seeds first and creates the systems in table order, so both engines start from the same
    // random stream and equal indices name matching systems.
    auto build = [&](Engine& e) {
        e.SeedRandom(7);
        std::vector<ParticleSystem*> out;
        for (const Setup& s : setups) {
            auto* ps = e.CreateObject("fx")->AddComponent<ParticleSystem>();
            ps->shape = s.shape;
            ps->radius = s.radius;
            ps->simulationSpace = s.space;
            ps->loop = s.loop;
            ps->maxParticles = s.maxParticles;
            ps->duration = 0.7f;
            ps->emissionRate = 30.0f;
            ps->startLifetime = {0.1f, 0.6f};
            ps->startSpeed = {1.0f, 3.0f};
            ps->gravityModifier = 0.5f;
            // Differing ends make the burst size itself a random draw, so one draw too many or too
            // few soon shows in the counts.
            ps->bursts = {{0.2f, 2, 6}};
            ps->Play();
            out.push_back(ps);
        }
        return out;
    };
    Engine& drawn = engine;
    Engine unseen;
    // Set before the systems are built, so none of them ever runs in a drawn engine.
    unseen.viewless = true;
    std::vector<ParticleSystem*> a = build(drawn), b = build(unseen);
    for (int frame = 0; frame < 90; ++frame) {
        // After 40 frames, 2 s, system 0 is cleared in mid-loop, while system 2, whose run does
        // not loop, has already ended by 1.3 s and gets a Stop when idle.
        if (frame == 40) {  // stopped, left dead a while, then played again
            a[0]->Stop(true), b[0]->Stop(true);
            a[2]->Stop(), b[2]->Stop();
        }
        if (frame == 60) a[0]->Play(), b[0]->Play();
        drawn.Step(0.05f);
        unseen.Step(0.05f);
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i]->ParticleCount(), b[i]->ParticleCount()) << "system " << i << " frame " << frame;
            ASSERT_EQ(a[i]->IsPlaying(), b[i]->IsPlaying()) << "system " << i << " frame " << frame;
        }
    }
    // Equal next values show that both streams stand at the same place, which also catches extra
    // draws that never changed a count.
    EXPECT_EQ(drawn.random.NextU32(), unseen.random.NextU32());
    EXPECT_FALSE(a[4]->IsPlaying());  // the runs that do not loop have ended
}

TEST_F(ParticlesTest, PoolIsFilledWhenTheSystemBecomesActiveNotAtItsFirstPlay) {
    auto* ps = engine.CreateObject("fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->maxParticles = 40;
    ps->emissionRate = 0.0f;
    // The component already woke with its default limit when added to an active object. Switching
    // the object off and on activates it again with the limit of 40, and playOnAwake being false
    // keeps it from starting.
    ps->gameObject().SetActive(false);
    ps->gameObject().SetActive(true);
    EXPECT_FALSE(ps->IsPlaying());
    const size_t capacity = ps->PoolCapacity();
    EXPECT_GE(capacity, 40u);
    engine.Step(0.1f);
    ps->Play();
    ps->Emit(5);
    engine.Step(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    // The same capacity after Play and Emit shows that the first use did not have to enlarge the
    // pool.
    EXPECT_EQ(ps->PoolCapacity(), capacity);
}
