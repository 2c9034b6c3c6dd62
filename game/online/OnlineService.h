#pragma once
// The room service client the game uses: a client a test put in its place, else the one the program
// handed in (Modules.rooms: the ENet client of zorvane-rooms at the setting "rooms.address", default
// 127.0.0.1:8471), else an offline client that refuses every request. It is pumped once per frame by
// the engine's RoomsPump. Main thread only.
#include <string>

namespace zv {
class Rooms;
class Engine;
class Settings;
}  // namespace zv

/// Access to the room service client.
struct OnlineService {
    OnlineService() = delete;
    /// The game version every client greets with; other versions never meet.
    static constexpr const char* kGameVersion = "v1.0";
    /// The app id of this game at the service.
    static constexpr const char* kAppId = "zorvane";
    /// The client in use, pumped by engine from now on.
    static zv::Rooms& Get(zv::Engine& engine);
    /// Uses another client (not owned; nullptr = back to the handed-in one).
    static void Set(zv::Rooms* rooms);
    /// The service address from the settings ("rooms.address", default 127.0.0.1:8471).
    static std::string Address(const zv::Settings& settings);
};
