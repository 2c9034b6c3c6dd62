#pragma once
// Game seconds per wall second, kept apart for frames on a bonus road and frames of the normal run, so the
// headless game shows what a bonus road costs.
#include <chrono>
#include <string>

/// Speed meter of the headless run by kind of frame.
class AutopilotSceneSpeed {
  public:
    /// Call before a frame.
    void Begin();
    /// Call after a frame of dt game seconds.
    void End(double dt);
    /// " sim_speed_normal=X sim_speed_bonus_road=Y" (0 where no frame of that kind ran).
    std::string Line() const;

  private:
    std::chrono::steady_clock::time_point start_;
    int kind_ = -1;  // 0 normal run, 1 bonus road, -1 neither (menus, crash, flights)
    double wall_[2] = {0.0, 0.0}, game_[2] = {0.0, 0.0};
};
