#pragma once
// Stages the online screens for screenshots: "online" opens the find-opponent dialog from the menu's
// online button and is ready once the countdown shows "2"; "rooms" opens the room browser and is ready
// once the lobby's rooms are listed; "race" and "raceresult" are played into by the online pilot and are
// ready once the opponent's picture has shown for a while, or once a result banner shows a milestone
// reward. Main thread only.
#include <string>

namespace zv {
class Engine;
}

/// Staging of the online screens.
struct OnlinePose {
    OnlinePose() = delete;
    /// True for the poses staged here.
    static bool Handles(const std::string& pose);
    /// One frame of staging at unscaled time now; answers true once the screen is ready for its picture.
    static bool Step(zv::Engine& engine, const std::string& pose, double now);
};
