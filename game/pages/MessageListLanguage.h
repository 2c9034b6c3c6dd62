#pragma once
// The language list: one row per language, each name in its own script and font, with its flag. A choice
// stores the language, refreshes the settings dialog, the pause dialog and the main page at once, closes
// the list and clears the automatic detection flag, so a later detection never overrides it. The back
// key closes it.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Language list controller, on the list dialog's root.
struct MessageListLanguage : zv::ComponentT<MessageListLanguage> {
    zv::Ref<zv::GameObject> settingBox;   ///< the settings dialog
    zv::Ref<zv::GameObject> pauseBox;     ///< the pause dialog
    zv::Ref<zv::GameObject> mainCamera;   ///< the main page's object
    zv::Ref<zv::GameObject> contentList;  ///< the rows' container; holds the template row "Item"
    zv::Ref<zv::GameObject> textTitle;    ///< the title label

    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override {
        v(settingBox)(pauseBox)(mainCamera)(contentList)(textTitle);
    }
    /// Builds the rows.
    void StartShowMessage();
    /// Applies a choice.
    void ChangeLanguage(int indexLang);
    /// Closes without a change.
    void CloseListLanguage();
};

/// One row of the language list.
struct ButtonLanguage : zv::ComponentT<ButtonLanguage> {
    int indexLang = 0;                        ///< the row's language
    zv::Ref<zv::GameObject> listLanguageBox;  ///< the list dialog

    void VisitRefs(zv::RefVisitor& v) override { v(listLanguageBox); }
    /// The row was tapped.
    void ClickButton();
};
