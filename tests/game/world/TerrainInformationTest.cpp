// Re-arming a segment's content: at once, spread over frames, restarted, cancelled.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "world/ItemInformation.h"
#include "world/TerrainInformation.h"

namespace {

// Builds a small segment on its own engine and checks how its content is collected and then
// re-armed. The struct keeps the objects in creation order, so a test can scatter them, call
// Restart and compare flags and positions with those given at construction. Restart(true) leaves
// the work to later engine steps, while Restart(false) has finished when it returns. Modules is
// global state shared with the code under test, so it is reset on construction and on destruction.
struct Segment {
    zv::Engine engine;
    zv::GameObject* root = nullptr;
    TerrainInformation* info = nullptr;
    std::vector<zv::GameObject*> displays, insteads;

    Segment(int nInstead, int nDisplay) {
        Modules = {};
        Modules.gameGuide = "NO";
        Modules.statusGame = StatusGame::play;
        root = engine.CreateObject("Seg");
        info = root->AddComponent<TerrainInformation>();
        auto* d = engine.CreateObject("Displays", root);
        auto* in = engine.CreateObject("Insteads", root);
        auto* cd = engine.CreateObject("CoinDisplays", root);
        auto* ci = engine.CreateObject("CoinInsteads", root);
        info->containDisplays = d;
        info->containInsteads = in;
        info->coinDisplays = cd;
        info->coinInsteads = ci;
        info->objectTwoSide = engine.CreateObject("TwoSide", root);
        for (int i = 0; i < nInstead; ++i) {
            auto* o = engine.CreateObject("I", in);
            o->transform.SetLocalPosition({0, 0, float(i)});
            o->AddComponent<ItemInformation>()->typeItem = TypeItems::key;
            insteads.push_back(o);
        }
        auto* group = engine.CreateObject("G", cd);
        for (int i = 0; i < nDisplay; ++i) {
            // Odd numbers go straight under Displays and even ones into the coin group, so both
            // ways of holding a display are covered. With four displays, 1 and 3 are direct, which
            // is why index 2 of the collected list is object 0.
            auto* o = engine.CreateObject("D", i % 2 ? d : group);
            o->transform.SetLocalPosition({5, 0, float(i)});
            o->AddComponent<ItemInformation>()->typeItem = TypeItems::key;
            displays.push_back(o);
        }
        // Comes last because it needs the containers, children and positions above in place: they
        // are what the lists and origin points are taken from.
        info->GetStart();
    }
    ~Segment() { Modules = {}; }
    int ActiveDisplays() const {
        int n = 0;
        for (auto* o : displays) n += o->activeSelf();
        return n;
    }
    int ActiveInsteads() const {
        int n = 0;
        for (auto* o : insteads) n += o->activeSelf();
        return n;
    }
    // Puts the content in the reverse of its re-armed state and away from its origin, so a later
    // match must come from Restart.
    void Scatter() {
        for (auto* o : displays) {
            o->SetActive(false);
            o->transform.SetLocalPosition({9, 9, 9});
        }
        for (auto* o : insteads) {
            o->SetActive(true);
            o->transform.SetLocalPosition({9, 9, 9});
        }
    }
};

}  // namespace

TEST(TerrainInformation, CollectsContentInOrder) {
    Segment s(2, 4);
    EXPECT_EQ(s.info->listInsteads.size(), 2u);
    EXPECT_EQ(s.info->listDisplays.size(), 4u);
    // Direct display children first, then the coin groups' children.
    EXPECT_EQ(s.info->listDisplays[0].Get(), s.displays[1]);
    EXPECT_EQ(s.info->listDisplays[2].Get(), s.displays[0]);
    EXPECT_EQ(s.info->listOriginPointDisplays[0], glm::vec3(5, 0, 1));
}

TEST(TerrainInformation, SpreadReArmFiveInsteadsTwentyFiveDisplays) {
    Segment s(5, 25);
    s.Scatter();
    s.info->Restart(true);
    // Per frame: {instead objects hidden, displays armed}.
    const int expected[][2] = {{0, 4}, {0, 14}, {0, 24}, {0, 25}};
    // The first frame hides five instead objects and arms four displays, the next two arm ten
    // displays each, and the fourth arms the last one. startReset drops in that same frame.
    for (int f = 0; f < 4; ++f) {
        s.engine.Step(1.0f / 60.0f);
        EXPECT_EQ(s.ActiveInsteads(), expected[f][0]) << "frame " << f + 1;
        EXPECT_EQ(s.ActiveDisplays(), expected[f][1]) << "frame " << f + 1;
        EXPECT_EQ(s.info->startReset, f < 3) << "frame " << f + 1;
    }
    for (size_t i = 0; i < s.displays.size(); ++i)
        EXPECT_EQ(s.displays[i]->transform.LocalPosition(), glm::vec3(5, 0, float(i)));
    EXPECT_EQ(s.insteads[3]->transform.LocalPosition(), glm::vec3(0, 0, 3));
}

TEST(TerrainInformation, SecondRestartStartsOverAndImmediateRestartCancels) {
    Segment s(5, 25);
    s.Scatter();
    s.info->Restart(true);
    s.engine.Step(1.0f / 60.0f);
    s.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(s.ActiveDisplays(), 14);
    s.Scatter();
    s.info->Restart(true);
    // Both progress counters are back at zero before any step. Had the old progress been kept, the
    // next frame would have gone on after display 14 instead of arming the first 4.
    EXPECT_EQ(s.info->runReset, 0);
    EXPECT_EQ(s.info->typeReset, 0);
    s.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(s.ActiveDisplays(), 4) << "started again from the instead objects";
    s.Scatter();
    s.info->Restart(false);
    EXPECT_FALSE(s.info->startReset);
    EXPECT_EQ(s.ActiveDisplays(), 25);
    EXPECT_EQ(s.ActiveInsteads(), 0);
    // The cancelled spread re-arm does not come back to touch the content.
    s.displays[3]->SetActive(false);
    // Display 3 was hidden by hand after the immediate restart; a leftover spread pass would
    // switch it on again in this step.
    s.engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(s.displays[3]->activeSelf());
}

TEST(TerrainInformation, SideSceneryFollowsTheEffectsLevel) {
    Segment s(0, 1);
    for (int level : {0, 1, 2}) {
        Modules.reducedEffect = level;
        s.info->Restart(false);
        EXPECT_EQ(s.info->objectTwoSide->activeSelf(), level != 2) << level;
    }
}

TEST(TerrainInformation, ZeroPerFrameNeverRuns) {
    Segment s(1, 3);
    s.Scatter();
    // With a work amount of zero per frame the spread pass makes no progress, so the three
    // displays stay hidden.
    s.info->handelPerTime = 0;
    s.info->Restart(true);
    s.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(s.ActiveDisplays(), 0);
}
