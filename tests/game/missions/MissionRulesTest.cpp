// The daily goal rules: which received sets are usable, counting within a run, the letter order rule,
// and the rewards with their rounding and caps.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/util/Random.h"
#include "game/progress/ProfileFixture.h"
#include "missions/MissionRules.h"

namespace {

struct MissionRulesTest : ProfileFixture {
    void SetUp() override {
        ProfileFixture::SetUp();
        // Four mission items and the letters A, B, C, Z.
        for (int i = 0; i < 4; ++i) Modules.listMissions.push_back(engine->CreateObject("Item"));
        for (const char* l : {"A", "B", "C", "Z"}) Modules.listChallenge.push_back(engine->CreateObject(l));
    }
    zv::Random random{7};
};

TEST_F(MissionRulesTest, ReceivedSets) {
    struct Case {
        GoalKind kind;
        std::string text;
        bool usable;
    };
    const GoalKind M = GoalKind::mission, C = GoalKind::challenge;
    const std::vector<Case> cases = {
        {M, "null", false},
        {M, "", false},
        {M, "m0;2026-12-25;3;20;0;500", true},
        {M, "m0;2026-12-25;3;20;0", false},        // 5 fields
        {M, "m0;2026-12-25;3;20;0;500;1", false},  // 7 fields
        {M, "m0;2026-12-25;4;20;0;500", false},    // item past the catalogue
        {M, "m0;2026-12-25;x;20;0;500", false},    // item not a number
        {M, "m0;2026-12-25;-1;20;0;500", false},
        {M, "m0;2026-12-25;1;0;0;500", false},    // count 0
        {M, "m0;2026-12-25;1; 20;0;500", false},  // not digits only
        {M, "m0;2026-12-25;1;20;5;500", false},   // reward kind 5
        {M, "m0;2026-12-25;1;20;0;", false},      // no amount
        {M, "m0;2026-12-25;1;20;0;9999999999", false},
        {M, "m0 2026;x;1;20;0;500", false},  // a space the save store cannot keep
        {C, "c0;2026-12-25;ZAB;1;1,4", true},
        {C, "c0;2026-12-25;ZAB;1", false},        // 4 fields
        {C, "c0;2026-12-25;ZAB;1;1,4;x", false},  // 6 fields
        {C, "c0;2026-12-25;;1;1,4", false},       // empty word
        {C, "c0;2026-12-25;ZAQ;1;1,4", false},    // Q not in the catalogue
        {C, "c0;2026-12-25;zab;1;1,4", false},
        {C, "c0;2026-12-25;ZAB;9;1,4", false},
        {C, "c0;2026-12-25;ZAB;1;4", false},    // no range
        {C, "c0;2026-12-25;ZAB;1;4,4", false},  // max = min
        {C, "c0;2026-12-25;ZAB;1;5,4", false},
        {C, "c0;2026-12-25;ZAB;1;-1,4", false},
        {C, "c0;2026-12-25;ZAB;1;0,1", true},
        {C, "c0;2026:12;ZAB;1;1,4", false},  // ':' outside the save alphabet
    };
    Modules.newMissions = Modules.newChallenge = true;
    for (const Case& c : cases)
        EXPECT_EQ(MissionRules::CheckReceived(c.kind, c.text).empty(), c.usable) << c.text;
}

TEST_F(MissionRulesTest, TheSetCompletedTodayIsRefusedUntilANewDay) {
    const std::string set = "m0;2026-12-25;3;20;0;500";
    Modules.dataMissionsOld = set;
    Modules.newMissions = false;
    EXPECT_EQ(MissionRules::CheckReceived(GoalKind::mission, set), "already completed today");
    EXPECT_TRUE(MissionRules::CheckReceived(GoalKind::mission, "m0;2026-12-26;3;20;0;500").empty());
    Modules.newMissions = true;  // the next day the same text is a new offer
    EXPECT_TRUE(MissionRules::CheckReceived(GoalKind::mission, set).empty());
}

TEST_F(MissionRulesTest, MissionCountsWithinOneRunAndPaysOnce) {
    Modules.dataMissionsUse = "m0;2026-12-25;2;20;0;250";
    MissionRules::ResetMissions();
    EXPECT_EQ(Modules.indexItemMissions, 2);
    for (int i = 0; i < 19; ++i) EXPECT_FALSE(MissionRules::MissionItem());
    EXPECT_EQ(Modules.runItemMissions, 19);
    MissionRules::ResetMissions();  // a new run starts again from 0
    EXPECT_EQ(Modules.runItemMissions, 0);
    for (int i = 0; i < 19; ++i) MissionRules::MissionItem();
    EXPECT_EQ(Modules.totalCoin, 0);
    EXPECT_TRUE(MissionRules::MissionItem());  // the 20th
    EXPECT_EQ(Modules.totalCoin, 200);
    EXPECT_EQ(Read("SaveCoin"), "200");
    EXPECT_EQ(Modules.dataMissionsUse, "");
    EXPECT_EQ(Modules.dataMissionsOld, "m0;2026-12-25;2;20;0;250");
    EXPECT_EQ(Read("SaveDataMissionsOld"), "m0;2026-12-25;2;20;0;250");
    EXPECT_EQ(Read("SaveDataMissions"), "");
    EXPECT_FALSE(Modules.newMissions);
    // Items still on the track pay nothing.
    EXPECT_FALSE(MissionRules::MissionItem());
    EXPECT_EQ(Modules.totalCoin, 200);
}

TEST_F(MissionRulesTest, LettersCountOnlyInOrderAndADuplicateCountsOnce) {
    Modules.dataChallengeUse = "c0;2026-12-25;ABA;1;2,3";
    MissionRules::ResetChallenge(random);
    ASSERT_EQ(Modules.listTextRequire, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(Modules.totalBonusChallenge, 2);
    EXPECT_FALSE(MissionRules::ChallengeLetter(0));  // A
    EXPECT_FALSE(MissionRules::ChallengeLetter(0));  // a second A armed before the first was taken
    EXPECT_FALSE(MissionRules::ChallengeLetter(2));  // not yet
    EXPECT_EQ(Modules.listTextColect.size(), 1u);
    EXPECT_FALSE(MissionRules::ChallengeLetter(1));  // B
    const int keys = Modules.totalKey;
    EXPECT_TRUE(MissionRules::ChallengeLetter(2));  // the last A
    EXPECT_EQ(Modules.totalKey, keys + 2);
    EXPECT_EQ(Modules.dataChallengeOld, "c0;2026-12-25;ABA;1;2,3");
    EXPECT_EQ(Modules.dataChallengeUse, "");
    EXPECT_FALSE(MissionRules::ChallengeLetter(3));
    EXPECT_EQ(Modules.totalKey, keys + 2);
}

TEST_F(MissionRulesTest, ChallengeRewardIsDrawnFromMinToBelowMax) {
    Modules.dataChallengeUse = "c0;2026-12-25;AB;0;100,103";
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        MissionRules::ResetChallenge(random);
        seen.insert(Modules.totalBonusChallenge);
    }
    EXPECT_EQ(seen, (std::set<int>{100, 101, 102}));
}

TEST_F(MissionRulesTest, RewardsRoundAndCap) {
    struct Case {
        int64_t amount, coins;
    };
    for (const Case& c : std::vector<Case>{
             {250, 200}, {350, 400}, {40, 100}, {0, 100}, {149, 100}, {151, 200}, {150, 200}, {1050, 1000}})
        EXPECT_EQ(MissionRules::RoundCoins(c.amount), c.coins) << c.amount;

    Modules.totalScoreBooster = 5;
    EXPECT_EQ(MissionRules::GrantReward(4, 4), 2);
    EXPECT_EQ(Modules.totalScoreBooster, 7);
    Modules.totalHeadStart = 9;
    MissionRules::GrantReward(3, 5);
    EXPECT_EQ(Modules.totalHeadStart, Modules.maxHeadstart);
    Modules.totalSkis = 9990;
    MissionRules::GrantReward(2, 100);
    EXPECT_EQ(Modules.totalSkis, 9999);
    // Totals saturate instead of wrapping.
    Modules.totalCoin = std::numeric_limits<int>::max() - 50;
    MissionRules::GrantReward(0, 1000);
    EXPECT_EQ(Modules.totalCoin, std::numeric_limits<int>::max());
    Modules.totalKey = std::numeric_limits<int>::max() - 1;
    MissionRules::GrantReward(1, 999999999);
    EXPECT_EQ(Modules.totalKey, std::numeric_limits<int>::max());
    EXPECT_EQ(MissionRules::GrantReward(7, 10), 0);
}

}  // namespace
