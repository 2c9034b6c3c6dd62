// The hero on a flat test track with boxes, a ramp and a bar, driven by injected swipes: it runs up the
// ramp, jumps onto a roof, rolls under a bar, stumbles on a side hit and crashes into a front face.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/Modules.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RampCollider.h"
#include "hero/HeroController.h"
#include "hero/HeroFactory.h"
#include "hero/HeroInput.h"
#include "hero/HeroLayers.h"
#include "world/BarrierInformation.h"

namespace {

// Moves the track towards the hero while the run is in play, slowed by the side-hit factor.
struct TrackMover : zv::ComponentT<TrackMover> {
    float speed = 20.0f;  // units per second
    void FixedUpdate() override {
        // In any other state, such as after the crash, the track stays where it is.
        if (Modules.statusGame != StatusGame::play) return;
        glm::vec3 p = transform().Position();
        // At 20 units per second a 0.02 s step moves the track 0.4 units. A factor of 0 holds it
        // still, as during the bounce after a side hit.
        p.z -= speed * Modules.speedAddMoreUse * engine().time.deltaTime;
        transform().SetPosition(p);
    }
};

// The hero keeps its place along z while the Track object carries the ramp and boxes towards it,
// so the script waits on the z of a box instead of on a time. SetUp builds the whole course once,
// and the test then advances through Frame, which records state changes as it goes.
struct ScriptedRun : ::testing::Test {
    zv::Engine engine;
    zv::GameObject* track = nullptr;
    HeroController* hero = nullptr;
    HeroInput* input = nullptr;
    std::vector<std::string> log;
    // The state text Note logged last, kept so that an unchanged state adds no line.
    std::string last;
    // Engine time of the save-me offer, with a negative value meaning that none has come yet.
    float saveMeAt = -1.0f;

    // Makes a child of the track, so the box moves along with it. The obstacle flag picks the
    // layer and adds the obstacle record, and kind is used only in that case.
    zv::GameObject* Box(const char* name, glm::vec3 center, glm::vec3 size, bool obstacle,
                        TypeFalling kind = TypeFalling::back) {
        zv::GameObject* o = engine.CreateObject(name, track);
        o->layer = engine.layers.NameToLayer(obstacle ? HeroLayers::kBarrier : HeroLayers::kGround);
        // Relative to the track, which starts at the origin, so z is the distance still to travel:
        // 260 units take 13 s at full speed.
        o->transform.SetLocalPosition(center);
        o->transform.SetLocalScale(size);
        o->AddComponent<zv::BoxCollider>();
        if (obstacle) o->AddComponent<BarrierInformation>()->typeFalling = kind;
        return o;
    }

    void SetUp() override {
        Modules = {};
        Modules.gameGuide = "NO";
        engine.SetPrefsPath("");
        engine.input.SetScreenSize(540, 960);
        HeroFactory::SetupWorld(engine);
        zv::GameObject* ground = engine.CreateObject("Ground");
        ground->layer = engine.layers.NameToLayer(HeroLayers::kGround);
        // The ground is not part of the track and stays put, with its top at y = 0 and reaching
        // from z = -100 to 500.
        ground->transform.SetPosition({0, -0.5f, 200});
        ground->transform.SetLocalScale({30, 1, 600});
        ground->AddComponent<zv::BoxCollider>();

        track = engine.CreateObject("Track");
        // Kinematic, so forces don't move the track and TrackMover alone sets its position.
        track->AddComponent<zv::Rigidbody>()->SetKinematic(true);
        track->AddComponent<TrackMover>();
        // Ramp up onto roof A, then roof B to jump onto, a bar to roll under, a wall in the left lane and
        // a box in the middle lane.
        zv::GameObject* ramp = engine.CreateObject("Ramp", track);
        ramp->layer = engine.layers.NameToLayer(HeroLayers::kGround);
        // The ramp covers z 20 to 35 and is 3 high, so it ends where roof A begins, level with
        // that roof's top.
        ramp->transform.SetLocalPosition({0, 1.5f, 27.5f});
        ramp->transform.SetLocalScale({3, 3, 15});
        ramp->AddComponent<zv::RampCollider>();
        Box("RoofA", {0, 1.5f, 47.5f}, {3, 3, 25}, true);
        Box("RoofB", {0, 1.5f, 87.5f}, {3, 3, 25}, true);
        // The bar spans y 1.7 to 2.7, which leaves a gap of 1.7 above the ground to roll through.
        Box("Bar", {0, 2.2f, 140}, {4, 1, 1}, true, TypeFalling::front);
        // The wall spans x -6.5 to -3.5, so it is met only by a hero who leaves the middle lane.
        Box("SideWall", {-5, 1.5f, 185}, {3, 3, 30}, true);
        Box("FrontBox", {0, 1.5f, 260}, {3, 3, 3}, true, TypeFalling::front);

        auto clips = HeroFactory::LoadClips(ZV_CONTENT_DIR);
        zv::GameObject* h = HeroFactory::Build(engine, ZV_CONTENT_DIR, "001", *clips);
        ASSERT_NE(h, nullptr);
        hero = h->GetComponent<HeroController>();
        hero->links.OpenSaveMe = [this] { saveMeAt = static_cast<float>(engine.time.time); };
        Modules.mainCharacter = h;
        input = engine.CreateObject("InputArea")->AddComponent<HeroInput>();
        Modules.statusGame = StatusGame::play;
        Modules.distanceEnemy = 2;
        engine.Step(0.02f);
        hero->ReStart();
    }

