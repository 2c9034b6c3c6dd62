/*
 * Sells levels of one power-up and redraws its row from the stored level. ButtonClick leaves the
 * decision to ShopRules, then refreshes the price and bar or calls ShowError. The bar and the note
 * take turns: an error hides the first and shows the second until the delayed RestoreNote swaps
 * them back.
 */
#include "pages/ButtonUpgradesItem.h"

#include <algorithm>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/ui/Label.h"
#include "locale/AllLanguages.h"
#include "pages/ShopRules.h"

void ButtonUpgradesItem::Start() {
    if (auto* l = textNote.Get() ? textNote->GetComponent<zv::Label>() : nullptr) noteColor = l->color;
    UiHooks::Show(textNote.Get(), false);
    LoadDataNow();
}

void ButtonUpgradesItem::LoadDataNow() {
    const int* level = ShopRules::UpgradeLevel(codeItem);
    // A code without a stored level is shown as level 0.
    const int l = level ? *level : 0;
    UiHooks::SetText(textCost.Get(), std::to_string(ShopRules::UpgradePrice(l)));
    // The lower bound of 1 prevents a division by zero. With a maximum of 10, level 3 fills 0.3 of
    // the bar, and the clamp keeps a higher level from overfilling it.
    const float max = static_cast<float>(std::max(Modules.maxLevelItem, 1));
    UiHooks::SetFill(progressFill.Get(), std::clamp(static_cast<float>(l) / max, 0.0f, 1.0f));
}

void ButtonUpgradesItem::ShowError(const std::string& text) {
    showError = true;
    UiHooks::Show(progressBox.Get(), false);
    zv::GameObject* note = textNote.Get();
    UiHooks::Show(note, true);
    UiHooks::SetText(note, text);
    if (auto* l = note ? note->GetComponent<zv::Label>() : nullptr) l->color = colorError;
    // A repeated error gets its own full second instead of ending with the earlier one's timer.
    CancelInvoke("RestoreNote");
    Invoke("RestoreNote", kErrorSeconds, [this] {
        showError = false;
        zv::GameObject* n = textNote.Get();
        UiHooks::Show(n, false);
        UiHooks::SetText(n, "");
        if (auto* l = n ? n->GetComponent<zv::Label>() : nullptr) l->color = noteColor;
        UiHooks::Show(progressBox.Get(), true);
    });
}

void ButtonUpgradesItem::ButtonClick() {
    UiHooks::SetLanguageFont(textNote.Get(), true);
    DialogRoutines::PlayButtonSound();
    const int lang = Modules.indexLanguage;
    switch (ShopRules::BuyUpgrade(codeItem)) {
        case BuyResult::bought:
            UiHooks::SetText(textCoin.Get(), std::to_string(Modules.totalCoin));
            // Read again after the purchase, so the price shown is that of the level after the one
            // just bought.
            LoadDataNow();
            break;
        case BuyResult::maxLevel:
            ShowError(AllLanguages::shopMaxLevel[lang]);
            break;
        default:
            ShowError(AllLanguages::shopNotEnough[lang]);
            break;
    }
}
