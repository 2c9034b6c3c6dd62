#pragma once
// The loading screen: hands its two pools to the global state, has the segment pool build itself while
// a progress bar follows the build, then plays a closing transition and loads the game scene.
// Main thread only.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"

/// Loading-screen controller.
class LoadController : public zv::ComponentT<LoadController> {
  public:
    /// Scene loaded when the pools are built.
    std::string nameSceneLoad = "MainGame";
    /// The segment pool object.
    zv::Ref<zv::GameObject> poolTerrains;
    /// The pick-up pool object.
    zv::Ref<zv::GameObject> poolOthers;
    /// Fill image used as the progress bar.
    zv::Ref<zv::GameObject> imgProgress;
    /// Bar colour at fill 0.
    glm::vec4 colorStart{1.0f, 0.35f, 0.2f, 1.0f};
    /// Bar colour at fill 1.
    glm::vec4 colorEnd{0.2f, 0.9f, 0.35f, 1.0f};
    /// Closing transition panel.
    zv::Ref<zv::GameObject> effectPanel;

    /// The asynchronous load once started (empty before).
    std::shared_ptr<zv::SceneLoad> sceneLoad;
    /// Last fill shown (0..1).
    float fill = 0.0f;

    void Start() override;
    void VisitRefs(zv::RefVisitor& v) override { v(poolTerrains)(poolOthers)(imgProgress)(effectPanel); }

  private:
    void StartBuild();
    void UpdateProgress();
    void LoadNextScene();
    bool closing_ = false;
};
