#pragma once
// Stages the social screens for screenshots through the game's own buttons: "login" taps the results
// page's friends tab and its login button and types a name; "invite" taps the menu's invite button and
// INVITE NOW, logs in through the login dialog that opens (a running score service makes the account),
// and does it again to reach the invite dialog with the player's code; "share" taps the menu's share
// button and SHARE NOW to reach the share panel; "friends" opens the results page's friends tab of a
// player logged in on an earlier start and waits for the friends' scores. Main thread only.
#include <string>

namespace zv {
class Engine;
}

/// Staging of the social screens.
struct SocialPose {
    SocialPose() = delete;
    /// True for the poses staged here.
    static bool Handles(const std::string& pose);
    /// One frame of staging at unscaled time now; true once the screen is ready for its picture.
    static bool Step(zv::Engine& engine, const std::string& pose, double now);
};
