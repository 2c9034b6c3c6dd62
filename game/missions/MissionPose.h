#pragma once
// Stages the mission and the challenge dialog for screenshots through the menu's own buttons: waits for
// the menu, taps MISSIONS or CHALLENGE and waits until the day's set has arrived from the score service.
#include <string>

namespace zv {
class Engine;
}

/// Poses "missions" and "challenge".
struct MissionPose {
    /// True for the poses staged here.
    static bool Handles(const std::string& pose);
    /// One step of staging; true once the screen is ready for its picture.
    static bool Step(zv::Engine& engine, const std::string& pose, double now);
};
