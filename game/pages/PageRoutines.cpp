/*
 * Gives the menu pages their common input, navigation and label handling, with no state of its
 * own. Navigation shows and hides the page containers held in Modules, and ReturnToMenu leaves
 * that work to the main page's controller when it is given one. The label helpers pass their texts
 * on to UiHooks.
 */
#include "pages/PageRoutines.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "locale/AllLanguages.h"

bool PageRoutines::BackPressed(const zv::Engine& engine) {
    const zv::Input& in = engine.input;
    return in.GetKeyDown(zv::Key::Back) || in.GetKeyDown(zv::Key::Escape) ||
           in.GetKeyDown(zv::Key::Backspace);
}

void PageRoutines::ReturnToMenu(PageMainGame* mainPage, bool play) {
    // Raised before the main page is shown, so the flag is already set when that page becomes
    // active.
    if (play) Modules.autoTapPlay = true;
    if (mainPage) {
        mainPage->ButtonBackToMenu();
    } else {
        DialogRoutines::PlayButtonSound();
        // Without a controller the switch is done here: the five other containers are hidden
        // before the main one is shown.
        for (const auto* page :
             {&Modules.containHeroConstruct, &Modules.containAchievement, &Modules.containShopItem,
              &Modules.containHighScore, &Modules.containOpenBox})
            UiHooks::Show(page->Get(), false);
        UiHooks::Show(Modules.containMainGame.Get(), true);
    }
}

void PageRoutines::OpenRanking(zv::GameObject* from) {
    DialogRoutines::PlayButtonSound();
    UiHooks::Show(Modules.containAchievement.Get(), true);
    if (from) from->SetActive(false);
}

// An entry without a text is skipped, which leaves its label as it was.
void PageRoutines::ApplyLanguage(const std::vector<LocalLabel>& labels) {
    for (const LocalLabel& l : labels)
        if (l.text) UiHooks::SetLocalised(l.label.Get(), *l.text, l.fontB);
}

void PageRoutines::ShowWallet(zv::GameObject* coinLabel, zv::GameObject* keyLabel) {
    UiHooks::SetText(coinLabel, std::to_string(Modules.totalCoin));
    UiHooks::SetText(keyLabel, std::to_string(Modules.totalKey));
}

PageMainGame* PageRoutines::MainPage(zv::Engine& engine) {
    zv::GameObject* cam = engine.Find("Main Camera");
    return cam ? cam->GetComponent<PageMainGame>() : nullptr;
}
