#pragma once
// What a purchase or a reward does to the wallet: upgrade prices and levels, consumables with their
// caps, the chest box, buying or choosing a character or hoverboard, and the mystery box's reward draw.
// Every change is written to the profile at once. The pages show the outcome; these rules decide it.
// Main thread only.
#include <optional>
#include <string>

/// Outcome of a purchase.
enum class BuyResult {
    bought,     ///< paid and granted (or chosen, for an owned character or board)
    notEnough,  ///< fewer coins than the price; nothing changed
    maxLevel,   ///< the upgrade is at its highest level; nothing changed
    maxNumber,  ///< the counter is at its cap; nothing changed
    notSold,    ///< the catalogue does not sell it; nothing changed
};

/// Purchase and reward rules (static only).
struct ShopRules {
    /// Highest upgrade price (coins).
    static constexpr int kMaxUpgradeCost = 256000;
    /// Price of the next upgrade from level: 250 × 2^(level+1), at most kMaxUpgradeCost.
    static int UpgradePrice(int level);
    /// The level field of upgrade row codeItem (0 jetpack ... 5 hoverboard), or null.
    static int* UpgradeLevel(int codeItem);
    /// Buys the next level of upgrade codeItem: the coin check comes before the level check.
    static BuyResult BuyUpgrade(int codeItem);
    /// The counter of consumable row codeItem (2, 4, 5), or null.
    static int* ConsumableCount(int codeItem);
    /// The cap of consumable row codeItem (2, 4, 5), or 0.
    static int ConsumableCap(int codeItem);
    /// Buys one of consumable codeItem (2, 4, 5) at price: the coin check comes before the cap check.
    static BuyResult BuyConsumable(int codeItem, int price);
    /// Pays for a chest box; the caller opens it.
    static BuyResult BuyChestBox(int price);

    /// What the buy-or-select button of a character or board shows.
    enum class OwnState { selected, unlocked, forSale, notSold };
    /// State of character code (price = its catalogue price, if sold).
    static OwnState HeroState(const std::string& code, std::optional<int> price);
    /// State of hoverboard code.
    static OwnState BoardState(const std::string& code, std::optional<int> price);
    /// Chooses an owned character, or buys and chooses one that is sold and affordable.
    static BuyResult BuyOrSelectHero(const std::string& code, std::optional<int> price);
    /// Chooses an owned hoverboard, or buys and chooses one that is sold and affordable.
    static BuyResult BuyOrSelectBoard(const std::string& code, std::optional<int> price);

    /// Reward kind of a draw 0..99: 0 coins (40 %), 1 keys (20 %), 2 hoverboards (15 %), 3 head starts
    /// (15 %), 4 score boosters (10 %).
    static int RewardKind(int draw);
    /// Coins granted for a drawn amount: at least 100, then to the nearest hundred (halves to even).
    static int CoinReward(int amount);
    /// Adds a reward of kind with the drawn amount, caps it, saves it; returns the amount shown.
    static int GrantReward(int kind, int amount);
};
