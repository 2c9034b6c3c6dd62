/*
 * Builds the language picker and applies the choice made in it. StartShowMessage uses the child
 * named "Item" as the row of language 0 and as the template for the others. Each row carries a
 * ButtonLanguage with its index, whose ClickButton leads back to ChangeLanguage; that stores the
 * choice, refreshes the texts of the other boxes and the main page, and closes the list.
 */
#include "pages/MessageListLanguage.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "dialogs/MessagePauseGame.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "locale/AllLanguages.h"
#include "pages/MessageSetting.h"
#include "pages/PageRoutines.h"

namespace {
constexpr float kRowStep = 52.0f;  // canvas units from one row to the next
}

void MessageListLanguage::StartShowMessage() {
    UiHooks::SetLocalised(textTitle.Get(), AllLanguages::menuLanguage);
    zv::GameObject* content = contentList.Get();
    if (!content) return;
    // Rows of an earlier showing are collected first and destroyed afterwards, so the loop does
    // not depend on when Destroy changes the child list.
    std::vector<zv::GameObject*> old;
    for (size_t i = 0; i < content->ChildCount(); ++i)
        if (content->Child(i)->name != "Item") old.push_back(content->Child(i));
    for (zv::GameObject* o : old) engine().Destroy(o);
    zv::GameObject* item = content->FindChild("Item");
    if (!item) return;
    // Counts placed rows, while i counts languages, so an unsupported one leaves no hole: if
    // language 1 is skipped, language 2 takes row 1 at -52.
    int row = 0;
    for (int i = 0; i < AllLanguages::countLanguage; ++i) {
        if (!AllLanguages::listSupport[static_cast<size_t>(i)]) continue;
        zv::GameObject* r = i == 0 ? item : engine().Instantiate(*item, content);
        if (i != 0) r->name = "Item" + std::to_string(i);
        r->SetActive(true);
        if (auto* rt = r->GetComponent<zv::RectTransform>()) rt->anchoredPosition = {0.0f, -kRowStep * row};
        ++row;
        if (i < static_cast<int>(AllLanguages::listIconLang.size()))
            UiHooks::SetSprite(r->FindChild("Avatar"), AllLanguages::listIconLang[static_cast<size_t>(i)]);
        zv::GameObject* name = r->FindChild("Name");
        UiHooks::SetText(name, AllLanguages::listLanguage[static_cast<size_t>(i)]);
        UiHooks::SetFont(name, AllLanguages::listFontLangA[static_cast<size_t>(i)]);
        auto* b = r->GetComponent<ButtonLanguage>();
        // The template keeps its component between showings, so one is added only where none is
        // found.
        if (!b) b = r->AddComponent<ButtonLanguage>();
        b->indexLang = i;
        b->listLanguageBox = &gameObject();
        if (auto* button = r->GetComponent<zv::Button>()) {
            // The template also keeps its listener; without this, a tap after a second showing
            // would run ClickButton twice.
            button->RemoveAllListeners();
            // A Ref, so a tap that outlives its row's component is ignored.
            zv::Ref<ButtonLanguage> ref = b;
            button->AddListener([ref] {
                if (auto* bl = ref.Get()) bl->ClickButton();
            });
        }
    }
    // Five rows make the content 260 high.
    if (auto* rt = content->GetComponent<zv::RectTransform>()) rt->sizeDelta.y = kRowStep * row;
}

void MessageListLanguage::ChangeLanguage(int indexLang) {
    if (indexLang < 0 || indexLang >= AllLanguages::countLanguage) return;
    // Comes before the refresh calls below: they are given no index and rely on the language
    // already being switched.
    Modules.UseLanguage(indexLang);
    Modules.SaveSettingValue();
    // A choice of the player's own is never overwritten by a later detection.
    if (Modules.autoCheckLang != 0) {
        Modules.autoCheckLang = 0;
        Modules.SaveCheckLanguage();
    }
    // Each of the three targets is optional; one that is unset or lacks its component is passed
    // over.
    if (auto* s = settingBox.Get() ? settingBox->GetComponent<MessageSetting>() : nullptr)
        s->StartShowMessage();
    if (auto* p = pauseBox.Get() ? pauseBox->GetComponent<MessagePauseGame>() : nullptr) p->UpdateLanguages();
    if (auto* m = mainCamera.Get() ? mainCamera->GetComponent<PageMainGame>() : nullptr)
        m->ChangeAllLanguage();
    UiHooks::Close(&gameObject());
    DialogRoutines::PlayButtonSound();
}

void MessageListLanguage::CloseListLanguage() {
    UiHooks::Close(&gameObject());
    DialogRoutines::PlayButtonSound();
}

void MessageListLanguage::Update() {
    // The back key closes the list like its button and leaves the language as it was.
    if (PageRoutines::BackPressed(engine())) CloseListLanguage();
}

void ButtonLanguage::ClickButton() {
    if (auto* list = listLanguageBox.Get() ? listLanguageBox->GetComponent<MessageListLanguage>() : nullptr)
        list->ChangeLanguage(indexLang);
}
