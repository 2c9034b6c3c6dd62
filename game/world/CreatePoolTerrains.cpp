/*
 * Instantiates segments from the scenes' code lists, with indexI and indexJ as the cursor and
 * runTime as the count towards totalObject. CallStart, reached through a hook set in Awake,
 * rewinds the cursor; FixedUpdate then calls BuildOne once per step, or BuildAll loops over it. A
 * scene's instances gather in listTerrainNow and move to listUseTerrain when its last entry is
 * done.
 */
#include "world/CreatePoolTerrains.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"
#include "world/DressingPool.h"
#include "world/TerrainInformation.h"

void CreatePoolTerrains::Awake() {
    // The hooks may outlive this component, so they look it up at each call; once it is gone,
    // progress reads 1.
    zv::Ref<CreatePoolTerrains> self(this);
    Modules.hooks.buildTerrainPool = [self] {
        if (CreatePoolTerrains* p = self.Get()) p->CallStart();
    };
    Modules.hooks.terrainPoolProgress = [self] {
        const CreatePoolTerrains* p = self.Get();
        return p ? p->GetPercent() : 1.0f;
    };
}

void CreatePoolTerrains::CallStart() {
    indexI = 0;
    indexJ = 0;
    runTime = 0;
    totalObject = 0;
    listTerrainNow.clear();
    listUseTerrain.clear();
    for (const auto& s : listSceneTerrain) totalObject += static_cast<int>(s.listTerrain.size());
    mesStart = true;
}

float CreatePoolTerrains::GetPercent() const {
    if (totalObject <= 0) return 1.0f;
    return static_cast<float>(runTime) / static_cast<float>(totalObject);
}

void CreatePoolTerrains::FixedUpdate() {
    if (mesStart && runTime < totalObject) BuildOne();
}

void CreatePoolTerrains::BuildAll() {
    // A build already under way carries on from where the fixed steps stopped.
    if (!mesStart) CallStart();
    while (runTime < totalObject) BuildOne();
}

void CreatePoolTerrains::BuildOne() {
    // Empty scenes are skipped (the content check rejects them; this keeps a bad list from stalling).
    while (indexI < static_cast<int>(listSceneTerrain.size()) &&
           listSceneTerrain[static_cast<size_t>(indexI)].listTerrain.empty()) {
        // An empty entry keeps the later scenes at their own index.
        listUseTerrain.emplace_back();
        ++indexI;
    }
    if (indexI >= static_cast<int>(listSceneTerrain.size())) {
        // Ends the build; BuildAll would otherwise loop for ever with nothing left to place.
        runTime = totalObject;
        return;
    }
    const auto& codes = listSceneTerrain[static_cast<size_t>(indexI)].listTerrain;
    const std::string& code = codes[static_cast<size_t>(indexJ)];
    zv::GameObject* tmpl = nullptr;
    for (auto& t : listTypeTerrain) {
        auto* info = t ? t->GetComponent<TerrainInformation>() : nullptr;
        if (info && info->codeTerrain == code) {
            tmpl = t.Get();
            break;
        }
    }
    zv::Ref<zv::GameObject> made;
    if (tmpl) {
        zv::GameObject* o = engine().Instantiate(*tmpl, &gameObject());
        auto* info = o->GetComponent<TerrainInformation>();
        info->GetStart();
        if (DressingPool* dressing = info->dressingPool.Get()) dressing->Prepare(*info);
        o->SetActive(false);
        made = o;
    } else {
        ZV_ERROR("track", "scene %d entry %d: no segment template has code \"%s\"; the slot stays empty",
                 indexI, indexJ, code.c_str());
    }
    // A slot without a template is stored empty and still counted, so entry i keeps matching code
    // i and runTime can reach totalObject.
    listTerrainNow.push_back(made);
    ++runTime;
    ++indexJ;
    if (indexJ >= static_cast<int>(codes.size())) {
        listUseTerrain.emplace_back(std::move(listTerrainNow));
        // A moved-from vector has no guaranteed content, so it is cleared before the next scene
        // uses it.
        listTerrainNow.clear();
        indexJ = 0;
        ++indexI;
    }
}
