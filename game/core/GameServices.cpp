#include "core/GameServices.h"

#include <string>

#include "Settings.h"
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "http.h"
#include "progress/SaveLoadData.h"
#include "social.h"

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
    // The project page the rating prompt and sharing open: linkChange + linkStoreGame (by default the
    // score service's redirect), and the game's icon shown with a share.
    if (auto page = settings.Find("links.change")) Modules.linkChange = *page;
    if (auto store = settings.Find("links.store")) Modules.linkStoreGame = *store;
    if (auto icon = settings.Find("links.icon")) Modules.linkIconGame = *icon;
    {
        std::string prefix = settings.GetString("scores.address", "http://127.0.0.1:8470/");
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        if (Modules.linkChange.empty()) Modules.linkChange = prefix + "Others/ChangeLink.php";
        if (Modules.linkIconGame.empty()) Modules.linkIconGame = prefix + "Others/Icons/IconMarrowfen.png";
    }
    Modules.linkSocial = settings.GetString("social.base_url", Modules.linkSocial);
}

}  // namespace

void GameServices::Use(zv::Engine& engine, const GameServices& services) {
    Modules.engine = &engine;
    Modules.settings = services.settings;
    Modules.device = services.device;
    Modules.http = services.http;
    Modules.rooms = services.rooms;
    Modules.notifications = services.notifications;
    Modules.ads = services.ads;
    Modules.recorder = services.recorder;
    Modules.social = services.social;
    Modules.copyText = services.copyText;
    Modules.openMail = services.openMail;
    if (services.settings) ApplySettings(*services.settings);
    engine.System<zv::HttpPump>().http = services.http;
    engine.System<zv::SocialPump>().social = services.social;
}
