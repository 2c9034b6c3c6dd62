#pragma once
// Stages the screens of the adverts, the rating prompt and the run video for screenshots, through the
// game's own paths: "rate" is a fourth launch's menu, where the prompt opens by itself; "interstitial"
// plays a run into a crash, declines the save-me offer and waits for the game-over advert's close
// button; "rewarded" asks for a rewarded video from the menu; "video" records part of a run with the
// record and stop buttons and opens the share panel; "videosaveme" records a run up to a crash and
// shows the save-me offer with its share-video button. Main thread only.
#include <string>

namespace zv {
class Engine;
}

/// Staging of the service screens.
struct ServicePose {
    ServicePose() = delete;
    /// True for the poses staged here.
    static bool Handles(const std::string& pose);
    /// True for the poses whose run the pilot plays while they are staged.
    static bool PilotPlays(const std::string& pose);
    /// The profile as those screens need it (run while the loading scene shows).
    static void Prepare(const std::string& pose);
    /// One frame of staging at unscaled time now; true once the screen is ready for its picture.
    static bool Step(zv::Engine& engine, const std::string& pose, double now);
};
