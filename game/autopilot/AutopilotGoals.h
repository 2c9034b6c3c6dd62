#pragma once
// The pilot's part in the daily goals: on the menu it accepts the day's mission and challenge through the
// dialogs' own Apply button when one is offered and not yet taken (the pick-up steering already goes for
// mission items and letters). Main thread only.

/// Daily goals for the autopilot.
struct AutopilotGoals {
    /// Accepts any offered, not yet accepted goal (call once a frame).
    static void Step();
    /// Goals completed since launch.
    static int MissionsDone();
    /// Challenges completed since launch.
    static int ChallengesDone();
};