    void TearDown() override { Modules = {}; }

    // World z of the centre of a box, not of its near face. The name must exist, as the result of
    // Find is used directly.
    float Z(const char* name) const { return engine.Find(name)->transform.Position().z; }

    // The names are indexed by the enum value, so their order must follow the enum. The same goes
    // for GameName below.
    static const char* StatusName(StatusHero s) {
        static const char* const n[] = {"idle",  "run",  "jump",  "down",  "left",
                                        "right", "fall", "fallA", "fallB", "fallC"};
        return n[static_cast<int>(s)];
    }
    static const char* GameName(StatusGame g) {
        static const char* const n[] = {"menu",     "start", "play",        "pause",
                                        "flyScene", "over",  "bonusEffect", "stop"};
        return n[static_cast<int>(g)];
    }
    void Event(const char* what) {
        char line[200];
        std::snprintf(line, sizeof line, "t=%.2f y=%.2f x=%.2f -- %s", engine.time.time,
                      hero->transform().Position().y, hero->transform().Position().x, what);
        log.push_back(line);
    }

    // Logs a line only when the state text changes. Position, time and game state are printed but
    // not compared, since a moving value would add a line on every frame.
    void Note() {
        const glm::vec3 p = hero->transform().Position();
        char buf[200];
        std::snprintf(buf, sizeof buf, "statusHero=%s ani=%s side=%s down=%d lane=%d",
                      StatusName(hero->statusHero), HeroAnimRules::KindName(hero->mesAniRunNow),
                      HeroContactRules::SideName(hero->typeCollider), hero->isDown ? 1 : 0,
                      hero->numberLaneOld);
        if (buf != last) {
            last = buf;
            char line[300];
            std::snprintf(line, sizeof line, "t=%.2f y=%.2f x=%.2f %s game=%s", engine.time.time, p.y, p.x,
                          buf, GameName(Modules.statusGame));
            log.push_back(line);
        }
    }

    // Steps of the script go through here so that no state change between two frames is missed in
    // the log.
    void Frame() {
        engine.Step(0.02f);
        Note();
    }

