#include "core/GameServices.h"

#include <string>

#include "Settings.h"
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "http.h"
#include "progress/SaveLoadData.h"

namespace {

// The save key and the score service's base address come from the settings.
void ApplySettings(const zv::Settings& settings) {
    if (auto key = settings.Find("save.default_key")) SaveLoadData::SetDefaultKey(*key);
    // The local service that scripts/play starts, unless the settings name another.
    {
        std::string prefix = settings.GetString("scores.address", "http://127.0.0.1:8470/");
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        for (std::string* link :
             {&Modules.linkPost, &Modules.linkGet, &Modules.linkGetCountry, &Modules.linkGetDataMultiplayer,
              &Modules.linkGetMissions, &Modules.linkGetChallenge})
            if (link->find("://") == std::string::npos) *link = prefix + *link;
    }
}

}  // namespace

void GameServices::Use(zv::Engine& engine, const GameServices& services) {
    Modules.engine = &engine;
    Modules.settings = services.settings;
    Modules.device = services.device;
    Modules.http = services.http;
    Modules.rooms = services.rooms;
    if (services.settings) ApplySettings(*services.settings);
    engine.System<zv::HttpPump>().http = services.http;
}
