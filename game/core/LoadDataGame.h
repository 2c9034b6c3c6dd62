#pragma once
// The data loader of the loading scene: counts the launch, stamps the free-reward timers on the very
// first launch and loads the saved profile into the global state. It uses the services the program
// handed in (GameServices::Use) and builds none; without a device the profile keeps the build's save
// key and the system clock. Main thread only.
#include "engine/scene/Component.h"

/// Start-up data loader.
class LoadDataGame : public zv::ComponentT<LoadDataGame> {
  public:
    /// The object carrying the rival list loader; handed to Modules.listResources.
    zv::Ref<zv::GameObject> listResources;

    void Awake() override;
    void VisitRefs(zv::RefVisitor& v) override { v(listResources); }

    /// Counts the launch, stamps the timers on the first launch and loads the profile.
    static void LoadAll();
};
