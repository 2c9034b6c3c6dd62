/*
 * Decides what coins can buy and what a mystery box pays, working directly on the shared Modules
 * record. A purchase makes its tests first and changes nothing when refused; when it succeeds, the
 * coins and the item are updated in memory and their save methods called. Upgrade prices are
 * computed here, while the other prices come from the caller. Items are picked by small number
 * codes, and upgrades and consumables number theirs separately, so code 2 means a different thing
 * in each.
 */
#include "pages/ShopRules.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/util/Numbers.h"

namespace {

bool Owns(const std::vector<std::string>& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// The numbering has to match UpgradeLevel: that picks the level to raise, this picks the one to
// save.
void SaveUpgrade(int codeItem) {
    switch (codeItem) {
        case 0:
            return Modules.SaveLevelRocket();
        case 1:
            return Modules.SaveLevelPower();
        case 2:
            return Modules.SaveLevelMagnet();
        case 3:
            return Modules.SaveLevelXPoint();
        case 4:
            return Modules.SaveLevelCable();
        case 5:
            return Modules.SaveLevelSkis();
        default:
            return;
    }
}

void SaveConsumable(int codeItem) {
    if (codeItem == 2) Modules.SaveSkis();
    if (codeItem == 4) Modules.SaveHeadStart();
    if (codeItem == 5) Modules.SaveScoreBooster();
}

ShopRules::OwnState State(const std::vector<std::string>& owned, const std::string& chosen,
                          const std::string& code, std::optional<int> price) {
    // Being chosen is not enough: a chosen code missing from the owned list falls through to
    // forSale or notSold.
    if (code == chosen && Owns(owned, code)) return ShopRules::OwnState::selected;
    if (Owns(owned, code)) return ShopRules::OwnState::unlocked;
    return price ? ShopRules::OwnState::forSale : ShopRules::OwnState::notSold;
}

// One path serves heroes and boards; the member pointers say which save methods belong to the list
// and the choice. Selecting an owned code costs nothing, needs no price and also returns bought.
BuyResult BuyOrSelect(std::vector<std::string>& owned, std::string& chosen, const std::string& code,
                      std::optional<int> price, void (ModulesRecord::*saveOwned)(),
                      void (ModulesRecord::*saveChosen)()) {
    if (!Owns(owned, code)) {
        if (!price) return BuyResult::notSold;
        if (Modules.totalCoin < *price) return BuyResult::notEnough;
        Modules.totalCoin -= *price;
        Modules.SaveCoin();
        owned.push_back(code);
        (Modules.*saveOwned)();
    }
    chosen = code;
    (Modules.*saveChosen)();
    // The main page rebuilds its hero when it shows again.
    Modules.statusGame = StatusGame::over;
    return BuyResult::bought;
}

}  // namespace

int ShopRules::UpgradePrice(int level) {
    const int l = std::max(level, 0);
    // Bounds the shift: the largest factor used below is 1 << 19, and 250 times that is 131072000,
    // which fits an int. Before the cap, levels 0, 1 and 2 give 500, 1000 and 2000.
    if (l + 1 >= 20) return kMaxUpgradeCost;
    return std::min(250 * (1 << (l + 1)), kMaxUpgradeCost);
}

int* ShopRules::UpgradeLevel(int codeItem) {
    switch (codeItem) {
        case 0:
            return &Modules.levelUpgradeRocket;
        case 1:
            return &Modules.levelUpgradePower;
        case 2:
            return &Modules.levelUpgradeMagnet;
        case 3:
            return &Modules.levelUpgradeXPoint;
        case 4:
            return &Modules.levelUpgradeCable;
        case 5:
            return &Modules.levelUpgradeSkis;
        default:
            return nullptr;
    }
}

BuyResult ShopRules::BuyUpgrade(int codeItem) {
    // Points at the live level in Modules, so the increment below changes the record itself. The
    // price is taken before that increment: going from level 0 to 1 costs the level 0 price.
    int* level = UpgradeLevel(codeItem);
    if (!level) return BuyResult::notSold;
    const int price = UpgradePrice(*level);
    // Coins are tested first, so a player at the top level who is also short of coins gets
    // notEnough.
    if (Modules.totalCoin < price) return BuyResult::notEnough;
    if (*level >= Modules.maxLevelItem) return BuyResult::maxLevel;
    *level += 1;
    Modules.totalCoin -= price;
    Modules.SaveCoin();
    SaveUpgrade(codeItem);
    return BuyResult::bought;
}

// Code 3 has no counter, so BuyConsumable answers notSold for it; chest boxes go through
// BuyChestBox.
int* ShopRules::ConsumableCount(int codeItem) {
    if (codeItem == 2) return &Modules.totalSkis;
    if (codeItem == 4) return &Modules.totalHeadStart;
    if (codeItem == 5) return &Modules.totalScoreBooster;
    return nullptr;
}

int ShopRules::ConsumableCap(int codeItem) {
    if (codeItem == 2) return Modules.maxHoverboard;
    if (codeItem == 4) return Modules.maxHeadstart;
    if (codeItem == 5) return Modules.maxScorebooster;
    return 0;
}

BuyResult ShopRules::BuyConsumable(int codeItem, int price) {
    int* count = ConsumableCount(codeItem);
    if (!count) return BuyResult::notSold;
    if (Modules.totalCoin < price) return BuyResult::notEnough;
    if (*count >= ConsumableCap(codeItem)) return BuyResult::maxNumber;
    *count += 1;
    Modules.totalCoin -= price;
    Modules.SaveCoin();
    SaveConsumable(codeItem);
    return BuyResult::bought;
}

// Only takes the coins: no box count or reward changes here, so the opening is up to the caller.
BuyResult ShopRules::BuyChestBox(int price) {
    if (Modules.totalCoin < price) return BuyResult::notEnough;
    Modules.totalCoin -= price;
    Modules.SaveCoin();
    return BuyResult::bought;
}

ShopRules::OwnState ShopRules::HeroState(const std::string& code, std::optional<int> price) {
    return State(Modules.listHeroUnlock, Modules.codeHeroUse, code, price);
}

ShopRules::OwnState ShopRules::BoardState(const std::string& code, std::optional<int> price) {
    return State(Modules.listSkisUnlock, Modules.codeSkisUse, code, price);
}

BuyResult ShopRules::BuyOrSelectHero(const std::string& code, std::optional<int> price) {
    return BuyOrSelect(Modules.listHeroUnlock, Modules.codeHeroUse, code, price,
                       &ModulesRecord::SaveListHeroUnlock, &ModulesRecord::SaveBodyHero);
}

BuyResult ShopRules::BuyOrSelectBoard(const std::string& code, std::optional<int> price) {
    return BuyOrSelect(Modules.listSkisUnlock, Modules.codeSkisUse, code, price,
                       &ModulesRecord::SaveListSkisUnlock, &ModulesRecord::SaveSkisHero);
}

// Each limit is the first draw of the next kind: 39 gives 0, 40 gives 1. Over an even draw from 0
// to 99 the shares are 40, 20, 15, 15 and 10 percent.
int ShopRules::RewardKind(int draw) {
    if (draw < 40) return 0;
    if (draw < 60) return 1;
    if (draw < 75) return 2;
    if (draw < 90) return 3;
    return 4;
}

int ShopRules::CoinReward(int amount) {
    // The floor guarantees at least one full hundred: 1 becomes 100. Above it the amount goes to
    // whole hundreds: 240 gives 2.4, rounded to 2, so 200 coins.
    const int atLeast = std::max(amount, 100);
    return zv::RoundToEven(static_cast<float>(atLeast) / 100.0f) * 100;
}

int ShopRules::GrantReward(int kind, int amount) {
    // Adds first and then cuts back to the limit: with a cap of 10, a counter at 8 plus 5 ends at
    // 10.
    auto capped = [](int& counter, int add, int cap) {
        counter += add;
        if (counter > cap) counter = cap;
    };
    switch (kind) {
        case 0: {
            // The rounded figure is both credited and returned, so the caller can show exactly
            // what was added.
            const int coins = CoinReward(amount);
            Modules.totalCoin += coins;
            Modules.SaveCoin();
            return coins;
        }
        case 1:
            // Keys, like coins, are added without a cap.
            Modules.totalKey += amount;
            Modules.SaveKey();
            return amount;
        case 2:
            capped(Modules.totalSkis, amount, Modules.maxHoverboard);
            Modules.SaveSkis();
            return amount;
        case 3:
            capped(Modules.totalHeadStart, amount, Modules.maxHeadstart);
            Modules.SaveHeadStart();
            return amount;
        // Takes kind 4 and also any value not listed above.
        default:
            capped(Modules.totalScoreBooster, amount, Modules.maxScorebooster);
            Modules.SaveScoreBooster();
            return amount;
    }
}
