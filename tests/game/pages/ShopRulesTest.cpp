// Purchase rules: upgrade prices, the order of the checks, the caps, buying or choosing a character or
// board, and the mystery box's reward kinds and coin rounding.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "pages/ShopCatalogue.h"
#include "pages/ShopRules.h"
#include "progress/SaveLoadData.h"

namespace {

// The rules work on the global Modules and save through SaveLoadData, so no interface is built
// here. The engine is only needed for its preferences, and TearDown detaches it before it is
// destroyed.
struct Shop : ::testing::Test {
    zv::Engine engine;
    void SetUp() override {
        Modules = {};
        Modules.engine = &engine;
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    // Reads back what was stored under a key, which shows that a purchase was saved and not just
    // counted in Modules.
    std::string Saved(const std::string& key) { return SaveLoadData::LoadData(key, true); }
};

TEST_F(Shop, UpgradePriceDoublesPerLevelUpToTheCap) {
    // The price is 500 * 2^level. Level 9 gives 500 * 512 = 256000, the highest price, and level
    // 10 keeps it.
    const int prices[] = {500, 1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 256000};
    for (int level = 0; level <= 10; ++level)
        EXPECT_EQ(ShopRules::UpgradePrice(level), prices[level]) << level;
    // Doubling 40 times would go far beyond the range of an int, so the growth has to stop at the
    // cap.
    EXPECT_EQ(ShopRules::UpgradePrice(40), 256000);  // a damaged level never overflows
}

TEST_F(Shop, UpgradeChecksCoinsBeforeTheLevel) {
    struct Case {
        int coins, level;
        BuyResult result;
        int coinsAfter, levelAfter;
    } cases[] = {
        {499, 0, BuyResult::notEnough, 499, 0},
        {500, 0, BuyResult::bought, 0, 1},
        {300000, 10, BuyResult::maxLevel, 300000, 10},
        {100, 10, BuyResult::notEnough, 100, 10},  // maxed and short: the coin error shows
        {256000, 9, BuyResult::bought, 0, 10},
    };
    // Code 2 is the magnet. With 300000 coins at level 10 the price of 256000 is covered, so the
    // level check answers; with 100 coins the coin check answers first. A refusal leaves both
    // coins and level as they were.
    for (const Case& c : cases) {
        Modules.totalCoin = c.coins;
        Modules.levelUpgradeMagnet = c.level;
        EXPECT_EQ(ShopRules::BuyUpgrade(2), c.result) << c.coins << "/" << c.level;
        EXPECT_EQ(Modules.totalCoin, c.coinsAfter);
        EXPECT_EQ(Modules.levelUpgradeMagnet, c.levelAfter);
    }
    // The last row is a purchase from level 9 with exactly 256000 coins, so the saved values are
    // level 10 and 0 coins.
    EXPECT_EQ(Saved("SaveLevelMagnet"), "10");
    EXPECT_EQ(Saved("SaveCoin"), "0");
}

TEST_F(Shop, ConsumablesStopAtTheirCapsAndTakeNothingThere) {
    struct Case {
        int code;
        int* counter;
        int owned, coins;
        BuyResult result;
        int ownedAfter, coinsAfter;
        const char* key;
    } cases[] = {
        {4, &Modules.totalHeadStart, 10, 9000, BuyResult::maxNumber, 10, 9000, nullptr},
        {5, &Modules.totalScoreBooster, 7, 9000, BuyResult::maxNumber, 7, 9000, nullptr},
        {2, &Modules.totalSkis, 9999, 9000, BuyResult::maxNumber, 9999, 9000, nullptr},
        {2, &Modules.totalSkis, 9998, 9000, BuyResult::bought, 9999, 8000, "SaveSkis"},
        {4, &Modules.totalHeadStart, 10, 999, BuyResult::notEnough, 10, 999, nullptr},  // coins first
        {5, &Modules.totalScoreBooster, 6, 1000, BuyResult::bought, 7, 0, "SaveScoreBooster"},
    };
    // Each row writes its starting count through a pointer into Modules, so one loop serves three
    // counters. The caps are 9999 for code 2, 10 for code 4 and 7 for code 5. A null key marks a
    // refused purchase, for which no saved value is checked.
    for (const Case& c : cases) {
        *c.counter = c.owned;
        Modules.totalCoin = c.coins;
        EXPECT_EQ(ShopRules::BuyConsumable(c.code, 1000), c.result) << c.code << "/" << c.owned;
        EXPECT_EQ(*c.counter, c.ownedAfter);
        EXPECT_EQ(Modules.totalCoin, c.coinsAfter);
        if (c.key) {
            EXPECT_EQ(Saved(c.key), std::to_string(c.ownedAfter));
        }
    }
}

TEST_F(Shop, CharacterButtonStatesAndBuyOrSelect) {
    using S = ShopRules::OwnState;
    Modules.listHeroUnlock = {"001", "003"};
    Modules.codeHeroUse = "001";
    // Ownership is looked at before the price: 003 reads as unlocked although a price of 10000 is
    // passed. A missing price means not sold, which is different from a price of 0.
    EXPECT_EQ(ShopRules::HeroState("001", 0), S::selected);
    EXPECT_EQ(ShopRules::HeroState("003", 10000), S::unlocked);
    EXPECT_EQ(ShopRules::HeroState("004", 20000), S::forSale);
    EXPECT_EQ(ShopRules::HeroState("099", std::nullopt), S::notSold);

    // Choosing an owned one costs nothing and is kept.
    Modules.totalCoin = 5;
    // Choosing an owned character returns bought as well, so callers cannot tell from the result
    // whether coins were spent.
    EXPECT_EQ(ShopRules::BuyOrSelectHero("003", 10000), BuyResult::bought);
    EXPECT_EQ(Modules.totalCoin, 5);
    EXPECT_EQ(Saved("SaveBodyHero"), "003");
    // Exactly the coins owned: 0 left, owned, chosen, saved.
    Modules.totalCoin = 20000;
    EXPECT_EQ(ShopRules::BuyOrSelectHero("004", 20000), BuyResult::bought);
    EXPECT_EQ(Modules.totalCoin, 0);
    EXPECT_EQ(Saved("SaveHeroUnlock"), "001;003;004");
    EXPECT_EQ(Modules.codeHeroUse, "004");
    EXPECT_EQ(Modules.statusGame, StatusGame::over);  // the main page rebuilds its hero
    // Short of coins, or not sold at all: nothing changes.
    Modules.totalCoin = 9999;
    EXPECT_EQ(ShopRules::BuyOrSelectBoard("005", 10000), BuyResult::notEnough);
    EXPECT_EQ(ShopRules::BuyOrSelectBoard("099", std::nullopt), BuyResult::notSold);
    EXPECT_EQ(Modules.totalCoin, 9999);
    EXPECT_EQ(Modules.listSkisUnlock, std::vector<std::string>{"001"});
}

TEST_F(Shop, RewardKindsAtTheirBoundaries) {
    // Draws from 0 to 99 fall into bands of 40, 20, 15, 15 and 10, and each pair tests the first
    // and last draw of a band. The bands set the chances, so moving one boundary changes two of
    // them.
    const std::pair<int, int> cases[] = {{0, 0},  {39, 0}, {40, 1}, {59, 1}, {60, 2},
                                         {74, 2}, {75, 3}, {89, 3}, {90, 4}, {99, 4}};
    for (const auto& [draw, kind] : cases) EXPECT_EQ(ShopRules::RewardKind(draw), kind) << draw;
}

TEST_F(Shop, CoinRewardsRoundToHundredsHalvesToEven) {
    // Halves go to the even hundred: 150 is 1.5 hundreds and becomes 200, 250 is 2.5 and also
    // becomes 200, 350 becomes 400. 40 would round to 0, but a reward is at least 100.
    const std::pair<int, int> cases[] = {{40, 100},  {149, 100}, {150, 200},  {250, 200},
                                         {251, 300}, {350, 400}, {1449, 1400}};
    for (const auto& [amount, coins] : cases) EXPECT_EQ(ShopRules::CoinReward(amount), coins) << amount;
}

TEST_F(Shop, RewardsCapTheCountersAndSave) {
    Modules.totalSkis = 9998;
    // The result is the amount drawn, not the amount added: 9998 + 3 is cut to 9999, a gain of
    // one, yet 3 is returned. For coins, kind 0, the rounded amount comes back.
    EXPECT_EQ(ShopRules::GrantReward(2, 3), 3);
    EXPECT_EQ(Modules.totalSkis, 9999);
    EXPECT_EQ(Saved("SaveSkis"), "9999");
    Modules.totalHeadStart = 9;
    ShopRules::GrantReward(3, 2);
    EXPECT_EQ(Modules.totalHeadStart, 10);
    Modules.totalCoin = 0;
    EXPECT_EQ(ShopRules::GrantReward(0, 251), 300);
    EXPECT_EQ(Saved("SaveCoin"), "300");
}

TEST_F(Shop, CatalogueSkipsBadEntriesAndDefaultsPrices) {
    const auto c = ShopCatalogue::Parse(R"({"consumables": {"hoverboard": 1200, "chestBox": -5},
        "characters": [{"code": "001", "price": 0}, {"code": "002"}, {"price": 7}, {"code": "003", "price": "x"}],
        "hoverboards": "none"})",
                                        "test.json");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->priceHoverboard, 1200);
    EXPECT_EQ(c->priceChestBox, 3000);  // a negative price keeps the built-in one
    // A price of 0 is valid and must not be taken for a missing one.
    EXPECT_EQ(c->HeroPrice("001"), 0);
    EXPECT_EQ(c->HeroPrice("002"), ShopCatalogue::kDefaultPrice);
    // A price that is not a number drops the entry, while an entry without a price gets the
    // default.
    EXPECT_FALSE(c->HeroPrice("003"));
    // The board list is a string instead of an array, so no board is sold, but the rest of the
    // catalogue still loads.
    EXPECT_FALSE(c->BoardPrice("001"));
    EXPECT_FALSE(ShopCatalogue::Parse("{broken", "test.json"));
}

}  // namespace
