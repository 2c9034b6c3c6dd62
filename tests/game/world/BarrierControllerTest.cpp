// Obstacles: arming, motion, hiding behind the hero, horn and lights.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "world/BarrierController.h"
#include "world/ItemInformation.h"

namespace {

// Checks obstacles by building a small scene with a hero, one pooled speaker and one
// BarrierController, then calling CallStart and running fixed 0.02 s engine steps. The scene leans
// on the global Modules, which the constructor resets and fills, so a test has to change Modules
// after building the fixture and before CallStart. CallStart decides whether the obstacle shows;
// the steps after it move it, hide it behind the hero, and sound the horn and switch on the
// lights. The tests then read position, active state and the speaker's clip.
struct Obstacle {
    zv::Engine engine;
    zv::GameObject* o = nullptr;
    BarrierController* bc = nullptr;
    zv::GameObject* hero = nullptr;
    zv::AudioSource* speaker = nullptr;
    // True once the horn went to the sound pool; clears the mark.
    bool HornPlayed() {
        const bool played = speaker->clip != nullptr;
        speaker->clip = nullptr;
        return played;
    }
    explicit Obstacle(float z, float length = 1.0f) {
        Modules = {};
        Modules.gameGuide = "NO";
        Modules.statusGame = StatusGame::play;
        hero = engine.CreateObject("Hero");
        Modules.mainCharacter = hero;
        speaker = engine.CreateObject("Speaker")->AddComponent<zv::AudioSource>();
        speaker->playOnAwake = false;
        Modules.audioSource = {speaker};
        o = engine.CreateObject("Obstacle");
        o->transform.SetPosition({0, 0, z});
        bc = o->AddComponent<BarrierController>();
        bc->lengthBarrier = length;
    }
    // The destructor body runs before the engine member is destroyed, so Modules lets go of the
    // hero and the speaker while those objects still exist.
    ~Obstacle() { Modules = {}; }
    void Fixed(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Step(0.02f);
    }
};

}  // namespace

TEST(BarrierController, ArmingTable) {
    struct Case {
        const char* name;
        const char* guide;
        StatusGame status;
        bool useBonus;
        float z;  // centre
        // Distances are measured at the near end, which is the centre minus half this length: with
        // length 1, a centre of 29.5 gives 29 (hidden in the menu) and 31.5 gives 31 (shown).
        float length;
        bool flying;
        int percentShow;
        bool shows;
    } cases[] = {
        {"tutorial hides", "YES", StatusGame::play, false, 80, 1, false, 100, false},
        {"play shows near", "NO", StatusGame::play, false, 5, 1, false, 100, true},
        {"menu near end 29 hidden", "NO", StatusGame::menu, false, 29.5f, 1, false, 100, false},
        {"menu near end 31 shows", "NO", StatusGame::menu, false, 31.5f, 1, false, 100, true},
        {"start applies distance", "NO", StatusGame::start, false, 20, 1, false, 100, false},
        {"fly scene applies distance", "NO", StatusGame::flyScene, false, 40, 1, false, 100, true},
        {"bonus effect with bonus shows", "NO", StatusGame::bonusEffect, true, 5, 1, false, 100, true},
        {"bonus effect without bonus: distance", "NO", StatusGame::bonusEffect, false, 5, 1, false, 100,
         false},
        {"over hides", "NO", StatusGame::over, false, 80, 1, false, 100, false},
        {"pause hides", "NO", StatusGame::pause, false, 80, 1, false, 100, false},
        {"stop hides", "NO", StatusGame::stop, false, 80, 1, false, 100, false},
        {"flying hides length 3", "NO", StatusGame::play, false, 80, 3.0f, true, 100, false},
        {"flying keeps length 3.5", "NO", StatusGame::play, false, 80, 3.5f, true, 100, true},
        {"percent 0 never shows", "NO", StatusGame::play, false, 80, 1, false, 0, false},
    };
    for (const auto& c : cases) {
        // Each row gets a new scene, and its Modules values must be set after this line because
        // the constructor overwrites them.
        Obstacle ob(c.z, c.length);
        Modules.gameGuide = c.guide;
        Modules.statusGame = c.status;
        Modules.useBonus = c.useBonus;
        Modules.useRocket = c.flying;
        ob.bc->percentShow = c.percentShow;
        ob.bc->CallStart();
        EXPECT_EQ(ob.o->activeSelf(), c.shows) << c.name;
        EXPECT_EQ(ob.bc->startNow, c.shows) << c.name;
    }
}

