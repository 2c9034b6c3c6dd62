/*
 * Runs the loading screen as a chain of timed calls: Start publishes the pools, StartBuild begins
 * the build one second later, UpdateProgress polls it every 0.02 seconds, and LoadNextScene
 * follows 1.2 seconds after the bar fills.
 */
#include "core/LoadController.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/scene/GameObject.h"

void LoadController::Start() {
    Modules.poolTerrains = poolTerrains;
    Modules.poolOthers = poolOthers;
    Invoke("StartBuild", 1.0f, [this] { StartBuild(); });
}

void LoadController::StartBuild() {
    if (Modules.hooks.buildTerrainPool) Modules.hooks.buildTerrainPool();
    InvokeRepeating("UpdateProgress", 0.0f, 0.02f, [this] { UpdateProgress(); });
}

void LoadController::UpdateProgress() {
    // The repeating call keeps firing until LoadNextScene cancels it, so this test prevents a
    // second closing transition and load.
    if (closing_) return;
    // Without a progress hook the build counts as finished, so the screen still moves on.
    const float progress = Modules.hooks.terrainPoolProgress ? Modules.hooks.terrainPoolProgress() : 1.0f;
    fill = std::clamp(progress, 0.0f, 1.0f);
    const glm::vec4 colour = colorStart + (colorEnd - colorStart) * fill;
    if (zv::GameObject* bar = imgProgress.Get(); bar && Modules.hooks.setImageFill)
        Modules.hooks.setImageFill(*bar, fill, colour);
    if (fill < 1.0f) return;
    // The bar is full: close once.
    closing_ = true;
    if (zv::GameObject* panel = effectPanel.Get()) {
        panel->SetActive(true);
        if (Modules.hooks.playClosingTransition) Modules.hooks.playClosingTransition(*panel);
    }
    Invoke("LoadNextScene", 1.2f, [this] { LoadNextScene(); });
}

void LoadController::LoadNextScene() {
    CancelInvoke();
    sceneLoad = engine().LoadSceneAsync(nameSceneLoad);
}
