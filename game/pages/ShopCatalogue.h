#pragma once
// The shop's price list, read from content/shop/catalogue.json: the four consumables and every character
// and hoverboard the game sells. A character or board entry without a price costs 10000 coins; a code
// that the list does not hold cannot be bought. A missing or broken file is logged once and leaves the
// built-in defaults. Main thread only.
#include <map>
#include <optional>
#include <string>

/// Prices of everything the shop and the characters page sell.
struct ShopCatalogue {
    /// Price of a character or board entry that names none (coins).
    static constexpr int kDefaultPrice = 10000;
    int priceHoverboard = 2000;              ///< one hoverboard (coins)
    int priceChestBox = 3000;                ///< one chest box, opened at once (coins)
    int priceHeadStart = 2500;               ///< one head start (coins)
    int priceScoreBooster = 3000;            ///< one score booster (coins)
    std::map<std::string, int> characters;   ///< character code -> price (coins)
    std::map<std::string, int> hoverboards;  ///< hoverboard code -> price (coins)

    /// Price of consumable row codeItem (2 hoverboard, 3 chest box, 4 head start, 5 score booster); 0 else.
    int ConsumablePrice(int codeItem) const;
    /// Price of a character, or nothing when the catalogue does not sell it.
    std::optional<int> HeroPrice(const std::string& code) const;
    /// Price of a hoverboard, or nothing when the catalogue does not sell it.
    std::optional<int> BoardPrice(const std::string& code) const;

    /// Parses a catalogue text; bad entries are logged with fileName and skipped, a bad file gives nothing.
    static std::optional<ShopCatalogue> Parse(const std::string& text, const std::string& fileName);
    /// The game's catalogue (content/shop/catalogue.json, read on first use).
    static const ShopCatalogue& Get();
    /// Replaces the game's catalogue (tests, or a content folder chosen late).
    static void Set(const ShopCatalogue& catalogue);
};
