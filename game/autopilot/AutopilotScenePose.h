#pragma once
// Staged screens of the balloon flight, the bonus road and a jetpack flight: a balloon, bonus-road or jetpack
// pick-up of the pool is put on the segment under the hero, just ahead of him, and the game takes it from
// there.
#include <string>

class HeroController;
namespace zv {
class Engine;
}

/// The "balloon", "bonusroad" and "jetpack" poses.
struct AutopilotScenePose {
    /// True for the pose names handled here.
    static bool Handles(const std::string& pose);
    /// Puts the pose's pick-up in the hero's way; false when the pool has none to lend.
    static bool Stage(zv::Engine& engine, const std::string& pose, HeroController& hero);
    /// True once the pose shows: the balloon climbing over the road, or the hero running on the bonus road.
    static bool Ready(const zv::Engine& engine, const std::string& pose, double secondsSinceStaged);
};