TEST(BarrierController, ReplacedByItsAlternativeWhichMayChain) {
    Obstacle ob(60);
    // A chance of 0 makes the obstacle refuse to show, which is what hands over to objectOther;
    // the same value on the alternative forces a second hand-over.
    ob.bc->percentShow = 0;
    auto* alt = ob.engine.CreateObject("Alt");
    alt->transform.SetPosition({0, 0, 60});
    auto* altBc = alt->AddComponent<BarrierController>();
    altBc->percentShow = 0;
    auto* coins = ob.engine.CreateObject("Coins");
    for (int i = 0; i < 3; ++i) {
        auto* c = ob.engine.CreateObject("Coin", coins);
        c->AddComponent<ItemInformation>();
        c->SetActive(false);
    }
    // The group, its coins and the alternative all start inactive, so any that are active at the
    // end were switched on by the chain that the single CallStart began.
    coins->SetActive(false);
    alt->SetActive(false);
    altBc->objectOther = coins;
    ob.bc->objectOther = alt;
    ob.bc->CallStart();
    EXPECT_FALSE(ob.o->activeSelf());
    EXPECT_FALSE(alt->activeSelf()) << "the alternative gave way to its own alternative";
    EXPECT_TRUE(coins->activeSelf());
    for (size_t i = 0; i < coins->ChildCount(); ++i) {
        EXPECT_TRUE(coins->Child(i)->activeSelf());
        EXPECT_TRUE(coins->Child(i)->GetComponent<ItemInformation>()->startNow);
    }
}

TEST(BarrierController, MovesOnlyWithinRangeAndHidesFarBehind) {
    Obstacle ob(101.0f, 1.0f);
    ob.bc->speedMove = -0.5f;
    Modules.speedGame = 1.0f;
    ob.bc->CallStart();
    ob.Fixed();
    EXPECT_FLOAT_EQ(ob.o->transform.Position().z, 101.0f) << "near end 100.5 is out of range";
    // Near end is now exactly 100, which is in range, so one step moves the obstacle by speedMove
    // times speedGame, -0.5, to 100.
    ob.o->transform.SetPosition({0, 0, 100.5f});
    ob.Fixed();
    EXPECT_FLOAT_EQ(ob.o->transform.Position().z, 100.0f);
    ob.Fixed(2);
    EXPECT_FLOAT_EQ(ob.o->transform.Position().z, 99.0f);

    // This second fixture resets Modules and points it at its own hero, so the first obstacle must
    // not be stepped from here on.
    Obstacle four(-11.9f, 4.0f);  // near end -13.9
    four.bc->CallStart();
    four.Fixed();
    EXPECT_TRUE(four.o->activeSelf());
    four.o->transform.SetPosition({0, 0, -12.0f});  // near end -14
    four.Fixed();
    EXPECT_FALSE(four.o->activeSelf());
}

TEST(BarrierController, HornOncePerUseInLaneAndLevel) {
    struct Case {
        const char* name;
        glm::vec3 hero;
        bool horn;
    } cases[] = {{"same lane", {0, 0, 0}, true},
                 {"next lane", {5, 0, 0}, false},
                 {"above", {0, 7, 0}, false},
                 {"near", {4.9f, 6.9f, 0}, true}};
    // The hero offsets bracket the limits: 5 sideways or 7 up is silent, while 4.9 and 6.9
    // together still sound the horn.
    for (const auto& c : cases) {
        Obstacle ob(71.0f, 1.0f);
        ob.hero->transform.SetPosition(c.hero);
        // An empty clip is enough, as HornPlayed only looks at whether the speaker holds one.
        ob.bc->audioHorn = std::make_shared<zv::AudioClip>();
        auto* lights = ob.engine.CreateObject("Lights", ob.o);
        ob.bc->listLights = lights;
        ob.bc->speedMove = -1.0f;
        Modules.speedGame = 1.0f;
        ob.bc->CallStart();
        EXPECT_FALSE(lights->activeSelf());
        // Five steps at -1 bring the near end from 70.5 to 65.5, and the horn has to sound
        // somewhere on that stretch.
        ob.Fixed(5);
        EXPECT_EQ(ob.HornPlayed(), c.horn) << c.name;
        EXPECT_EQ(lights->activeSelf(), c.horn) << c.name;
        // HornPlayed has cleared the clip, so finding one after these steps would mean a second
        // horn in the same use.
        ob.Fixed(5);
        EXPECT_FALSE(ob.HornPlayed()) << c.name << ": at most once";
    }
}

TEST(BarrierController, ResetStopsMotionHidingAndHorn) {
    Obstacle ob(50.0f, 1.0f);
    ob.bc->speedMove = -0.5f;
    ob.bc->audioHorn = std::make_shared<zv::AudioClip>();
    ob.bc->CallStart();
    ob.bc->ResetBarrier();
    // This is far past the near end of -14 at which an armed obstacle hides, so staying active and
    // unmoved shows that ResetBarrier disarmed it.
    ob.o->transform.SetPosition({0, 0, -50});
    ob.Fixed(3);
    EXPECT_FLOAT_EQ(ob.o->transform.Position().z, -50.0f);
    EXPECT_TRUE(ob.o->activeSelf());
    EXPECT_FALSE(ob.HornPlayed());
}
