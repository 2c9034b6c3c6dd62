#include "missions/MissionPose.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "engine/core/Engine.h"
#include "missions/GoalDialog.h"

namespace {
double shownAt = -1.0;  // when the menu was first seen
double loadedAt = -1.0;
bool opened = false;
}  // namespace

bool MissionPose::Handles(const std::string& pose) {
    return pose == "missions" || pose == "challenge";
}

bool MissionPose::Step(zv::Engine& engine, const std::string& pose, double now) {
    zv::GameObject* cam = engine.Find("Main Camera");
    PageMainGame* page = cam ? cam->GetComponent<PageMainGame>() : nullptr;
    if (!page || Modules.statusGame != StatusGame::menu) return false;
    if (shownAt < 0) shownAt = now;
    const GoalKind kind = pose == "missions" ? GoalKind::mission : GoalKind::challenge;
    GoalDialog* dialog = GoalDialog::Of(kind);
    // The launch's own download (and its auto-accept) ends first, then the player taps the button.
    if (!opened && now - shownAt > 1.5 && dialog && !dialog->Loading()) {
        opened = true;
        if (kind == GoalKind::mission)
            page->ButtonMissionsClick();
        else
            page->ButtonChallengeClick();
    }
    if (!opened || !dialog || dialog->Loading()) return false;
    if (loadedAt < 0) loadedAt = now;
    return now - loadedAt > 1.0;  // the dialog has popped in
}
