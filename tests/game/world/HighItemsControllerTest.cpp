// The airborne trail: lane runs, spacing, the coin between lanes, power-ups beside it, clearing, pools.
#include <gtest/gtest.h>

#include <set>

#include "WorldFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "world/ItemInformation.h"
#include "world/PlayParticle.h"

namespace {

// Runs the airborne trail of coins and power-ups over a track loaded from test data and checks
// what it places. A test switches on a flight flag in Modules (rocket, cable or jumper), steps the
// engine and reads the trail's pooled lists, where an active object counts as placed. Switching
// the flag off ends the flight and clears the coins. The last two tests do not fly and call the
// pooled effects directly.
struct Flight : WorldFixture {
    Flight() : WorldFixture(std::string(ZV_TEST_DATA_DIR) + "/good") {
        Modules.indexTypeTerrain = 0;
        track->ResetTerrain();
        Modules.statusGame = StatusGame::play;
        Modules.speedGame = 1.0f;
        Modules.speedAddMoreUse = 20.0f;  // 0.3 units per step: a brisk flight
    }
    int ActiveCoins() const {
        int n = 0;
        for (auto& c : trail->listCoins) n += c->gameObject().activeSelf();
        return n;
    }
};

}  // namespace

TEST(HighItemsController, LaneRunsOfFifteenThenFourteenWithAHalfwayCoin) {
    Flight f;
    Modules.useRocket = true;
    f.trail->rangeChange = {15.0f, 16.0f};  // every lane run is drawn as 15
    std::vector<float> xs;
    // Holds the coins seen active, so each is recorded once per appearance and not once per step;
    // xs therefore keeps the order in which the coins were placed.
    std::set<ItemInformation*> known;
    for (int step = 0; step < 6000 && xs.size() < 80; ++step) {
        f.engine.Step(0.02f);
        for (auto& c : f.trail->listCoins) {
            ItemInformation* coin = c.Get();
            if (!coin->gameObject().activeSelf()) {
                // Coins are pooled, so one that went inactive is forgotten here and counts as new
                // when it is placed again.
                known.erase(coin);
            } else if (known.insert(coin).second) {
                EXPECT_FLOAT_EQ(coin->transform().Position().y, 27.0f);
                xs.push_back(coin->transform().Position().x);
            }
        }
    }
    ASSERT_GE(xs.size(), 60u);
    std::vector<int> runs{0};
    for (float x : xs) {
        ASSERT_TRUE(x == 0.0f || std::fabs(x) == 2.5f || std::fabs(x) == 5.0f) << x;
        // A coin at 2.5 lies halfway between lanes and opens a new run, of which it is the first
        // member. The first run is thus 15 lane coins, and a later one is the halfway coin plus 13
        // lane coins, 14 in all.
        if (std::fabs(x) == 2.5f) runs.push_back(0);
        ++runs.back();
    }
    runs.pop_back();  // the last run may be unfinished
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0], 15) << "the first run after take-off";
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], 14) << "run " << i;
    // Centre to a side, then back to the centre.
    EXPECT_EQ(xs[0], 0.0f);
    // Coins 0 to 14 are in the centre and 15 is the halfway one, so 16 is the first in a side
    // lane.
    EXPECT_EQ(std::fabs(xs[16]), 5.0f);
    // Coin 29 is the second halfway one, which makes coin 30 the first back in the centre.
    EXPECT_EQ(xs[15 + 14 + 1], 0.0f);
}

TEST(HighItemsController, CoinsStandAtLeastTheSpacingApart) {
    Flight f;
    Modules.useCable = true;
    for (int i = 0; i < 400; ++i) f.engine.Step(0.02f);
    std::vector<float> zs;
    for (auto& c : f.trail->listCoins)
        if (c->gameObject().activeSelf()) zs.push_back(c->transform().Position().z);
    ASSERT_GE(zs.size(), 5u);
    // The list is in pool order, not in order along the track, so neighbours can be compared only
    // after sorting.
    std::sort(zs.begin(), zs.end());
    for (size_t i = 1; i < zs.size(); ++i) EXPECT_GE(zs[i] - zs[i - 1], 5.0f - 1e-3f);
}

TEST(HighItemsController, JumperPutsPowerUpsInBothOtherLanes) {
    for (bool jumper : {true, false}) {
        Flight f;
        Modules.useJumper = jumper;
        Modules.useRocket = !jumper;
        // With the jumper the chance is 0, so the power-ups found must come without it; with the
        // rocket it is 100, so the absence of flyers is not just an absence of power-ups.
        f.trail->percentItems = jumper ? 0 : 100;
        std::set<int> kinds;
        for (int i = 0; i < 3000; ++i) {
            f.engine.Step(0.02f);
            for (auto& it : f.trail->listItems)
                if (it->gameObject().activeSelf()) kinds.insert(static_cast<int>(it->typeItem));
        }
        EXPECT_FALSE(kinds.empty());
        const bool flyers = kinds.count(static_cast<int>(TypeItems::jetpack)) ||
                            kinds.count(static_cast<int>(TypeItems::hoverbike));
        // Only the rocket case is asserted: with the jumper, flyers may turn up but the test does
        // not require them.
        if (!jumper) {
            EXPECT_FALSE(flyers) << "no jetpack or hoverbike without the jumper";
        }
    }
    // At runCoinLane 8 with the jumper, both other lanes get one.
    Flight f;
    Modules.useJumper = true;
    f.trail->percentItems = 0;
    while (f.trail->runCoinLane < 8) f.engine.Step(0.02f);
    // A set of x positions merges items in the same lane, so a size of 2 means two different
    // lanes.
    std::set<float> xs;
    for (auto& it : f.trail->listItems)
        if (it->gameObject().activeSelf()) xs.insert(it->transform().Position().x);
    EXPECT_EQ(xs.size(), 2u);
    // Lanes stand 5 units apart, so 5 times indexLane is the x of the lane the coins are in.
    EXPECT_FALSE(xs.count(5.0f * f.trail->indexLane));
}

