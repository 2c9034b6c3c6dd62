#pragma once
#include <functional>
#include <string>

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
class Notifications;
class Ads;
class VideoRecorder;
class Social;
}  // namespace zv

/// The services handed to the game; any of them may be missing (tests).
struct GameServices {
    const zv::Settings* settings = nullptr;      ///< settings of the outside services
    zv::Device* device = nullptr;                ///< identifier, language, clock, location
    zv::Http* http = nullptr;                    ///< web requests
    zv::Rooms* rooms = nullptr;                  ///< the room service client
    zv::Notifications* notifications = nullptr;  ///< come-back reminders
    zv::Ads* ads = nullptr;                      ///< house adverts
    zv::VideoRecorder* recorder = nullptr;       ///< run video recorder
    zv::Social* social = nullptr;                ///< the social network
    /// Puts a text on the system clipboard (the program's window library); empty = no clipboard.
    std::function<bool(const std::string&)> copyText = nullptr;
    /// Opens a mail draft (subject, body) in the mail program; empty = none.
    std::function<bool(const std::string&, const std::string&)> openMail = nullptr;

    /// Hands the services to the game running on engine: the record points at them, the save key and
    /// the score and social service addresses take their settings, and the engine polls the web client
    /// and the social network each frame.
    static void Use(zv::Engine& engine, const GameServices& services);
};
