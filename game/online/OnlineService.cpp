#include "online/OnlineService.h"

#include "Settings.h"
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "rooms.h"

namespace {
zv::Rooms* chosen = nullptr;  // a test's client
}  // namespace

std::string OnlineService::Address(const zv::Settings& settings) {
    return settings.GetString("rooms.address", "127.0.0.1:8471");
}

zv::Rooms& OnlineService::Get(zv::Engine& engine) {
    zv::Rooms* rooms = chosen ? chosen : Modules.rooms;
    if (!rooms) {
        // No service was handed in: the online buttons find no one, and nothing is sent anywhere.
        static zv::OfflineRooms offline;
        ZV_LOG("online", "no room service client given; playing offline");
        rooms = &offline;
    }
    engine.System<zv::RoomsPump>().rooms = rooms;
    return *rooms;
}

void OnlineService::Set(zv::Rooms* rooms) {
    chosen = rooms;
}
