/*
 * Polls both goal dialogs while the menu status holds and accepts through the dialog's own click
 * handler, keeping no state between calls; the counters come straight from MissionProgress.
 */
#include "autopilot/AutopilotGoals.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/scene/GameObject.h"
#include "locale/AllLanguages.h"
#include "missions/GoalDialog.h"
#include "missions/MissionProgress.h"

void AutopilotGoals::Step() {
    if (Modules.statusGame != StatusGame::menu) return;
    for (GoalKind kind : {GoalKind::mission, GoalKind::challenge}) {
        GoalDialog* d = GoalDialog::Of(kind);
        if (!d || d->Loading()) continue;
        const bool mission = kind == GoalKind::mission;
        const std::string& use = mission ? Modules.dataMissionsUse : Modules.dataChallengeUse;
        const std::string& offered = mission ? Modules.dataMissionsNew : Modules.dataChallengeNew;
        // Short-circuiting means CheckReceived runs only with a non-empty offer and no goal in
        // use; a non-empty result skips this kind.
        if (!use.empty() || offered.empty() || !MissionRules::CheckReceived(kind, offered).empty()) continue;
        // Shown with Apply: press it, as the player would.
        if (d->textNoContent && d->textNoContent->activeSelf()) continue;
        // The caption must equal the current language's apply text exactly; otherwise nothing is
        // pressed and a later call tries again.
        if (UiHooks::Text(d->textApplyCancel.Get()) != AllLanguages::menuApply[Modules.indexLanguage])
            continue;
        d->ButtonApplyCancelClick();
    }
}

int AutopilotGoals::MissionsDone() {
    return MissionProgress::missionsDone;
}

int AutopilotGoals::ChallengesDone() {
    return MissionProgress::challengesDone;
}
