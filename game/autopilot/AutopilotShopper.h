#pragma once
// The pilot's life between runs: it spends like a player through the pages' own buttons. It taps through
// the mystery boxes it won, visits the shop after runs to buy the cheapest upgrade it can afford (now and
// then a head start or a chest box), now and then buys the cheapest character or board it can afford on
// the characters page and changes a setting. It checks that every purchase took exactly the price shown.
// It also stages the menu pages for screenshots. Deterministic: it reads only game state.
#include <functional>
#include <string>

namespace zv {
class Engine;
class GameObject;
}  // namespace zv

/// Spending between runs, and the menu pages' screenshot poses.
struct AutopilotShopper {
    int purchases = 0;        ///< purchases that took coins
    int boxesOpened = 0;      ///< mystery boxes opened
    int settingsChanged = 0;  ///< settings changed
    long coinsSpent = 0;      ///< coins the wallet lost to purchases
    long pricesCharged = 0;   ///< prices shown on the buttons of those purchases
    int wrongCharges = 0;     ///< purchases where the two differ
    long boxCoins = 0;        ///< coins the opened boxes paid
    long coinsAtStart = -1;   ///< the wallet when the pilot first saw the menu (-1 not yet)

    /// Taps an object's button as a player would; false when it cannot be tapped now.
    using Tap = std::function<bool(zv::GameObject*)>;
    /// Called by the pilot each frame when no run is under way; true while it is busy on a page.
    bool Between(zv::Engine& engine, const Tap& tap);
    /// Tells the shopper that a run ended (it shops after some of them).
    void RunEnded() { ++runsEnded_; }
    /// True for the poses of the menu pages (shop, upgrades, characters, boards, mysterybox, settings,
    /// languages).
    static bool IsPagePose(const std::string& pose);
    /// Stages a menu page pose from the menu through the game's own buttons; true once it is on screen.
    bool StagePose(zv::Engine& engine, const std::string& pose, const Tap& tap);

  private:
    enum class Visit { none, shop, hero, settings };
    bool TapCharged(zv::GameObject* button, zv::GameObject* priceLabel, const Tap& tap);
    void CheckCharge();
    bool ShopStep(zv::Engine& engine, const Tap& tap);
    bool HeroStep(zv::Engine& engine, const Tap& tap);
    bool SettingsStep(zv::Engine& engine, const Tap& tap);
    bool AffordableLook() const;
    static constexpr int kShop = 1, kHero = 2, kSettings = 4;  // visits planned after a run
    int plan_ = 0;
    Visit visit_ = Visit::none;
    int runsEnded_ = 0, runsShopped_ = 0, visits_ = 0;
    int wait_ = 0, step_ = 0, buys_ = 0;
    bool pending_ = false;
    long coinsBefore_ = 0, pricePending_ = 0;
    int poseStep_ = 0, poseWait_ = 0;
    int seenBoxes_ = 0;
};
