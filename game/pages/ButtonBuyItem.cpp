/*
 * Handles a shop row from the tap to its updated labels. ButtonClick looks up the price, lets
 * ShopRules decide, and turns the answer into fresh labels, a page change or an error. LoadDataNow
 * and ShowError share the note through showError: while it is set, a refresh changes only the
 * price. Start saves the note's colour before any error can replace it.
 */
#include "pages/ButtonBuyItem.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/ui/Label.h"
#include "locale/AllLanguages.h"
#include "pages/ShopCatalogue.h"
#include "pages/ShopRules.h"

void ButtonBuyItem::Start() {
    if (auto* l = textNote.Get() ? textNote->GetComponent<zv::Label>() : nullptr) noteColor = l->color;
    LoadDataNow();
}

std::string ButtonBuyItem::NormalNote() const {
    const int lang = Modules.indexLanguage;
    if (codeItem == 3) return AllLanguages::shopUseRight[lang];
    const int* count = ShopRules::ConsumableCount(codeItem);
    // A code without a counter shows a total of 0.
    return AllLanguages::shopTotal[lang] + " " + std::to_string(count ? *count : 0);
}

void ButtonBuyItem::LoadDataNow() {
    UiHooks::SetText(textCost.Get(), std::to_string(ShopCatalogue::Get().ConsumablePrice(codeItem)));
    if (showError) return;
    UiHooks::SetText(textNote.Get(), NormalNote());
    UiHooks::SetLanguageFont(textNote.Get(), true);
}

void ButtonBuyItem::ShowError(const std::string& text) {
    showError = true;
    zv::GameObject* note = textNote.Get();
    UiHooks::SetText(note, text);
    if (auto* l = note ? note->GetComponent<zv::Label>() : nullptr) l->color = colorNotCoin;
    // Restarts the full second. Otherwise the timer of an earlier error would wipe a newer one: a
    // second error at 0.6 s has to stay until 1.6 s.
    CancelInvoke("RestoreNote");
    Invoke("RestoreNote", kErrorSeconds, [this] {
        // The flag has to fall before LoadDataNow, which would otherwise return without rewriting
        // the note.
        showError = false;
        if (auto* l = textNote.Get() ? textNote->GetComponent<zv::Label>() : nullptr) l->color = noteColor;
        LoadDataNow();
    });
}

void ButtonBuyItem::ButtonClick() {
    UiHooks::SetLanguageFont(textNote.Get(), true);
    DialogRoutines::PlayButtonSound();
    const int lang = Modules.indexLanguage;
    const int price = ShopCatalogue::Get().ConsumablePrice(codeItem);
    if (codeItem == 3) {
        // Whatever the reason for a refusal, the player reads that the coins do not suffice.
        if (ShopRules::BuyChestBox(price) != BuyResult::bought)
            return ShowError(AllLanguages::shopNotEnough[lang]);
        UiHooks::SetText(textCoin.Get(), std::to_string(Modules.totalCoin));
        // Set before the box page is shown, so the way back is known by the time that page runs.
        Modules.nextPageOpenBox = "ShopItems";
        // The box page prepares one box when it shows (a bought box does not count as collected).
        UiHooks::Show(Modules.containShopItem.Get(), false);
        UiHooks::Show(Modules.containOpenBox.Get(), true);
        return;
    }
    switch (ShopRules::BuyConsumable(codeItem, price)) {
        case BuyResult::bought:
            UiHooks::SetText(textCoin.Get(), std::to_string(Modules.totalCoin));
            // A purchase ends an error still on display: without dropping the flag, LoadDataNow
            // would skip the new count.
            CancelInvoke("RestoreNote");
            showError = false;
            if (auto* l = textNote.Get() ? textNote->GetComponent<zv::Label>() : nullptr)
                l->color = noteColor;
            LoadDataNow();
            break;
        case BuyResult::maxNumber:
            ShowError(AllLanguages::shopMaxNumber[lang]);
            break;
        default:
            ShowError(AllLanguages::shopNotEnough[lang]);
            break;
    }
}
