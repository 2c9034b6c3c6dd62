#pragma once
// The pilot's online play: from the menu it opens the find-opponent dialog, races whoever it meets
// (the pilot of Autopilot steers the run as in any other), taps OKAY on the result and goes again. A
// pilot left alone in its own room for a few seconds gives up and looks again, so two pilots that
// created rooms at the same moment still meet. Each race the pilot has a stamina, a random span of
// game time after which it makes a mistake (a crash), so races end. Online play runs in real time:
// the race is against another process's clock (ZV_ONLINE_PACE runs it faster for tests;
// ZV_ONLINE_STAMINA=min,max sets the stamina range). Counts races, wins and losses as the result panel
// decides them.
#include <string>

#include "engine/scene/Component.h"

namespace zv {
class Engine;
}

/// Figures of the online pilot.
struct AutopilotOnlineStats {
    int races = 0;   ///< races decided
    int wins = 0;    ///< races won
    int losses = 0;  ///< races lost
    int fails = 0;   ///< races broken off by this client's lost connection
};

/// The online pilot component.
struct AutopilotOnline : zv::ComponentT<AutopilotOnline> {
    /// Shortest and longest stamina of a race, game seconds.
    float staminaMin = 4.0f, staminaMax = 16.0f;
    /// Pace frames to the wall clock (off in tests that step the engine themselves).
    bool realTime = true;
    /// Game seconds per wall second while paced (ZV_ONLINE_PACE, 0.25..8; both racers should agree).
    double pace = 1.0;
    /// The figures so far.
    AutopilotOnlineStats stats;

    void Start() override;
    void Update() override;

    /// Adds the online pilot to an engine (kept across scenes); it races on the game's room service.
    static AutopilotOnline* Attach(zv::Engine& engine);
    /// The summary line "online: races=N wins=N losses=N".
    std::string Summary() const;

  private:
    void Pace();
    float Draw(float lo, float hi);
    bool decided_ = false;
    bool inRace_ = false;
    double raceStart_ = 0.0;
    float stamina_ = 0.0f;
    double aloneSince_ = -1.0;
    int traceState_ = -1;
    float patience_ = 4.0f;
    int okayWait_ = 0;
    int lastFail_ = 0;
    unsigned seed_ = 1;
    double wallStart_ = -1.0;
    double gameStart_ = 0.0;
};
