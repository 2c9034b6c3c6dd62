#pragma once
// Builds the online dialogs (find opponent, room browser, room lobby) and the room manager into the
// game scene, and a label component that shows an online label in the current language whenever it is
// shown. Main thread only.
#include "engine/scene/Component.h"
#include "online/OnlineTexts.h"

namespace zv {
class Engine;
class GameObject;
}  // namespace zv
class PageMainGame;

/// A label (or an input's placeholder label) showing one OnlineText in the current language.
class OnlineLabel : public zv::ComponentT<OnlineLabel> {
  public:
    const OnlineText* text = nullptr;  ///< the label's texts
    bool bold = true;                  ///< bold font
    void OnEnable() override;
};

/// Builder of the online part of the game scene.
struct OnlineUiBuilder {
    OnlineUiBuilder() = delete;
    /// Makes the three dialogs under layer, stores them in the page (findOpponentsBox, networkBox,
    /// roomBox, textFindOpponents) and creates the room manager wired to them.
    static void Build(zv::Engine& e, PageMainGame& page, zv::GameObject* layer);
};
