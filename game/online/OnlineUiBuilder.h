#pragma once
// Builds the online dialogs (find opponent, room browser, room lobby) and the room manager into the
// game scene, and a label component that shows an online label in the current language whenever it is
// shown. Main thread only.
#include <functional>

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

/// What the builder made.
struct OnlineParts {
    zv::GameObject* findOpponent = nullptr;  ///< the find-opponent dialog
    zv::GameObject* network = nullptr;       ///< the room browser
    zv::GameObject* room = nullptr;          ///< the room lobby
    zv::GameObject* manager = nullptr;       ///< the object with NetworkMagnager
};

/// Builder of the online part of the game scene.
struct OnlineUiBuilder {
    OnlineUiBuilder() = delete;
    /// Makes the dialogs under layer and the room manager; startRun starts a race's run, pauseButton is
    /// enabled again when a room is left (may be null).
    static OnlineParts BuildParts(zv::Engine& e, zv::GameObject* layer, zv::GameObject* pauseButton,
                                  std::function<void()> startRun);
    /// Makes the three dialogs under layer, stores them in the page (findOpponentsBox, networkBox,
    /// roomBox, textFindOpponents) and creates the room manager wired to them.
    static void Build(zv::Engine& e, PageMainGame& page, zv::GameObject* layer);
};
