// The spare board carried by the hero and the wall-ride sparks of a board.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "hero/CheckUseSkis.h"
#include "hero/PlaySparksSkis.h"

namespace {

// Checks two display components on small object trees built in a bare engine: one shows or hides a
// spare board by the stock and by what hangs on a bone, the other starts the spark effects of one
// side. The first needs an engine step before its result can be read, while the second acts as
// soon as it is called. The stock comes from the global Modules record, so that record is cleared
// before and after each test.
struct SkisDisplay : ::testing::Test {
    zv::Engine engine;
    void SetUp() override { Modules = {}; }
    void TearDown() override { Modules = {}; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(engine.time.fixedDeltaTime);
    }
};

TEST_F(SkisDisplay, SpareBoardShowsOnlyWithStockAndNoBoardRidden) {
    zv::GameObject* hero = engine.CreateObject("Hero");
    zv::GameObject* bone = engine.CreateObject("BoneSkis", hero);
    zv::GameObject* spare = engine.CreateObject("SpareBoard", hero);
    auto* check = hero->AddComponent<CheckUseSkis>();
    check->boneControllSkis = bone;
    check->meshShowSkis = spare;

    struct Case {
        int stock;
        bool ridden;
        bool shown;
    };
    const Case cases[] = {
        {3, false, true}, {0, false, false}, {3, true, false}, {0, true, false}, {1, false, true}};
    for (const Case& c : cases) {
        Modules.totalSkis = c.stock;
        // A ridden board is simply a child object on the bone. With stock 3 the spare shows while
        // the bone is empty and hides once this child exists.
        zv::GameObject* board = c.ridden ? engine.CreateObject("Skis", bone) : nullptr;
        Steps(1);
        EXPECT_EQ(spare->activeSelf(), c.shown) << "stock " << c.stock << " ridden " << c.ridden;
        if (board) engine.Destroy(board);
    }
}

TEST_F(SkisDisplay, SparksRestartTheChosenSideOnly) {
    zv::GameObject* board = engine.CreateObject("Board");
    zv::GameObject* left = engine.CreateObject("SparksLeft", board);
    zv::GameObject* leftChild = engine.CreateObject("Glow", left);
    zv::GameObject* right = engine.CreateObject("SparksRight", board);
    auto* pl = left->AddComponent<zv::ParticleSystem>();
    auto* plc = leftChild->AddComponent<zv::ParticleSystem>();
    auto* pr = right->AddComponent<zv::ParticleSystem>();
    // Stopped first, so that a system found playing below can only have been started by
    // PlayParticle.
    for (auto* p : {pl, plc, pr}) p->Stop(true);
    auto* sparks = board->AddComponent<PlaySparksSkis>();
    sparks->parLeft = left;
    sparks->parRight = right;

    sparks->PlayParticle(true);
    EXPECT_TRUE(pl->IsPlaying());
    EXPECT_TRUE(plc->IsPlaying()) << "with its children";
    EXPECT_FALSE(pr->IsPlaying());
    sparks->PlayParticle(false);
    EXPECT_TRUE(pr->IsPlaying());

    sparks->parLeft = nullptr;
    sparks->PlayParticle(true);  // a board without that effect: nothing happens
}

}  // namespace
