#pragma once
// Calls from the shared routines of Modules into components that other parts of the game own (hero,
// track, pick-ups, chaser, missions, rival lists, adverts, UI widgets, particles). Each owner sets its
// hook when it is created; an empty hook is skipped, so the routines run with any subset of the scene.
// The hooks of parts still to come (missions, rivals, adverts, bonus road, rooms) say so.
// Main thread only.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace zv {
class GameObject;
}

/// Hooks into other parts' components; every one may be empty.
struct GameHooks {
    // Missions and challenges. Not wired yet: the daily missions and challenges set these.
    /// Resets the run's mission progress (missions).
    std::function<void()> resetMissions;
    /// Resets the run's challenge progress (missions).
    std::function<void()> resetChallenge;
    // Rivals and adverts.
    /// Loads the rivals of the new run (rival list loader on Modules.listResources). Not wired yet: the
    /// leaderboard pages' rival list (score service players, or social friends) sets it.
    std::function<void()> loadRivals;
    /// Shows an interstitial advert (AdsManager); run ends ask for it at the pace of CheckShowAds.
    std::function<void()> showInterstitial;
    // Track and pick-ups.
    /// Stores the track position reached (track controller's UpdateIndexRunTerrain).
    std::function<void()> updateIndexRunTerrain;
    /// Resets every pick-up of the pick-up pool.
    std::function<void()> resetPickUps;
    /// Starts building the segment pool (one instance per fixed step).
    std::function<void()> buildTerrainPool;
    /// Build progress of the segment pool, 0..1.
    std::function<float()> terrainPoolProgress;
    /// Ends the bonus road through its fall transition. Not wired yet: the bonus road sets it.
    std::function<void()> bonusRoadFall;
    /// Leaves and resets the online room. Not wired yet: the room client's matchmaking sets it.
    std::function<void()> resetRoom;
    // Hero and chaser on save-me.
    /// Clears the hero's power-ups.
    std::function<void()> clearHeroPowerUps;
    /// Restarts the hero's movement.
    std::function<void()> restartHeroMovement;
    /// Resets and hides obstacles and pick-ups within radius (world units) of the hero.
    std::function<void(float radius)> clearAroundHero;
    /// Restarts the chaser.
    std::function<void()> restartChaser;
    /// Sets the hero's movement state to run.
    std::function<void()> setHeroRun;
    // UI widgets and effects on scene objects.
    /// Sets the text of the label on an object.
    std::function<void(zv::GameObject&, const std::string&)> setText;
    /// Enables or disables the image on an object.
    std::function<void(zv::GameObject&, bool)> setImageEnabled;
    /// Sets an image's fill (0..1) and colour.
    std::function<void(zv::GameObject&, float fill, const glm::vec4& colour)> setImageFill;
    /// Item code of an in-run buy button ("headStart", ...), "" when unknown.
    std::function<std::string(const zv::GameObject&)> buyButtonCode;
    /// Plays the particle system on an object.
    std::function<void(zv::GameObject&)> playParticles;
    /// Plays the closing transition of a panel.
    std::function<void(zv::GameObject&)> playClosingTransition;
};