TEST(HighItemsController, FlightEndClearsEverythingAtOnce) {
    Flight f;
    Modules.useRocket = true;
    for (int i = 0; i < 300; ++i) f.engine.Step(0.02f);
    // Several coins must be out before the flight ends, or the zero count after it would prove
    // nothing.
    EXPECT_GT(f.ActiveCoins(), 3);
    Modules.useRocket = false;
    f.engine.Step(0.02f);
    EXPECT_EQ(f.ActiveCoins(), 0);
    EXPECT_TRUE(f.trail->lockAllItem);
}

TEST(HighItemsController, NoShownSegmentPlacesNothing) {
    Flight f;
    for (auto& s : f.track->listShowTerrain) s->SetActive(false);
    // Emptying the list as well as hiding the segments leaves the trail no shown segment to place
    // coins on.
    f.track->listShowTerrain.clear();
    Modules.useRocket = true;
    f.engine.Step(0.02f);
    EXPECT_EQ(f.ActiveCoins(), 0);
}

TEST(HighItemsController, EffectPoolsSkipWhenBusy) {
    Flight f;
    zv::GameObject* target = f.engine.CreateObject("Coin");
    // The calls are meant to outnumber the pool: when nothing is idle the extra ones are dropped,
    // leaving every system in the list playing. This expectation needs a pool of at most 8, and
    // the loop for eaten coins one of at most 10.
    for (int i = 0; i < 8; ++i) f.trail->PlayEffectCoin(*target);
    int playing = 0;
    for (auto& s : f.trail->listParCoins)
        playing += s->GetComponentInChildren<zv::ParticleSystem>(true)->IsPlaying();
    EXPECT_EQ(playing, static_cast<int>(f.trail->listParCoins.size()));
    for (int i = 0; i < 10; ++i) f.trail->PlayEffectEatCoins({0, 1, 2});
    int busy = 0;
    for (auto& e : f.trail->listParEatCoins) busy += e->GetComponent<PlayParticle>()->IsPlay();
    EXPECT_EQ(busy, static_cast<int>(f.trail->listParEatCoins.size()));
    EXPECT_EQ(f.trail->listParEatCoins[0]->transform.Position(), glm::vec3(0, 1, 2));
}

TEST(HighItemsController, AnIdleSparkleRidingTheGroupPlaysAgainInPlace) {
    Flight f;
    ASSERT_GE(f.trail->listParCoins.size(), 2u);
    zv::GameObject* a = f.engine.CreateObject("CoinsA");
    zv::GameObject* b = f.engine.CreateObject("CoinsB");
    auto system = [](zv::GameObject* o) { return o->GetComponentInChildren<zv::ParticleSystem>(true); };
    f.trail->PlayEffectCoin(*a);
    f.trail->PlayEffectCoin(*b);
    zv::GameObject* onA = f.trail->listParCoins[0].Get();
    zv::GameObject* onB = f.trail->listParCoins[1].Get();
    ASSERT_EQ(onA->Parent(), a);
    ASSERT_EQ(onB->Parent(), b);
    // Stopping makes both sparkles idle while they keep their parents, so a plain search for the
    // first idle one would pick onA.
    system(onA)->Stop(true);
    system(onB)->Stop(true);
    onB->transform.SetLocalPosition({5.0f, 5.0f, 5.0f});  // moved while it sat idle
    // The counts are taken before the call so that a sparkle moved or added to either group would
    // show.
    const size_t childrenA = a->ChildCount(), childrenB = b->ChildCount();
    f.trail->PlayEffectCoin(*b);
    EXPECT_TRUE(system(onB)->IsPlaying());  // the one already on b, not the first idle one
    EXPECT_FALSE(system(onA)->IsPlaying());
    EXPECT_EQ(onA->Parent(), a);
    EXPECT_EQ(a->ChildCount(), childrenA);
    EXPECT_EQ(b->ChildCount(), childrenB);
    EXPECT_EQ(onB->transform.LocalPosition(), glm::vec3(0.0f));
    // With none idle on the group, the first idle one moves over.
    zv::GameObject* c = f.engine.CreateObject("CoinsC");
    f.trail->PlayEffectCoin(*c);
    // onB is playing again and onA is still stopped on its old group, so onA is the one that has
    // to change parent.
    EXPECT_EQ(onA->Parent(), c);
    EXPECT_TRUE(system(onA)->IsPlaying());
}
