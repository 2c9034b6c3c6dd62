#pragma once
// Entry points of other parts of the game that the hero calls: the camera, the tutorial, power-ups, the
// hoverboard, the balloon and bonus road, the chaser, the in-run dialogs, the room and the recorder.
// Each is set by the part that owns it when it is built; an empty entry is skipped. The entries of parts
// still to come (balloon, bonus road, online race, run videos) say so.
#include <functional>
#include <string>

namespace zv {
class GameObject;
}

/// The hero's outgoing calls, by the name of the routine they reach.
struct HeroLinks {
    /// Camera: follow the hero again with the default factor.
    std::function<void()> ResetTimeFollow;
    /// Camera: set the follow factor.
    std::function<void(float)> SetTimeFollow;
    /// Camera: lower the pitch by degrees (never below 0).
    std::function<void(float)> LowerPitch;
    /// Tutorial: the player made this move ("left", "right", "up", "down"); advances a matching step.
    std::function<void(const std::string&)> GuideStep;
    /// Power-ups: a jetpack or hoverbike timer is still running (the hero stays at the top).
    std::function<bool()> FlightTimerRunning;
    /// Power-ups: the trampoline, jetpack or hoverbike ends at the end of its flight.
    std::function<void()> RemoveFlight;
    /// Power-ups: every pending effect timer of the hero ends (crash).
    std::function<void()> CancelItemTimers;
    /// Hoverboard: called by a double tap.
    std::function<void()> CallSkis;
    /// Hoverboard: start riding along the touched wall (side: true = left).
    std::function<void(bool)> StartWallRide;
    /// Hoverboard: lost on a crash (clears the obstacles around and goes on).
    std::function<void()> LoseSkis;
    /// Hoverboard: every running hoverboard timer ends at once (used up by a catch).
    std::function<void()> EndSkisTimers;
    // Not wired yet: the balloon flight and the bonus road set these when they land.
    /// Balloon: one step of the climb and hover.
    std::function<void()> RunFlyBalloon;
    /// Balloon: the climb begins when the boarding clip has finished.
    std::function<void()> FlyBalloon;
    /// Balloon: the landing on the ground.
    std::function<void()> BalloonLanding;
    /// Bonus road: the fly-past step at the top of the leap; returns true while it holds the hero.
    std::function<bool()> BonusFlyPast;
    /// Bonus road: the background effect opens.
    std::function<void()> OpenBonusEffect;
    /// Bonus road: the hero leaves it (crash on the bonus road), polled end every 0.1 s.
    std::function<void()> LeaveBonusRoad;
    /// Bonus road: the object is a drop of the bonus road.
    std::function<bool(const zv::GameObject&)> IsBonusDrop;
    /// Bonus road: the drop is open (the hero falls through it).
    std::function<bool(const zv::GameObject&)> IsOpenBonusDrop;
    /// Chaser: moves to the catch position.
    std::function<void()> ChaserCatch;
    /// Dialogs: opens the save-me offer.
    std::function<void()> OpenSaveMe;
    /// Online: leave the match room instead of the save-me offer. Not wired yet: the online race sets it.
    std::function<void()> LeaveRoom;
    /// Recorder: stop the screen recording. Not wired yet: the run video recorder sets it.
    std::function<void()> StopRecording;
};
