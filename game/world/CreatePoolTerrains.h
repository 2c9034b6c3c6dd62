#pragma once
// The segment pool: one instance of a template for every entry of every scene's sequence, built one per
// fixed step while the loading screen shows, so the track never creates or destroys anything in a run.
// Lives on the object the loading screen stores in Modules.poolTerrains; that object survives scene
// changes.
#include <string>
#include <vector>

#include "core/Modules.h"
#include "engine/scene/Component.h"

/// One scene's sequence of segment codes.
struct ListCodeTerrain {
    /// Segment codes in order; a code may appear several times.
    std::vector<std::string> listTerrain;
    /// Holds the given list.
    explicit ListCodeTerrain(std::vector<std::string> list = {}) : listTerrain(std::move(list)) {}
};

/// One scene's built instances, entry i an instance of code i.
struct ListUseTerrain {
    /// Instances in sequence order.
    std::vector<zv::Ref<zv::GameObject>> listTerrain;
    /// Holds the given list.
    explicit ListUseTerrain(std::vector<zv::Ref<zv::GameObject>> list = {}) : listTerrain(std::move(list)) {}
};

/// Segment pool.
struct CreatePoolTerrains : zv::ComponentT<CreatePoolTerrains> {
    /// Every kind of segment (templates carrying a TerrainInformation).
    std::vector<zv::Ref<zv::GameObject>> listTypeTerrain;
    /// Per scene index, its sequence of codes.
    std::vector<ListCodeTerrain> listSceneTerrain;
    /// Per scene index, its instances (filled while building).
    std::vector<ListUseTerrain> listUseTerrain;
    /// Instances to build.
    int totalObject = 0;
    /// Instances built so far.
    int runTime = 0;
    /// Building has been started.
    bool mesStart = false;
    /// Scene built next.
    int indexI = 0;
    /// Entry built next.
    int indexJ = 0;
    /// Instances of the scene under construction.
    std::vector<zv::Ref<zv::GameObject>> listTerrainNow;

    /// Offers the build and its progress to the loading screen (Modules.hooks).
    void Awake() override;
    /// Resets the counters, counts the instances and starts building.
    void CallStart();
    /// Fraction built, 0..1 (1 when there is nothing to build).
    float GetPercent() const;
    /// True once every instance is built.
    bool IsComplete() const { return mesStart && runTime >= totalObject; }
    /// Builds one instance.
    void FixedUpdate() override;
    /// Builds everything that is left at once (tools, tests, benchmarks).
    void BuildAll();
    /// Remaps refs in copies.
    void VisitRefs(zv::RefVisitor& v) override {
        v(listTypeTerrain)(listTerrainNow);
        for (auto& u : listUseTerrain) v(u.listTerrain);
    }

  private:
    void BuildOne();
};
