#pragma once
// The room service client the game uses: the ENet client of zorvane-rooms at the address of the setting
// "rooms.address" (default 127.0.0.1:8471), made on first use, or a client a test put in its place.
// It is pumped once per frame by the engine's RoomsPump. Main thread only.
#include <string>

namespace zv {
class Rooms;
class Engine;
}  // namespace zv

/// Access to the room service client.
struct OnlineService {
    OnlineService() = delete;
    /// The game version every client greets with; other versions never meet.
    static constexpr const char* kGameVersion = "v1.0";
    /// The app id of this game at the service.
    static constexpr const char* kAppId = "zorvane";
    /// The client (made from the settings on first use) and pumped by engine from now on.
    static zv::Rooms& Get(zv::Engine& engine);
    /// Uses another client (not owned; nullptr = back to the ENet client).
    static void Set(zv::Rooms* rooms);
    /// The service address: the one given by SetAddress, else the setting.
    static std::string Address();
    /// Uses this service address ("host:port") from now on; call before the first Get.
    static void SetAddress(const std::string& address);
};
