#pragma once
// Builds the mission and the challenge dialog of the menu and their controllers.
#include "missions/MissionRules.h"

namespace zv {
class Engine;
class GameObject;
}  // namespace zv

/// Scene construction of the daily goal dialogs.
struct GoalDialogBuilder {
    /// The dialog of kind under layer (hidden), with its GoalDialog on an always-active holder under
    /// controllers; returns the dialog.
    static zv::GameObject* Build(zv::Engine& e, zv::GameObject* layer, zv::GameObject* controllers,
                                 GoalKind kind);
};
