#pragma once
// The shop page: the items panel (consumables) and the upgrades panel, the wallet and the best score, and
// the ways out: back to the menu (also the back key), straight into a run. Every show refills the page
// in the current language.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "pages/PageRoutines.h"

class PageMainGame;

/// Shop page controller, on the shop page's root.
struct PageShopItems : zv::ComponentT<PageShopItems> {
    zv::Ref<zv::GameObject> panelBuyItem, panelUpgrades;   ///< the two panels; items shown when active
    zv::Ref<zv::GameObject> tabBuyItem, tabUpgrades;       ///< the panel buttons (the shown one is lit)
    zv::Ref<zv::GameObject> textCoin, textKey, textScore;  ///< wallet and best score
    zv::Ref<PageMainGame> mainPage;                        ///< the main page to return to
    std::vector<LocalLabel> labels;                        ///< labels filled in the current language
    std::vector<zv::Ref<zv::GameObject>> rows;             ///< every row (consumables and upgrades)

    void OnEnable() override;
    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override;
    /// Prepares the page when it shows: language, wallet, best score count-up.
    void CallStart();
    /// Sets every label in the current language and refreshes the rows.
    void ChangeAllLanguage();
    /// Shows the items panel.
    void ButtonBuyItemClick();
    /// Shows the upgrades panel.
    void ButtonUpgradesClick();
    /// Opens the leaderboard page.
    void ButtonRankClick();
    /// Back to the main page.
    void ButtonGoHomeClick();
    /// Back to the main page, which starts a run at once.
    void ButtonPlayClick();

  private:
    void ShowPanel(bool items, bool sound);
};
