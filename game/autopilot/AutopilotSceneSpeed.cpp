/*
 * Sorts a frame as normal run, bonus road or neither before it runs, then adds its wall and game
 * time to that kind's totals.
 */
#include "autopilot/AutopilotSceneSpeed.h"

#include <cstdio>

#include "core/Modules.h"

void AutopilotSceneSpeed::Begin() {
    const bool running =
        Modules.statusGame == StatusGame::play || Modules.statusGame == StatusGame::bonusEffect;
    // The bonus effect counts only together with useBonus; without it the frame is left out of
    // both totals.
    kind_ = !running ? -1 : Modules.useBonus ? 1 : (Modules.statusGame == StatusGame::play ? 0 : -1);
    if (kind_ >= 0) start_ = std::chrono::steady_clock::now();
}

void AutopilotSceneSpeed::End(double dt) {
    if (kind_ < 0) return;
    wall_[kind_] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    game_[kind_] += dt;
}

std::string AutopilotSceneSpeed::Line() const {
    char line[96];
    auto speed = [&](int k) { return wall_[k] > 0.0 ? game_[k] / wall_[k] : 0.0; };
    std::snprintf(line, sizeof line, " sim_speed_normal=%.0f sim_speed_bonus_road=%.0f (bonus road %.0f s)",
                  speed(0), speed(1), game_[1]);
    return line;
}
