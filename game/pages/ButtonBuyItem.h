#pragma once
// One row of the shop's items panel: a hoverboard, the chest box, a head start or a score booster. It
// shows its catalogue price and the owned count, buys one per tap (the coin check before the cap check),
// and shows an error in its error colour for one second. The chest box is paid here and opened at once
// on the mystery-box page, which then returns to the shop.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Consumable row of the shop.
struct ButtonBuyItem : zv::ComponentT<ButtonBuyItem> {
    /// Seconds an error stays on the note.
    static constexpr float kErrorSeconds = 1.0f;
    int codeItem = 2;                  ///< 2 hoverboard, 3 chest box, 4 head start, 5 booster
    zv::Ref<zv::GameObject> textCost;  ///< price label
    zv::Ref<zv::GameObject> textNote;  ///< status line ("Total: N", errors)
    zv::Ref<zv::GameObject> textCoin;  ///< the page's coin counter
    glm::vec4 colorNotCoin{0.91f, 0.28f, 0.33f, 1.0f};  ///< colour of error messages
    glm::vec4 noteColor{1.0f};                          ///< the note's colour at rest
    bool showError = false;                             ///< an error is on the note

    void Start() override;
    void VisitRefs(zv::RefVisitor& v) override { v(textCost)(textNote)(textCoin); }
    /// Refreshes the price and the note.
    void LoadDataNow();
    /// The row's buy button.
    void ButtonClick();
    /// The row's normal note: "Total: N", or "Use right after purchase" for the chest box.
    std::string NormalNote() const;

  private:
    void ShowError(const std::string& text);
};
