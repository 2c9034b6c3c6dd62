/*
 * Plays the customer between runs: it opens boxes, buys upgrades, items, characters and boards,
 * flips a setting, and checks what its purchases took against the price shown. Between is meant to
 * be called again and again; a call makes at most one tap, sets wait_ to let the screen follow,
 * and returns true while the shopper is busy. The page steps read the screen afresh, and visit_,
 * step_ and plan_ carry the progress from call to call. StagePose is a separate sequence with its
 * own step and wait counters that brings one page up for show.
 */
#include "autopilot/AutopilotShopper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/ScrollView.h"
#include "pages/PageConstructHero.h"
#include "pages/PageOpenMysteryBox.h"
#include "pages/PageRoutines.h"
#include "pages/ShopCatalogue.h"
#include "pages/ShopRules.h"

namespace {

bool Shown(const zv::Ref<zv::GameObject>& r) {
    return UiHooks::Shown(r.Get());
}

zv::GameObject* Deep(const zv::Ref<zv::GameObject>& root, const std::string& name) {
    zv::GameObject* r = root.Get();
    return r ? r->FindDeep(name) : nullptr;
}

zv::GameObject* SettingsBox(zv::Engine& engine) {
    PageMainGame* page = PageRoutines::MainPage(engine);
    return page ? page->mesSetting.Get() : nullptr;
}

}  // namespace

// Only the part before '=' is compared, so "characters=004" counts as "characters"; without '='
// find returns npos and the whole name is kept.
bool AutopilotShopper::IsPagePose(const std::string& pose) {
    const std::string page = pose.substr(0, pose.find('='));
    for (const char* p : {"shop", "upgrades", "characters", "boards", "mysterybox", "settings", "languages"})
        if (page == p) return true;
    return false;
}