    // Checks before stepping, so a condition that already holds uses no frame. The limit of 1000
    // frames is 20 s of game time, after which the result is false unless the last frame met the
    // condition.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // A finger swipe over three frames (window pixels, y grows downwards).
    void Swipe(float dx, float dy) {
        engine.input.InjectPointerDown(0, 270, 480);
        Frame();
        engine.input.InjectPointerMove(0, 270 + dx, 480 + dy);
        Frame();
        engine.input.InjectPointerUp(0, 270 + dx, 480 + dy);
        Frame();
    }
};

TEST_F(ScriptedRun, RampRoofRollStumbleCrash) {
    // Up the ramp onto roof A without a jump.
    ASSERT_TRUE(RunUntil([&] { return Z("RoofA") < 0.0f; }));
    // Roof A is 25 long, so with its centre at the hero the front edge is already 12.5 units
    // behind.
    EXPECT_NEAR(hero->transform().Position().y, 3.0f, 0.1f) << "the ramp lifted the hero onto the roof";
    Event("on roof A, up the ramp");
    EXPECT_EQ(hero->statusHero, StatusHero::run);

    // Jump from roof A onto roof B.
    ASSERT_TRUE(RunUntil([&] { return Z("RoofB") - 12.5f < 6.0f; }));
    // Taking half the length of 25 from the centre gives the near edge of roof B, which is now
    // less than 6 units ahead.
    Event("swipe up");
    Swipe(0, -150);
    EXPECT_EQ(hero->statusHero, StatusHero::jump);
    // checkFalling is also false before the fall begins, so the landing is recognised only once it
    // has been true and turned false again.
    bool sawFalling = false;
    ASSERT_TRUE(RunUntil([&] {
        sawFalling = sawFalling || hero->checkFalling;
        return sawFalling && !hero->checkFalling;
    }));
    EXPECT_EQ(hero->typeCollider, TypeCollider::bottom);
    EXPECT_EQ(hero->statusHero, StatusHero::run) << "landed";
    EXPECT_NEAR(hero->transform().Position().y, 3.0f, 0.1f) << "on roof B";
    Event("landed on roof B");
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runNormal);

    // Off the end of roof B back to the ground (a short drop is no fall).
    ASSERT_TRUE(RunUntil([&] { return hero->transform().Position().y < 0.05f; }));
    EXPECT_EQ(hero->statusHero, StatusHero::run);

    // Roll under the bar.
    ASSERT_TRUE(RunUntil([&] { return Z("Bar") < 3.0f; }));
    Event("swipe down before the bar");
    // The three frames of the swipe bring the bar 1.2 units closer, so the roll starts while the
    // bar is still ahead.
    Swipe(0, 150);
    EXPECT_TRUE(hero->isDown);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::downNormal);
    ASSERT_TRUE(RunUntil([&] { return Z("Bar") < -3.0f; }));
    EXPECT_EQ(Modules.statusGame, StatusGame::play) << "passed under the bar";
    Event("the bar is behind");

    // Side hit on the wall in the left lane: stumble and bounce back.
    ASSERT_TRUE(RunUntil([&] { return Z("SideWall") < 0.0f && !hero->isDown; }));
    // The wall is 30 long and its centre has just reached the hero, so a left move meets its side
    // and not its front face. Waiting for the roll to end keeps the two moves apart.
    Event("swipe left into the wall");
    Swipe(-150, 0);
    ASSERT_TRUE(RunUntil([&] { return hero->mesStartBack || hero->typeCollider == TypeCollider::left; }, 60));
    EXPECT_EQ(hero->typeCollider, TypeCollider::left);
    EXPECT_EQ(Modules.distanceEnemy, 1) << "the chaser came closer";
    // TrackMover multiplies by this factor, so the wall stays alongside until the bounce is over.
    EXPECT_EQ(Modules.speedAddMoreUse, 0.0f) << "the track stands still";
    Event("stumble: chaser 2 -> 1, track stopped, bouncing back");
    ASSERT_TRUE(RunUntil([&] { return hero->doneBackHero; }, 120));
    EXPECT_NEAR(hero->transform().Position().x, 0.0f, 1e-4f) << "back in the middle lane";
    EXPECT_EQ(Modules.speedAddMoreUse, 1.0f) << "slow-down lifted";
    Event("bounce ended in the middle lane, track moving");
    EXPECT_EQ(Modules.statusGame, StatusGame::play);

    // Head-on into the box.
    ASSERT_TRUE(RunUntil([&] { return Modules.statusGame == StatusGame::over; }, 2000));
    EXPECT_EQ(hero->typeCollider, TypeCollider::front);
    EXPECT_EQ(hero->statusHero, StatusHero::fallA);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieFront);
    // Taken on the first frame that sees the game over, and the engine keeps stepping afterwards
    // so that the delay can run out.
    const float crashAt = static_cast<float>(engine.time.time);
    ASSERT_TRUE(RunUntil([&] { return saveMeAt >= 0.0f; }, 100));
    // The tolerance of 0.03 s leaves room for one step of 0.02 s.
    EXPECT_NEAR(saveMeAt - crashAt, 1.0f, 0.03f) << "save-me offered after the front crash's delay";
    Event("save-me offered");

    // Reached only if no ASSERT failed, since a failed one leaves the test at once.
    for (const auto& l : log) std::printf("  %s\n", l.c_str());
}

}  // namespace
