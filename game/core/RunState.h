#pragma once
// The fields of the global record that belong to one run, in two layers: what save-me clears as well
// (SaveMeState) and what only a new run resets (RunState). Both are bases of ModulesRecord, so the code
// reads Modules.coinPlayer as usual, and a reset assigns a fresh layer: each start value is written
// once, here. Not saved. Main thread only.
#include "core/GameEnums.h"

/// Cleared by every new run and by save-me.
struct SaveMeState {
    // ---- Power-up flags of the run (hero) ----
    bool useSkis = false;    ///< hoverboard ridden; hero
    bool usePower = false;   ///< super sneakers; hero
    bool useMagnet = false;  ///< coin magnet; hero
    bool useRocket = false;  ///< jetpack; hero
    bool useJumper = false;  ///< trampoline; hero
    bool useXPoint = false;  ///< score multiplier; hero
    bool useCable = false;   ///< hoverbike; hero
    bool useBonus = false;   ///< bonus road; hero

    float speedAddMoreUse = 1.0f;    ///< extra track speed factor (flying, side hit); hero
    bool getPointFirst = false;      ///< game-over slide of the track has begun; track
    bool runGameOverEffect = false;  ///< game-over slide has run its distance; track
};

/// Reset by every new run (ResetGame), on top of what save-me clears.
struct RunState : SaveMeState {
    StatusGame statusGame = StatusGame::menu;  ///< game loop state; ResetGame, main page, hero
    bool startBonusRoad = false;               ///< track started a bonus-road segment; track
    float speedGame = 0.78f;                   ///< game speed factor; track speed ramp
    int coinPlayer = 0;                        ///< coins collected this run; pick-ups
    float scorePlayer = 0.0f;                  ///< score of this run (points); track controller
    int xPointPlayer = 1;                      ///< current score multiplier; power-ups
    int numberXpoint = 1;           ///< multiplier remembered during the multiplier power-up; power-ups
    bool allowUseHoverbike = true;  ///< head start allowed (false in tunnels, tutorial); SetAllowHoverbike
    int distanceEnemy = 1;          ///< chaser: 2 out of sight, 1 right behind, 0 caught; chaser, hero
    int timeSaveMe = 0;             ///< save-mes used this run; RebornGame
    int totalMysteryBox = 0;        ///< mystery boxes collected this run; pick-ups
    float pitchCoin = 0.95f;        ///< pitch of the next coin sound (factor); PlayAudioClipFree
    float oldTime = 0.0f;           ///< game time of the last coin sound in the pitch rule (s), 0 none; sound
    bool showScorePlay = false;     ///< results page opened straight after a run; HandleGameOver
    bool startViewOnline = false;   ///< run is an online race; rooms
};
