#pragma once
// The headless autoplay entry of the game's main: plays the game with the pilot for a span of game time
// as fast as the machine allows and prints the summary line
// "autoplay: runs=R median_run_s=M worst_run_s=W cut_off=C sim_speed=X" (X = game seconds per wall second
// over the whole session, start-up included), after a details line (how runs ended, save-mes, the
// unfinished run, the speed after start-up). The run under way when the session ends counts as a run cut
// off (C = 1) with the seconds it lasted so far: it is in R and the median; the worst is that of the
// finished runs when there are any. With ZV_TRACE=1 in the environment it also prints the game state every 5
// s and what lay around the hero at each crash.
#include <string>

namespace zv {
class Engine;
}
struct Autopilot;

/// Options of an autoplay session.
struct AutopilotRunOptions {
    double seconds = 300.0;    ///< game seconds to play
    std::string contentDir;    ///< content folder ("" = the default)
    bool printDetails = true;  ///< also print crashes by kind and save-mes
    float skill = 1.0f;        ///< the pilot's skill, 0..1 (see Autopilot::skill)
    bool spend = true;         ///< the pilot shops between runs (see Autopilot::spend)
    bool online = false;       ///< race others on the room service instead of playing alone
};

/// Runs an autoplay session.
struct AutopilotRun {
    /// Adds the pilot to an engine (kept across scenes); the game must be started separately.
    static Autopilot* Attach(zv::Engine& engine);
    /// Starts the game on engine, plays options.seconds of game time and prints the summary; returns 0.
    static int Play(zv::Engine& engine, const AutopilotRunOptions& options);
    /// The summary line of a pilot after simSpeed game seconds per wall second (the run under way counts
    /// as cut off).
    static std::string Summary(const Autopilot& pilot, double simSpeed);
};
