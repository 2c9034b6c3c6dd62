#pragma once
// One row of the shop's upgrades panel: a power-up whose duration grows by three seconds a level. It shows
// the next level's price and a bar of the level out of ten, buys a level per tap (the coin check before
// the level check) and shows an error over the bar for one second.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Upgrade row of the shop.
struct ButtonUpgradesItem : zv::ComponentT<ButtonUpgradesItem> {
    /// Seconds an error stays on the note.
    static constexpr float kErrorSeconds = 1.0f;
    int codeItem = 0;  ///< 0 jetpack, 1 sneakers, 2 magnet, 3 multiplier, 4 hoverbike, 5 hoverboard
    zv::Ref<zv::GameObject> progressBox;              ///< the bar's container (hidden under an error)
    zv::Ref<zv::GameObject> progressFill;             ///< the bar's fill image
    zv::Ref<zv::GameObject> textCost;                 ///< price label
    zv::Ref<zv::GameObject> textNote;                 ///< error line
    zv::Ref<zv::GameObject> textCoin;                 ///< the page's coin counter
    glm::vec4 colorError{0.91f, 0.28f, 0.33f, 1.0f};  ///< colour of error messages
    glm::vec4 noteColor{1.0f};                        ///< the note's colour at rest
    bool showError = false;                           ///< an error is on the note

    void Start() override;
    void VisitRefs(zv::RefVisitor& v) override { v(progressBox)(progressFill)(textCost)(textNote)(textCoin); }
    /// Refreshes the price and the bar from the level.
    void LoadDataNow();
    /// The row's buy button.
    void ButtonClick();

  private:
    void ShowError(const std::string& text);
};
