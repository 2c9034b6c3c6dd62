#pragma once
// The data loader of the loading scene: counts the launch, stamps the free-reward timers on the very
// first launch and loads the saved profile into the global state. When the record has no engine,
// device or web client yet it takes this engine and the desktop ones (configured from zorvane.toml).
// Main thread only.
#include "engine/scene/Component.h"

namespace zv {
class Settings;
}

/// Start-up data loader.
class LoadDataGame : public zv::ComponentT<LoadDataGame> {
  public:
    /// The object carrying the rival list loader; handed to Modules.listResources.
    zv::Ref<zv::GameObject> listResources;

    void Awake() override;
    void VisitRefs(zv::RefVisitor& v) override { v(listResources); }

    /// The settings of the outside services (zorvane.toml and the environment), read once.
    static const zv::Settings& AppSettings();
    /// Counts the launch, stamps the timers on the first launch and loads the profile.
    static void LoadAll();
};