// Returns true only if the label is a plain number and the tap went through; CheckCharge then
// settles the purchase on a later look. The wallet is noted after the tap returns, so the sum
// relies on the coins being taken later than that call.
bool AutopilotShopper::TapCharged(zv::GameObject* button, zv::GameObject* priceLabel, const Tap& tap) {
    const std::string shown = UiHooks::Text(priceLabel);
    if (shown.empty() ||
        !std::all_of(shown.begin(), shown.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if (!tap(button)) return false;
    pending_ = true;
    coinsBefore_ = Modules.totalCoin;
    pricePending_ = std::stol(shown);
    return true;
}

// A wallet of 1000 with a label of 300 should be at 700 now; at 650 the spent 350 is still a
// purchase but also a wrong charge. The pending flag is cleared first so a tap is judged once.
void AutopilotShopper::CheckCharge() {
    if (!pending_) return;
    pending_ = false;
    const long spent = coinsBefore_ - Modules.totalCoin;
    if (spent <= 0) return;  // refused (not enough, at the cap): nothing was taken
    ++purchases;
    coinsSpent += spent;
    pricesCharged += pricePending_;
    if (spent != pricePending_) ++wrongCharges;
}

bool AutopilotShopper::Between(zv::Engine& engine, const Tap& tap) {
    (void)engine;
    if (coinsAtStart < 0 && Modules.statusGame == StatusGame::menu) coinsAtStart = Modules.totalCoin;
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    CheckCharge();
    // Boxes first: tap through every box the run (or the shop) brought.
    if (zv::GameObject* boxPage = Modules.containOpenBox.Get(); UiHooks::Shown(boxPage)) {
        auto* page = boxPage->GetComponent<PageOpenMysteryBox>();
        // A reward shown since the last look: count it (and its coins) before tapping on.
        if (page && page->boxesOpened > seenBoxes_) {
            boxesOpened += page->boxesOpened - seenBoxes_;
            seenBoxes_ = page->boxesOpened;
            if (page->lastKind == 0) boxCoins += page->lastAmount;
        }
        tap(boxPage->FindDeep("TapArea"));
        wait_ = 20;
        return true;
    }
    switch (visit_) {
        case Visit::shop:
            return ShopStep(engine, tap);
        case Visit::hero:
            return HeroStep(engine, tap);
        case Visit::settings:
            return SettingsStep(engine, tap);
        case Visit::none:
            break;
    }
    // After a run: from the results to the menu rather than straight into the next run (the new-record
    // page leads on to the boxes and the results by itself).
    if (Shown(Modules.containAchievement) && runsShopped_ < runsEnded_) {
        wait_ = 45;
        tap(Deep(Modules.containAchievement, "ButtonMenu"));
        return true;
    }
    // At the menu after a run: the shop every time; on every other break first the characters page when
    // the wallet covers something there, on the others the settings afterwards.
    if (Modules.statusGame != StatusGame::menu || !Shown(Modules.containMainGame)) return false;
    if (plan_ == 0 && runsShopped_ < runsEnded_) {
        // Catching up in one go means one round of visits per break, even when several runs have
        // ended.
        runsShopped_ = runsEnded_;
        ++visits_;
        plan_ = kShop;
        if (visits_ % 2 == 1 && AffordableLook()) plan_ |= kHero;
        if (visits_ % 2 == 0) plan_ |= kSettings;
        if (std::getenv("ZV_TRACE"))
            std::printf("shopper: visit %d plan %d coins %d\n", visits_, plan_, Modules.totalCoin);
    }
    if (plan_ == 0) return false;
    step_ = 0, buys_ = 0;
    // A character or board first, while the wallet still covers it; then the upgrades.
    const std::pair<int, std::pair<const char*, Visit>> order[] = {
        {kHero, {"ButtonHero", Visit::hero}},
        {kShop, {"ButtonShop", Visit::shop}},
        {kSettings, {"ButtonSetting", Visit::settings}}};
    for (const auto& [bit, what] : order) {
        if (!(plan_ & bit)) continue;
        // The bit is dropped whether or not the tap works, so a missing button cannot hold the
        // shopper at the menu; the next bit waits until this page has been left.
        plan_ &= ~bit;
        if (tap(Deep(Modules.containMainGame, what.first))) visit_ = what.second;
        break;
    }
    // A page step that finds its page hidden can take the visit for finished, so the page gets
    // these looks to open.
    wait_ = 30;
    return true;
}

bool AutopilotShopper::AffordableLook() const {
    const ShopCatalogue& c = ShopCatalogue::Get();
    for (const auto& [code, price] : c.characters)
        if (ShopRules::HeroState(code, price) == ShopRules::OwnState::forSale && price <= Modules.totalCoin)
            return true;
    for (const auto& [code, price] : c.hoverboards)
        if (ShopRules::BoardState(code, price) == ShopRules::OwnState::forSale && price <= Modules.totalCoin)
            return true;
    return false;
}

bool AutopilotShopper::ShopStep(zv::Engine&, const Tap& tap) {
    zv::GameObject* shop = Modules.containShopItem.Get();
    if (!UiHooks::Shown(shop)) {  // a chest box is being opened, or the shop is left
        // With the menu showing, the shop has been left; otherwise the visit stays open, and
        // Between taps through the box page first.
        if (Shown(Modules.containMainGame)) visit_ = Visit::none;
        return visit_ != Visit::none;
    }
    wait_ = 20;
    // Upgrades: the cheapest affordable one, up to three a visit.
    if (step_ == 0) {
        int best = -1;
        for (int code = 0; code < 6; ++code) {
            const int level = *ShopRules::UpgradeLevel(code);
            // Levels at the cap and prices above the wallet drop out. The strict comparison below
            // keeps the lowest code when prices are equal.
            if (level >= Modules.maxLevelItem || ShopRules::UpgradePrice(level) > Modules.totalCoin) continue;
            if (best < 0 ||
                ShopRules::UpgradePrice(level) < ShopRules::UpgradePrice(*ShopRules::UpgradeLevel(best)))
                best = code;
        }
        if (best >= 0 && buys_ < 3) {
            // Opening the panel takes a look of its own and costs no try; the best upgrade is
            // worked out again on the next one.
            if (!UiHooks::Shown(shop->FindDeep("PanelUpgrades")))
                return tap(shop->FindDeep("ButtonUpgrades")), true;
            zv::GameObject* row = shop->FindDeep("Upgrade" + std::to_string(best));
            // Counted before the tap and whatever its outcome, so a refused or missing row uses up
            // one of the three tries instead of repeating forever.
            ++buys_;
            TapCharged(row ? row->FindDeep("ButtonBuy") : nullptr, row ? row->FindDeep("TextCost") : nullptr,
                       tap);
            return true;
        }
        step_ = 1;
    }
    // Items: a head start when short of them, a chest box on every fourth visit with coins to spare.
    if (step_ == 1) {
        // Set ahead so at most one item is tried per visit; it goes back to 1 when the panel had
        // to be opened first.
        step_ = 2;
        const ShopCatalogue& c = ShopCatalogue::Get();
        int code = 0;
        if (Modules.totalHeadStart < 2 && Modules.totalCoin >= c.priceHeadStart * 2) code = 4;
        // Tested last, so the chest wins when both apply. At a price of 500 it needs a wallet of
        // 1500, on visits 4, 8 and so on.
        if (visits_ % 4 == 0 && Modules.totalCoin >= c.priceChestBox * 3) code = 3;
        if (code != 0) {
            if (!UiHooks::Shown(shop->FindDeep("PanelBuyItem"))) {
                step_ = 1;
                return tap(shop->FindDeep("ButtonBuyItem")), true;
            }
            zv::GameObject* row = shop->FindDeep("ItemBuy" + std::to_string(code));
            TapCharged(row ? row->FindDeep("ButtonBuy") : nullptr, row ? row->FindDeep("TextCost") : nullptr,
                       tap);
            return true;
        }
    }
    // The visit is not closed here; it ends when a later look finds the shop hidden and the menu
    // back.
    tap(shop->FindDeep("ButtonMenu"));
    return true;
}

// Steps 0 and 1 choose and buy a character, 2 and 3 a board, and 4 leaves. When nothing is
// affordable the choosing step skips its buying step, so 0 goes to 2 and 2 to 4.
bool AutopilotShopper::HeroStep(zv::Engine&, const Tap& tap) {
    zv::GameObject* root = Modules.containHeroConstruct.Get();
    if (!UiHooks::Shown(root)) {
        visit_ = Visit::none;
        return false;
    }
    auto* page = root->GetComponent<PageConstructHero>();
    wait_ = 20;
    if (!page || page->Building()) return true;
    const bool boards = step_ >= 2;
    if (std::getenv("ZV_TRACE")) std::printf("shopper: hero step %d coins %d\n", step_, Modules.totalCoin);
    if (step_ == 0 || step_ == 2) {
        // Choose the cheapest one on sale that the wallet covers, if any.
        const ShopCatalogue& c = ShopCatalogue::Get();
        const auto& sold = boards ? c.hoverboards : c.characters;
        std::string pick;
        int price = 0;
        for (const auto& [code, p] : sold) {
            const auto state = boards ? ShopRules::BoardState(code, p) : ShopRules::HeroState(code, p);
            if (state != ShopRules::OwnState::forSale || p > Modules.totalCoin) continue;
            if (pick.empty() || p < price) pick = code, price = p;
        }
        if (boards && !UiHooks::Shown(page->panelSkis.Get()))
            return tap(root->FindDeep("ButtonSkisPanel")), true;
        step_ += 1;
        if (!pick.empty())
            tap(root->FindDeep((boards ? "Skis" : "Hero") + pick));
        else
            step_ += 1;
        return true;
    }
    if (step_ == 1 || step_ == 3) {
        // Advanced before the tap, so a refused purchase is not tried twice.
        step_ += 1;
        const char* button = boards ? "ButtonCoinSkis" : "ButtonCoinHero";
        const char* label = boards ? "TextCoinSkis" : "TextCoinHero";
        TapCharged(root->FindDeep(button), root->FindDeep(label), tap);
        return true;
    }
    tap(root->FindDeep("ButtonMenu"));
    return true;
}

bool AutopilotShopper::SettingsStep(zv::Engine& engine, const Tap& tap) {
    zv::GameObject* box = SettingsBox(engine);
    wait_ = 20;
    if (!UiHooks::Shown(box)) {
        visit_ = Visit::none;
        return false;
    }
    // One toggle a visit, then the close button until the box is hidden; step_ was reset when the
    // menu opened the box.
    if (step_ == 0) {
        step_ = 1;
        if (tap(box->FindDeep("ButtonReducedEffects"))) ++settingsChanged;
        return true;
    }
    tap(box->FindDeep("ButtonClose"));
    return true;
}

// Returns true once the page is ready to show and is to be called until then. The plain poses run
// steps 0 to 3, "mysterybox" adds step 4, and a character or board with a code adds 5 and 6
// instead.
bool AutopilotShopper::StagePose(zv::Engine& engine, const std::string& poseName, const Tap& tap) {
    // "characters=004" shows that character (tapped in the list), "boards=006" that board.
    const size_t eq = poseName.find('=');
    const std::string pose = poseName.substr(0, eq);
    const std::string code = eq == std::string::npos ? std::string() : poseName.substr(eq + 1);
    if (poseWait_ > 0) {
        --poseWait_;
        return false;
    }
    zv::GameObject* main = Modules.containMainGame.Get();
    if (poseStep_ == 0) {
        // A wallet worth showing, and a won box for the box page, set before the menu is left.
        if (Modules.statusGame != StatusGame::menu || !UiHooks::Shown(main)) return false;
        // This can only raise the wallet: 100 becomes 23456, 50000 stays.
        Modules.totalCoin = std::max(Modules.totalCoin, 23456);
        poseStep_ = 1, poseWait_ = 60;
        return false;
    }
    if (poseStep_ == 1) {
        poseStep_ = 2, poseWait_ = 60;
        if (pose == "shop" || pose == "upgrades" || pose == "mysterybox") tap(main->FindDeep("ButtonShop"));
        if (pose == "characters" || pose == "boards") tap(main->FindDeep("ButtonHero"));
        if (pose == "settings" || pose == "languages") tap(main->FindDeep("ButtonSetting"));
        return false;
    }
    if (poseStep_ == 2) {
        poseStep_ = 3, poseWait_ = 90;
        if (pose == "upgrades") tap(Deep(Modules.containShopItem, "ButtonUpgrades"));
        if (pose == "shop") tap(Deep(Modules.containShopItem, "ItemBuy3"));  // a row opened
        if (pose == "boards") tap(Deep(Modules.containHeroConstruct, "ButtonSkisPanel"));
        if (zv::GameObject* box = SettingsBox(engine); pose == "languages" && box)
            tap(box->FindDeep("ButtonLanguage"));
        if (zv::GameObject* box = SettingsBox(engine); pose == "settings" && code == "fps" && box)
            tap(box->FindDeep("ButtonShowFps"));  // the frame-rate overlay switched on, and saved
        if (pose == "mysterybox") {
            // Bought by a plain tap rather than TapCharged, so this box stays out of the purchase
            // figures.
            zv::GameObject* row = Deep(Modules.containShopItem, "ItemBuy3");
            tap(row ? row->FindDeep("ButtonBuy") : nullptr);
        }
        return false;
    }
    if (poseStep_ == 3 && !code.empty() && (pose == "characters" || pose == "boards")) {
        // Slide the list to the thumbnail as a drag would, then tap it.
        zv::GameObject* item =
            Deep(Modules.containHeroConstruct, (pose == "boards" ? "Skis" : "Hero") + code);
        zv::GameObject* content = item ? item->Parent() : nullptr;
        auto* scroll =
            content && content->Parent() ? content->Parent()->GetComponent<zv::ScrollView>() : nullptr;
        // More than one child is needed because the index is divided by the count less one: the
        // third of five gives 2 / 4 = 0.5, and a single child would divide by zero.
        if (scroll && content->ChildCount() > 1) {
            size_t at = 0;
            while (at < content->ChildCount() && content->Child(at) != item) ++at;
            scroll->SetNormalizedPosition(
                {static_cast<float>(at) / static_cast<float>(content->ChildCount() - 1), 0.5f});
        }
        poseStep_ = 5, poseWait_ = 5;
        return false;
    }
    if (poseStep_ == 5) {
        poseStep_ = 6, poseWait_ = 120;  // the preview turns meanwhile
        tap(Deep(Modules.containHeroConstruct, (pose == "boards" ? "Skis" : "Hero") + code));
        return false;
    }
    if (poseStep_ == 3 && pose == "mysterybox") {
        poseStep_ = 4, poseWait_ = 90;  // open the bought box and show its reward
        tap(Deep(Modules.containOpenBox, "TapArea"));
        return false;
    }
    (void)engine;
    // Nothing is left to do for this pose, and poseStep_ is kept, so later calls answer true as
    // well.
    return true;
}
