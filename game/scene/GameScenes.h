#pragma once
// The game's two scenes: "Loading" (profile, segment pool built with a progress bar, closing transition)
// and "MainGame" (camera with the main page, track and camera controllers, hero and chaser templates,
// every screen, sounds and effects), both built in code from content/.
#include <string>

namespace zv {
class Engine;
}

/// Registers "Loading" and "MainGame" on the engine (content from contentDir, "" = the default).
void RegisterGameScenes(zv::Engine& engine, const std::string& contentDir = "");
/// Registers the scenes and starts with the loading scene.
void StartGame(zv::Engine& engine, const std::string& contentDir = "");

/// Builders of the two scenes (RegisterGameScenes registers these).
struct GameScenes {
    /// Name of the loading scene.
    static constexpr const char* kLoading = "Loading";
    /// Name of the game scene.
    static constexpr const char* kMainGame = "MainGame";
    /// Builds the loading scene.
    static void BuildLoading(zv::Engine& engine);
    /// Builds the game scene.
    static void BuildMainGame(zv::Engine& engine);
    /// Lets the hero and the track agree on layers: the track's obstacle layer is the hero's barrier layer,
    /// and the hero gets a layer of its own beside the track's pick-up layer (call after the track is built).
    static void ShareLayers(zv::Engine& engine);
};
