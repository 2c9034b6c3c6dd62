#pragma once
// Turns the track content into scene objects: one inactive template per segment (ground, side scenery,
// obstacles with their colliders and records, pick-ups, coin lines and every alternative), the segment
// pool's lists, and the pools of the airborne trail. Models and sounds are looked up through the hooks,
// so a headless build and the tests run without them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "world/TrackContent.h"

namespace zv {
class Engine;
class GameObject;
}  // namespace zv
struct CreatePoolTerrains;
struct DressingPlace;
struct DressingPool;
struct HighItemsController;
struct TerrainController;
struct TerrainInformation;

/// Builder of the track's scene objects.
class SegmentFactory {
  public:
    /// Builds a model by name under parent (returns the model's root, or null when it has none).
    using ModelHook = std::function<zv::GameObject*(const std::string& model, zv::GameObject& parent)>;
    /// Finds a sound clip by name (empty when unknown).
    using ClipHook = std::function<zv::AudioClipPtr(const std::string& name)>;

    /// Layer names used by the track.
    static constexpr const char* kGroundLayer = "Ground";
    static constexpr const char* kObstacleLayer = "Obstacle";
    static constexpr const char* kItemLayer = "Item";
    /// Ground style built of dipping, falling tiles (bonus roads), and the model of one tile.
    static constexpr const char* kTileGround = "bonustiles";
    static constexpr const char* kTileModel = "world_tile_bonus";
    /// Length of a tile along the track, about (a segment holds a whole number of rows).
    static constexpr float kTileLength = 10.0f;

    /// A model hook that reads content/models/<name>.json once per name (a bad or missing file is logged
    /// once and builds nothing).
    static ModelHook ContentModels(zv::Engine& engine, const std::string& modelsDir);
    /// Every model name the content uses (obstacles, pick-ups, grounds, scenery, lights).
    static std::vector<std::string> ModelNames(const TrackContent& content);

    /// A factory for engine and content; hooks may be empty.
    SegmentFactory(zv::Engine& engine, const TrackContent& content, ModelHook models = {},
                   ClipHook clips = {});

    /// Builds every template under templatesParent (kept inactive) and fills the pool's template and
    /// sequence lists; the pool is not built yet (CallStart does that). The district dressing is lent by
    /// a DressingPool it adds to the pool's object.
    void FillPool(CreatePoolTerrains& pool, zv::GameObject& templatesParent);
    /// Sets the controller's normal and bonus scene lists and its authored values from the content.
    void FillSceneLists(TerrainController& controller) const;
    /// Builds the trail's coin and power-up pools (and their effect pools) under parent.
    void FillTrailPools(HighItemsController& trail, zv::GameObject& parent, int coins = 40);
    /// Builds one segment template (an inactive tree), dressed with its district's pieces when given
    /// (after FillPool they are lent from the dressing pool when the segment is shown).
    zv::GameObject* BuildTemplate(const SegmentTemplate& t, zv::GameObject& parent,
                                  const SceneSequence* district = nullptr);
    /// Layer index of a track layer, defined on first use (8 ground, 9 obstacle, 10 item).
    int Layer(const char* name);

  private:
    zv::GameObject* BuildPlacement(const PlacementSpec& p, zv::GameObject& displays, zv::GameObject& insteads,
                                   zv::GameObject& coinParent, zv::GameObject& coinInsteads,
                                   float segmentLength);
    zv::GameObject* BuildObstacle(const ObstacleKind& k, const PlacementSpec& p, zv::GameObject& parent,
                                  bool armed = true);
    void AddColliders(const ObstacleKind& k, zv::GameObject& root);
    zv::GameObject* BuildItem(const ItemKind& k, const PlacementSpec& p, zv::GameObject& parent,
                              const glm::vec3& at);
    void Model(const std::string& name, zv::GameObject& parent);
    bool Lendable(const std::string& model);
    void BuildTiles(const SegmentTemplate& t, zv::GameObject& ground);
    void Dress(const SegmentTemplate& t, const SceneSequence& district, zv::GameObject& side,
               std::vector<DressingPlace>& places);
    void SideModel(const std::string& model, const glm::vec3& at, float yaw, float stretch,
                   zv::GameObject& side, std::vector<DressingPlace>& places);
    static void AddSignalLights(zv::GameObject& signal);

    zv::Engine& engine_;
    const TrackContent& content_;
    ModelHook models_;
    ClipHook clips_;
    DressingPool* dressingPool_ = nullptr;           // lends the look-only pieces (set by FillPool)
    std::vector<DressingPlace>* lending_ = nullptr;  // the template being built records its models here
    std::vector<zv::Ref<zv::GameObject>> anchors_;   // ... under these objects of it
    std::map<std::string, bool> lendable_;           // by model: drawn shapes only
};
