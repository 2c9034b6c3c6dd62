#pragma once
// The daily goals during a run: counts the mission items and challenge letters the hero picks up, keeps
// the play-screen panels ("3/20" with the item's icon; the word's letters, collected ones in yellow) up
// to date, and shows the reward when a goal completes. Wires itself into the record's run-start hooks and
// the hero's pick-up call. Main thread only.
#include <string>

#include "core/GameEnums.h"
#include "engine/scene/Component.h"

namespace zv {
class Engine;
class GameObject;
}  // namespace zv

/// Mission and challenge progress on the play screen.
class MissionProgress : public zv::ComponentT<MissionProgress> {
  public:
    /// Goals completed since launch (autopilot details).
    static int missionsDone, challengesDone;

    /// Adds the children the panels need (icon and counter, letter row, reward content) and the hooks.
    static MissionProgress* Build(zv::Engine& e, zv::GameObject* holder, zv::GameObject* panelMissions,
                                  zv::GameObject* panelChallenge, zv::GameObject* panelBonus);
    /// Refreshes the mission panel from the armed mission.
    static void UpdateValueMissions();
    /// Refreshes the challenge panel: one letter per required letter, collected ones in yellow.
    static void UpdateValueChallenge();
    /// Shows the reward granted for a goal: the kind's picture and "x" with the amount.
    void ShowBonus(int kind, long long amount);
    /// One mission item or challenge letter picked up (the hero's pick-up call).
    void OnPickUp(TypeItems item, const std::string& value, int index);
    /// The instance of the scene (null when none).
    static MissionProgress* Instance();

  private:
    static MissionProgress*& Current();
};
