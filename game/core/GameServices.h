#pragma once
// The outside services the program builds and hands to the game: the settings of the outside services,
// the device, the web client and the room service client. The game only keeps pointers
// (Modules.settings, .device, .http, .rooms); the
// program owns the services and keeps them alive until the engine is gone. Main thread only.

namespace zv {
class Device;
class Engine;
class Http;
class Rooms;
class Settings;
}  // namespace zv

/// The services handed to the game; any of them may be missing (tests).
struct GameServices {
    const zv::Settings* settings = nullptr;  ///< settings of the outside services
    zv::Device* device = nullptr;            ///< identifier, language, clock, location
    zv::Http* http = nullptr;                ///< web requests
    zv::Rooms* rooms = nullptr;              ///< the room service client

    /// Hands the services to the game running on engine: the record points at them, the save key and
    /// the score service addresses take their settings, and the engine polls the web client each frame.
    static void Use(zv::Engine& engine, const GameServices& services);
};
