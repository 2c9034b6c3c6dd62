/*
 * Prepares the global state at start-up. Awake fills in the engine and web client if they are not
 * set yet, then LoadAll counts the launch and loads the profile.
 */
#include "core/LoadDataGame.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"
#include "http.h"
#include "progress/ProfileKeys.h"
#include "progress/SaveLoadData.h"

void LoadDataGame::Awake() {
    if (!Modules.engine) Modules.engine = &engine();
    if (!Modules.http) ZV_LOG("LoadDataGame", "no web client given; the game plays offline");
    if (auto& pump = engine().System<zv::HttpPump>(); !pump.http) pump.http = Modules.http;
    engine().time.timeScale = 1.0f;
    LoadAll();
    Modules.listResources = listResources;
}

void LoadDataGame::LoadAll() {
    zv::Prefs* store = SaveLoadData::Store();
    // Returning here leaves the launch uncounted and Modules with its present values; Awake still
    // hands over listResources.
    if (!store) {
        ZV_ERROR("LoadDataGame", "no settings store; starting with the first-launch profile");
        return;
    }
    const ProfileKey* launches = ProfileKeys::Of(&ModulesRecord::totalUseGame);
    if (!launches) return;
    Modules.totalUseGame = store->GetInt(launches->key, 0);
    // This must be tested before the count is raised, as only a stored 0 or a missing entry marks
    // the first launch.
    if (Modules.totalUseGame == 0) {
        Modules.SaveNewDateTime("GetSkis");
        Modules.SaveNewDateTime("GetKey");
    }
    // Capped at 1000; a stored count beyond that (even the largest int) stays there without overflow.
    Modules.totalUseGame = std::clamp(Modules.totalUseGame, 0, 999) + 1;
    // A stored 1000 is clamped to 999 and written back as 1000; a negative count becomes 1.
    store->SetInt(launches->key, Modules.totalUseGame);
    store->Flush();
    Modules.LoadDataSave();
}
