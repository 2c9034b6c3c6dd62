#pragma once
// Temporary stand-in for the parts of the global game record the hero reads, until game/core/Modules.h
// lands; names and values follow the record's own. Main thread only.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"

/// State of the game loop.
enum class StatusGame { menu, start, play, pause, flyScene, over, bonusEffect, stop };
/// Movement state of the hero.
enum class StatusHero { idle, run, jump, down, left, right, fall, fallA, fallB, fallC };
/// Side on which the hero touched something.
enum class TypeCollider { top, bottom, right, left, front, slower };
/// Kind of crash.
enum class TypeFalling { front, back, backScene, policeCatch };
/// Behaviour of an obstacle on contact.
enum class TypeBarrier { normal, alwaysFall, neverFall, slowSpeed };
/// Animation state of the hero.
enum class TypeAniRun {
    none, idleMenu, runNormal, runMagnet, runSkis, runSkisMagnet, runRocket, runRocketMagnet, runCable,
    runCableMagnet, runJumper, runBonus, jumpNormal, jumpPower, jumpMagnet, jumpMagnetPower, jumpSkis,
    jumpSkisPower, jumpSkisMagnet, jumpSkisMagnetPower, fallNormal, fallMagnet, fallSkis, fallSkisMagnet,
    fallRocket, fallCable, fallJumper, moveNormalLeft, moveMagnetLeft, moveSkisLeft, moveSkisMagnetLeft,
    moveRocketLeft, moveRocketMagnetLeft, moveCableLeft, moveCableMagnetLeft, moveNormalRight,
    moveMagnetRight, moveSkisRight, moveSkisMagnetRight, moveRocketRight, moveRocketMagnetRight,
    moveCableRight, moveCableMagnetRight, downNormal, downMagnet, downSkis, downSkisMagnet, callSkis,
    balloonUp, balloonDown, balloonDriver, seeSideLeft, seeSideRight, wallLeftSkis, wallRightSkis,
    wallLeftSkisMagnet, wallRightSkisMagnet, dieFront, dieBack, dieBackScene, dieCatch
};

/// The fields of the global record the hero uses.
struct ModulesRecord {
    StatusGame statusGame = StatusGame::menu;  ///< game loop state
    bool useSkis = false, usePower = false, useMagnet = false, useRocket = false, useJumper = false,
         useCable = false, useBonus = false;  ///< power-up flags of the run
    float speedGame = 0.78f;          ///< game speed factor
    float speedAddMoreUse = 1.0f;     ///< extra track speed factor
    float speedSlowCollider = 0.0f;   ///< value of speedAddMoreUse after a side hit
    int distanceEnemy = 1;            ///< chaser distance state 0..2
    int timeFarEnemy = 5;             ///< seconds until the chaser drops back
    std::string gameGuide = "YES";    ///< tutorial pending
    float moreSpeedAni = 0.0f;        ///< added to running clip speed
    float maxSpeedAni = 1.75f;        ///< cap of running clip speed
    glm::vec2 KTCScenes{480.0f, 800.0f};  ///< reference screen, pixels
    std::string codeSkisUse = "001";  ///< selected hoverboard
    bool startViewOnline = false;     ///< online race
    bool startBonusRoad = false;      ///< bonus segment started
    bool allowUseHoverbike = true;    ///< head start allowed
    zv::Ref<zv::GameObject> mainCharacter;  ///< the hero
    zv::Ref<zv::GameObject> panelCrackGlass, panelChallenge, panelBGEffectBonus, mesSaveMeBox;  ///< HUD
    /// Allows or forbids the head start.
    void SetAllowHoverbike(bool allow) { allowUseHoverbike = allow; }
    /// Ends the run.
    void HandleGameOver() {}
};

/// The one record.
extern ModulesRecord Modules;
