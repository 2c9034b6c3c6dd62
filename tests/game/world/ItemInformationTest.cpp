// Pick-ups: arming, the mission and challenge models, reveal of coin groups and high items, hiding.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "world/HighItemsController.h"
#include "world/ItemInformation.h"

namespace {

// Checks pick-ups one at a time in a scene with an item, its mesh as a child, and a pool object
// whose HighItemsController holds a single sparkle. CallStart decides whether the item is shown
// and armed; later engine steps reveal the mesh, spin it, or hide the item once it is behind the
// hero. The rules are read from the global Modules, which the constructor resets, so tests change
// it after building the fixture. Most checks compare the active state of the item with that of its
// mesh, since the two are switched separately.
struct Pickup {
    zv::Engine engine;
    zv::GameObject* o = nullptr;
    ItemInformation* item = nullptr;
    zv::GameObject* mesh = nullptr;
    HighItemsController* high = nullptr;
    zv::GameObject* sparkle = nullptr;
    explicit Pickup(float z, TypeItems type = TypeItems::coin) {
        Modules = {};
        Modules.gameGuide = "NO";
        Modules.statusGame = StatusGame::play;
        auto* others = engine.CreateObject("Others");
        high = others->AddComponent<HighItemsController>();
        sparkle = engine.CreateObject("Sparkle", others);
        auto* ps = engine.CreateObject("Burst", sparkle)->AddComponent<zv::ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = false;
        // The burst is stopped and will not start by itself, so if it is playing later, a reveal
        // started it.
        ps->Stop(true);
        high->listParCoins.emplace_back(sparkle);
        Modules.poolOthers = others;
        o = engine.CreateObject("Item");
        o->transform.SetPosition({0, 0, z});
        item = o->AddComponent<ItemInformation>();
        item->typeItem = type;
        mesh = engine.CreateObject("Mesh", o);
        item->meshShow = mesh;
    }
    // Clearing Modules here, before the engine member is destroyed, keeps it from holding on to
    // objects of a scene that is gone.
    ~Pickup() { Modules = {}; }
    bool SparklePlays() const { return sparkle->Child(0)->GetComponent<zv::ParticleSystem>()->IsPlaying(); }
};

}  // namespace

TEST(ItemInformation, ArmingTable) {
    struct Case {
        const char* name;
        const char* guide;
        StatusGame status;
        // In the menu the limit is inclusive: an item at 30 is hidden and one at 30.5 is shown.
        float z;
        bool rocket;
        bool high;
        TypeItems type;
        bool shows;
    } cases[] = {
        {"tutorial hides", "YES", StatusGame::play, 60, false, false, TypeItems::coin, false},
        {"play shows", "NO", StatusGame::play, 5, false, false, TypeItems::key, true},
        {"menu within take-off hidden", "NO", StatusGame::menu, 30, false, false, TypeItems::key, false},
        {"menu beyond take-off shows", "NO", StatusGame::menu, 30.5f, false, false, TypeItems::key, true},
        {"over hides", "NO", StatusGame::over, 60, false, false, TypeItems::key, false},
        {"jetpack hides normal coins", "NO", StatusGame::play, 60, true, false, TypeItems::coin, false},
        {"jetpack keeps high coins", "NO", StatusGame::play, 60, true, true, TypeItems::coin, true},
        {"mission item without a mission", "NO", StatusGame::play, 60, false, false, TypeItems::missions,
         false},
        {"challenge item without a challenge", "NO", StatusGame::play, 60, false, false, TypeItems::challenge,
         false},
    };
    for (const auto& c : cases) {
        // The new fixture leaves Modules without a mission or a challenge, which is what the last
        // two rows depend on.
        Pickup p(c.z, c.type);
        Modules.gameGuide = c.guide;
        Modules.statusGame = c.status;
        Modules.useRocket = c.rocket;
        p.item->heightItem = c.high;
        p.item->CallStart();
        EXPECT_EQ(p.o->activeSelf(), c.shows) << c.name;
        // startNow has to agree with visibility, so a hidden item is not left armed.
        EXPECT_EQ(p.item->startNow, c.shows) << c.name;
    }
}

TEST(ItemInformation, CoinGroupRevealsWithinFiftyWithASparkleUnlessEffectsAreLow) {
    // Level 0 gives the sparkle and level 2 suppresses it; the mesh must be revealed at both.
    for (int level : {0, 2}) {
        Pickup p(51.0f);
        Modules.reducedEffect = level;
        p.item->CallStart();
        // While this flag is set the item is armed but its mesh is still hidden, and the reveal
        // clears it.
        EXPECT_TRUE(p.item->checkShowItems);
        EXPECT_FALSE(p.mesh->activeSelf());
        p.engine.Step(0.02f);
        EXPECT_FALSE(p.mesh->activeSelf()) << "z 51 stays hidden";
        // Exactly 50 already counts as within range, while 51 in the step before did not.
        p.o->transform.SetPosition({0, 0, 50.0f});
        p.engine.Step(0.02f);
        EXPECT_TRUE(p.mesh->activeSelf());
        EXPECT_FALSE(p.item->checkShowItems);
        EXPECT_EQ(p.SparklePlays(), level < 2) << level;
    }
}

