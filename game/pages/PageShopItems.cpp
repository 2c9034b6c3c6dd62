/*
 * Fills the shop page and switches its two panels. Each time the page is enabled, CallStart sets
 * the labels, has the rows reload their data, and updates the wallet and score before it settles
 * which panel shows. ShowPanel is the one place here that changes the panels, and it colours the
 * tabs to match. The remaining buttons leave the page through PageRoutines.
 */
#include "pages/PageShopItems.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "hud/EffectUpScore.h"
#include "pages/ButtonBuyItem.h"
#include "pages/ButtonUpgradesItem.h"
#include "scene/UiKit.h"

void PageShopItems::VisitRefs(zv::RefVisitor& v) {
    v(panelBuyItem)(panelUpgrades)(tabBuyItem)(tabUpgrades)(textCoin)(textKey)(textScore)(mainPage)(rows);
    for (LocalLabel& l : labels) v(l.label);
}

void PageShopItems::OnEnable() {
    CallStart();
}

void PageShopItems::CallStart() {
    ChangeAllLanguage();
    PageRoutines::ShowWallet(textCoin.Get(), textKey.Get());
    if (zv::GameObject* score = textScore.Get())
        if (auto* effect = score->GetComponent<EffectUpScore>()) effect->StartEffect(Modules.totalScore);
    // Keeps the panel that was showing: with only the upgrades active this gives false and they
    // stay. If both or neither are active, the items win. No button was pressed, so no sound
    // plays.
    ShowPanel(UiHooks::Shown(panelBuyItem.Get()) || !UiHooks::Shown(panelUpgrades.Get()), false);
}

void PageShopItems::ChangeAllLanguage() {
    PageRoutines::ApplyLanguage(labels);
    for (const auto& r : rows) {
        zv::GameObject* row = r.Get();
        if (!row) continue;
        // A row may carry either kind of button, so both are looked for; a row with neither is
        // left alone.
        if (auto* b = row->GetComponent<ButtonBuyItem>()) b->LoadDataNow();
        if (auto* u = row->GetComponent<ButtonUpgradesItem>()) u->LoadDataNow();
    }
}

void PageShopItems::ShowPanel(bool items, bool sound) {
    if (sound) DialogRoutines::PlayButtonSound();
    UiHooks::Show(panelBuyItem.Get(), items);
    UiHooks::Show(panelUpgrades.Get(), !items);
    auto light = [](zv::GameObject* tab, bool on) {
        if (auto* img = tab ? tab->GetComponent<zv::Image>() : nullptr)
            img->color = on ? Palette::accentAlt : Palette::panelLight;
    };
    light(tabBuyItem.Get(), items);
    light(tabUpgrades.Get(), !items);
}

void PageShopItems::ButtonBuyItemClick() {
    ShowPanel(true, true);
}

void PageShopItems::ButtonUpgradesClick() {
    ShowPanel(false, true);
}

void PageShopItems::ButtonRankClick() {
    PageRoutines::OpenRanking(&gameObject());
}

void PageShopItems::ButtonGoHomeClick() {
    PageRoutines::ReturnToMenu(mainPage.Get(), false);
}

void PageShopItems::ButtonPlayClick() {
    PageRoutines::ReturnToMenu(mainPage.Get(), true);
}

// The IsInvoking test allows one pending GoHome at a time.
void PageShopItems::Update() {
    // After every Update of the frame, so the main page's own back-key handling does not see itself shown.
    if (PageRoutines::BackPressed(engine()) && !IsInvoking("GoHome"))
        Invoke("GoHome", 0.0f, [this] { ButtonGoHomeClick(); });
}
