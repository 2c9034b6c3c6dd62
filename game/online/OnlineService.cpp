#include "online/OnlineService.h"

#include <memory>

#include "Settings.h"
#include "engine/core/Engine.h"
#include "rooms.h"

namespace {
std::unique_ptr<zv::EnetRooms> ownClient;
zv::Rooms* chosen = nullptr;
std::string givenAddress;
}  // namespace

void OnlineService::SetAddress(const std::string& address) {
    givenAddress = address;
}

std::string OnlineService::Address() {
    if (!givenAddress.empty()) return givenAddress;
    return zv::Settings::Load().GetString("rooms.address", "127.0.0.1:8471");
}

zv::Rooms& OnlineService::Get(zv::Engine& engine) {
    if (!chosen) {
        if (!ownClient) ownClient = std::make_unique<zv::EnetRooms>(Address(), kAppId);
        chosen = ownClient.get();
    }
    engine.System<zv::RoomsPump>().rooms = chosen;
    return *chosen;
}

void OnlineService::Set(zv::Rooms* rooms) {
    chosen = rooms;
}