TEST(ItemInformation, RevealWaitsForMagnetAndFlightRules) {
    // At 40 the item is already inside the reveal distance of 50, so only the rule under test can
    // hold the mesh back.
    Pickup p(40.0f);
    p.item->CallStart();
    p.item->pulledByMagnet = true;
    p.engine.Step(0.02f);
    EXPECT_FALSE(p.mesh->activeSelf());
    p.item->pulledByMagnet = false;
    Modules.useCable = true;
    p.engine.Step(0.02f);
    EXPECT_FALSE(p.mesh->activeSelf()) << "a low coin waits while flying";
    Modules.useCable = false;
    p.engine.Step(0.02f);
    EXPECT_TRUE(p.mesh->activeSelf());

    // Building this second fixture resets Modules, so the first item must not be stepped after it.
    Pickup h(40.0f, TypeItems::magnet);
    h.item->heightItem = true;
    h.item->CallStart();
    h.engine.Step(0.02f);
    EXPECT_FALSE(h.mesh->activeSelf()) << "a high item shows only in flight";
    // The jumper counts as flight for high items, just as the cable did for the low coin above.
    Modules.useJumper = true;
    h.engine.Step(0.02f);
    EXPECT_TRUE(h.mesh->activeSelf());
}

TEST(ItemInformation, SpinsAndHidesBehindTheHero) {
    Pickup p(0.0f, TypeItems::key);
    p.item->speedRotate = 50.0f;
    p.item->CallStart();
    p.engine.Step(0.02f);
    // One step of 0.02 s at a speed of 50 turns the mesh by 1 degree.
    EXPECT_NEAR(p.mesh->transform.LocalEulerAngles().y, 1.0f, 1e-3f);
    p.item->ResetItem();
    EXPECT_NEAR(p.mesh->transform.LocalEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_FALSE(p.item->startNow);
    // ResetItem disarmed the item, so it must be started again before the distance check can hide
    // it.
    p.item->CallStart();
    p.o->transform.SetPosition({0, 0, -9.9f});
    p.engine.Step(0.02f);
    EXPECT_TRUE(p.o->activeSelf());
    // The limit is inclusive: -9.9 leaves the item active and -10 hides it.
    p.o->transform.SetPosition({0, 0, -10.0f});
    p.engine.Step(0.02f);
    EXPECT_FALSE(p.o->activeSelf());
}

TEST(ItemInformation, ChallengeAndMissionModelsFromTheCatalogues) {
    Pickup p(60.0f, TypeItems::challenge);
    zv::GameObject* letterZ = p.engine.CreateObject("Z");
    zv::GameObject* letterO = p.engine.CreateObject("O");
    letterO->MakeTemplate();
    letterZ->MakeTemplate();
    Modules.dataChallengeUse = "set";
    Modules.listTextRequire = {"Z", "O"};
    // The catalogue is in a different order from the required letters, so Z is found by name: its
    // place is 0 among the letters but 1 in the catalogue.
    Modules.listChallenge = {zv::Ref<zv::GameObject>(letterO), zv::Ref<zv::GameObject>(letterZ)};
    p.item->CallStart();
    ASSERT_TRUE(p.o->activeSelf());
    EXPECT_EQ(p.item->indexText, 0);
    EXPECT_EQ(p.item->valueText, "Z");
    ASSERT_TRUE(p.item->meshShow);
    EXPECT_EQ(p.item->meshShow->Parent(), p.o);
    // The clone suffix shows that the item carries its own copy and not the template itself.
    EXPECT_EQ(p.item->meshShow->name, "Z(Clone)");

    // Every letter already collected: the index is past the letters to collect, so it hides.
    Modules.listTextColect = {"Z", "O"};
    p.o->SetActive(true);
    p.item->CallStart();
    EXPECT_FALSE(p.o->activeSelf());
    // A letter with no model hides as well.
    Modules.listTextColect = {"Z"};
    // With Z collected the next letter is O, and this catalogue holds only Z, so there is no model
    // to show.
    Modules.listChallenge = {zv::Ref<zv::GameObject>(letterZ)};
    // The check before this one hid the item, so it is switched on again; otherwise it would look
    // hidden whatever CallStart did.
    p.o->SetActive(true);
    p.item->CallStart();
    EXPECT_FALSE(p.o->activeSelf());

    Pickup m(60.0f, TypeItems::missions);
    zv::GameObject* model = m.engine.CreateObject("Cap");
    model->MakeTemplate();
    Modules.dataMissionsUse = "set";
    Modules.listMissions = {zv::Ref<zv::GameObject>(model)};
    // The catalogue has one entry, so 0 is valid, 1 is just past its end and -1 is below its
    // start; both invalid values must hide the item.
    for (int index : {0, 1, -1}) {
        Modules.indexItemMissions = index;
        m.o->SetActive(true);
        m.item->CallStart();
        EXPECT_EQ(m.o->activeSelf(), index == 0) << "catalogue index " << index;
    }
}
