#include "core/LoadDataGame.h"

#include <algorithm>
#include <memory>

#include "Settings.h"
#include "core/Modules.h"
#include "device.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"
#include "http.h"
#include "progress/SaveLoadData.h"

namespace {

// The desktop services, made once per process when nobody supplied them.
struct DesktopServices {
    zv::Settings settings = zv::Settings::Load();
    std::unique_ptr<zv::DesktopDevice> device;
    std::unique_ptr<zv::CurlHttp> http;
};

DesktopServices& Services() {
    static DesktopServices services;
    return services;
}

void ApplySettings(const zv::Settings& settings) {
    if (auto key = settings.Find("save.default_key")) SaveLoadData::SetDefaultKey(*key);
    if (auto base = settings.Find("scores.address")) {
        std::string prefix = *base;
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        for (std::string* link :
             {&Modules.linkPost, &Modules.linkGet, &Modules.linkGetCountry, &Modules.linkGetDataMultiplayer,
              &Modules.linkGetMissions, &Modules.linkGetChallenge})
            if (link->find("://") == std::string::npos) *link = prefix + *link;
    }
}

}  // namespace

const zv::Settings& LoadDataGame::AppSettings() {
    return Services().settings;
}

void LoadDataGame::Awake() {
    if (!Modules.engine) Modules.engine = &engine();
    if (!Modules.device || !Modules.http) {
        DesktopServices& s = Services();
        ApplySettings(s.settings);
        if (!Modules.device) {
            if (!s.device) s.device = std::make_unique<zv::DesktopDevice>(s.settings);
            Modules.device = s.device.get();
        }
        if (!Modules.http) {
            if (!s.http) s.http = std::make_unique<zv::CurlHttp>();
            Modules.http = s.http.get();
        }
    }
    if (auto& pump = engine().System<zv::HttpPump>(); !pump.http) pump.http = Modules.http;
    engine().time.timeScale = 1.0f;
    LoadAll();
    Modules.listResources = listResources;
}

void LoadDataGame::LoadAll() {
    zv::Prefs* store = SaveLoadData::Store();
    if (!store) {
        ZV_ERROR("LoadDataGame", "no settings store; starting with the first-launch profile");
        return;
    }
    Modules.totalUseGame = store->GetInt("SaveTotalUseGame", 0);
    if (Modules.totalUseGame == 0) {
        Modules.SaveNewDateTime("GetSkis");
        Modules.SaveNewDateTime("GetKey");
    }
    Modules.totalUseGame = std::clamp(Modules.totalUseGame, 0, 999) + 1;  // a corrupt count cannot overflow
    store->SetInt("SaveTotalUseGame", Modules.totalUseGame);
    store->Flush();
    Modules.LoadDataSave();
}
