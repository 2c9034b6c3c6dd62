#pragma once
// The pure rules behind power-ups, the hoverboard and the pulling fields: which timers count, how long a
// power-up lasts, the score multiplier, inventory caps, the hand-over between flights, the lane snap of a
// pick-up, the refusals of the hoverboard call and which field pulls. No scene objects: the hero
// controller and the timer panels apply what these decide. Main thread only.
#include <glm/glm.hpp>

#include "core/GameEnums.h"

struct ModulesRecord;

/// Power-up rules (static only).
struct PowerUpRules {
    PowerUpRules() = delete;

    // ---- Timers ----
    /// True when a timer of this kind counts the current fixed step: the jetpack's and hoverbike's always,
    /// the others only while playing and not flying.
    static bool TimerCounts(TypeItems kind, StatusGame status, bool useRocket, bool useJumper, bool useCable);
    /// Whole seconds of a duration drawn inside a range (drawn rounded halves to even).
    static int DurationSeconds(float drawn);
    /// Fill of a timer's progress bar: the fraction left, limited to 0..1 (0 for an empty timer).
    static float TimerFill(int totalTime, int runTimeCool);

    // ---- Score multiplier (on Modules.xPointPlayer, numberXpoint, useXPoint) ----
    /// A multiplier pick-up: doubles the multiplier unless one already runs; returns the amount added (0
    /// none).
    static int TakeMultiplier(ModulesRecord& m);
    /// End of the multiplier: takes its doubling off once; returns true when something changed.
    static bool EndMultiplier(ModulesRecord& m);
    /// A score booster spent in a run: one more for the rest of the run.
    static void UseScoreBooster(ModulesRecord& m);

    // ---- Inventory ----
    /// value + 1, lowered to cap when above it (a value already above the cap comes down to it).
    static int AddCapped(int value, int cap);

    // ---- Flights ----
    /// Track speed factor of a flight start (jetpack, hoverbike 1.0; trampoline 0.75; 0 for other kinds).
    static float FlightSpeedFactor(TypeItems kind);
    /// What a flight start does to the flights already running.
    struct FlightHandOver {
        bool attachModel = false;           ///< the flight's own model is attached (its flag was false)
        bool startTimer = false;            ///< the flight's timer starts or refreshes
        bool endRocketTimer = false;        ///< the jetpack's timer is ended
        bool endCableTimer = false;         ///< the hoverbike's timer is ended
        bool dropRocket = false;            ///< an active jetpack is dropped (flag and model)
        bool dropCable = false;             ///< an active hoverbike is dropped (flag and model)
        bool dropJumper = false;            ///< an active trampoline is dropped (flag)
        bool dropsEndFlightEffect = false;  ///< the drops switch the flight effect off (the trampoline's)
        bool hideSkis = true;               ///< the hoverboard model is hidden for the flight
        bool endRoll = false;               ///< a roll in progress ends
        TypeAniRun variant = TypeAniRun::runNormal;  ///< running variant after the start
    };
    /// The hand-over for a flight start of kind (jetpack, trampoline or hoverbike) from the current flags.
    static FlightHandOver HandOver(TypeItems kind, bool useRocket, bool useJumper, bool useCable,
                                   bool useMagnet);

    /// Lane (-1, 0, +1) of a pick-up at sideways position x: x rounded halves to even, -1 at or below -2,
    /// +1 at or above 2, else 0.
    static int LaneOfPoint(float x);

    // ---- Hoverboard ----
    /// Answer to a hoverboard call.
    enum class SkisCall { refused, allowed, allowedGuideStep };
    /// Whether a board may be called now (state, bonus road, active boards and flights, stock, tutorial);
    /// allowedGuideStep also advances the tutorial from step 4 to 5.
    static SkisCall CheckSkisCall(const ModulesRecord& m);

    // ---- Pulling fields ----
    /// True when a field of this kind pulls now: the magnet always, the sneakers only without the magnet,
    /// the hoverboard only without both.
    static bool FieldWorks(TypeMagnet type, bool useMagnet, bool usePower);
    /// A sneaker or hoverboard field takes a coin only in the hero's lane, below him and behind him.
    static bool LaneFieldTakes(const glm::vec3& hero, const glm::vec3& coin);
    /// Where a pulled coin moves this step: speed units towards target, never past it.
    static glm::vec3 StepTowards(const glm::vec3& from, const glm::vec3& target, float speed);
};
