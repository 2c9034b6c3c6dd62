#pragma once
// The track as data: obstacle and pick-up kinds, segment templates and scene sequences, read from
// content/track/*.json by TrackContentLoader and turned into pooled segment templates by SegmentFactory.
// Plain values only; nothing here touches the scene.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

/// One solid (or trigger) box of an obstacle kind, with what the hero's collision handling reads.
struct ColliderSpec {
    glm::vec3 center{0.0f};     ///< centre in the obstacle's local space
    glm::vec3 size{1.0f};       ///< full size
    bool ramp = false;          ///< top slopes up along +z from the near end (a ramp onto a roof)
    int typeBarrier = 0;        ///< TypeBarrier value
    int typeFalling = 1;        ///< TypeFalling value (back)
    bool supportSkis = false;   ///< a hoverboard rider may wall-jump off it
    bool isWallLeft = false;    ///< side wall on the hero's left
    bool isWallRight = false;   ///< side wall on the hero's right
    bool neverDestroy = false;  ///< survives the clear-up around a revived hero
};

/// An obstacle kind: a model and its colliders, shared by every placement of the kind.
struct ObstacleKind {
    std::string name;                     ///< key used by placements
    std::string model;                    ///< model name in content/models
    float length = 1.0f;                  ///< lengthBarrier, world units along z
    float speedMove = 0.0f;               ///< own motion per fixed step per unit of game speed
    float farMoreHide = 0.0f;             ///< extra distance behind the hero before hiding
    std::string horn;                     ///< sound clip name ("" = none)
    int percentPlay = 100;                ///< chance of horn and lights
    float distancePlay = 70.0f;           ///< z at which the horn is decided
    bool lights = false;                  ///< carries lights switched on with the horn
    std::vector<ColliderSpec> colliders;  ///< at least one
};

/// A pick-up kind: model, trigger size and spin.
struct ItemKind {
    std::string name;           ///< key used by placements ("coin", "magnet", ...)
    int typeItem = 0;           ///< TypeItems value
    std::string model;          ///< model name ("" for invisible markers)
    glm::vec3 trigger{1.5f};    ///< trigger box size
    float speedRotate = 50.0f;  ///< spin in degrees per second
};

/// What stands in for a display object when it does not show (its objectOther).
struct PlacementSpec;

/// One obstacle, pick-up or coin line placed on a segment.
struct PlacementSpec {
    enum class Kind { obstacle, item, coins };
    Kind kind = Kind::obstacle;            ///< what this entry places
    std::string name;                      ///< obstacle kind or item kind
    glm::vec3 position{0.0f};              ///< local position of the first object (x from the lane)
    int percentShow = 100;                 ///< chance to show when armed
    bool hasSpeedMove = false;             ///< speedMove overrides the kind's
    float speedMove = 0.0f;                ///< own motion (moving obstacles)
    bool heightItem = false;               ///< high pick-up (reached only while flying or bouncing)
    int count = 1;                         ///< coins: number in the line
    float step = 3.0f;                     ///< coins: spacing along z
    float arc = 0.0f;                      ///< coins: peak height of a jump arc (0 = flat run)
    std::shared_ptr<PlacementSpec> other;  ///< alternative shown in its place, or null
    std::string where;                     ///< "file: segment CODE obstacles[2]" for messages
};

/// One segment template.
struct SegmentTemplate {
    std::string code;                       ///< codeTerrain
    float length = 30.0f;                   ///< lengthTerrain
    std::vector<std::string> alternatives;  ///< listTerrainRan
    int percentRan = 0;                     ///< chance an alternative replaces it
    bool supportMenu = true;                ///< may be the first segment when resuming at the menu
    int handelPerTime = 10;                 ///< objects re-armed per frame
    std::string ground;                     ///< ground style: "", "rail", "road", "water", "bridge"
    struct Scenery {
        std::string model;         ///< model name
        glm::vec3 position{0.0f};  ///< local position
        float yaw = 0.0f;          ///< rotation about y, degrees
    };
    std::vector<Scenery> scenery;           ///< side scenery (objectTwoSide)
    std::vector<PlacementSpec> placements;  ///< display objects, with their alternatives
    std::string file;                       ///< file it came from
};

/// A district's sky, light and fog (scenes.json "look"); what a file leaves out follows its skyColour.
struct SceneLook {
    glm::vec3 skyTop{0.28f, 0.39f, 0.5f};         ///< sky straight overhead
    glm::vec3 skyHorizon{0.5f, 0.7f, 0.9f};       ///< sky at the horizon
    glm::vec3 fogColour{0.5f, 0.7f, 0.9f};        ///< colour far things fade into
    glm::vec2 fogRange{70.0f, 230.0f};            ///< fog starts and is complete at these distances, units
    glm::vec3 sunDirection{-0.12f, 0.13f, 1.0f};  ///< towards the sun (or, under a dark sky, the moon)
    float sunSize = 3.2f;                         ///< angular radius of the disc, degrees
    float clouds = 0.45f;                         ///< share of the sky under clouds, 0..1
    glm::vec3 farGround{0.30f, 0.29f, 0.27f};     ///< colour of the land out to the horizon
    glm::vec3 lightColour{1.0f, 0.97f, 0.9f};     ///< colour of the sunlight (or moonlight)
    float lightIntensity = 1.0f;                  ///< its strength
    glm::vec2 lightAngles{48.0f, -35.0f};         ///< pitch and yaw the light shines along, degrees
    glm::vec3 ambient{0.42f, 0.45f, 0.52f};       ///< soft fill everywhere
};

/// A piece every segment of a district carries, repeated along its length (platforms, fences, lamps, far
/// buildings), so the district is dressed to the horizon whatever segment comes.
struct SceneDressing {
    std::string model;         ///< model name
    glm::vec3 position{0.0f};  ///< local position of a copy (z from the segment's middle)
    float yaw = 0.0f;          ///< rotation about y, degrees
    float every = 0.0f;        ///< copies this many units apart over the segment's length (0 = one copy)
    float span = 0.0f;         ///< the model's own length: one copy stretched along z to the segment's
                               ///< length (0 = not stretched)
};

/// One scene: a theme and its ordered sequence of segment codes.
struct SceneSequence {
    std::string name;                                 ///< e.g. "railyard"
    bool bonus = false;                               ///< a bonus-road scene
    glm::vec4 groundColour{0.5f, 0.5f, 0.5f, 1.0f};   ///< ground tint
    glm::vec4 sceneryColour{0.7f, 0.7f, 0.7f, 1.0f};  ///< side scenery tint
    glm::vec4 skyColour{0.5f, 0.7f, 0.9f, 1.0f};      ///< sky / fog colour
    SceneLook look;                                   ///< sky, light and fog
    std::vector<SceneDressing> dressing;              ///< pieces along every segment of the scene
    std::vector<std::string> sequence;                ///< listTerrain: segment codes in order
    std::string file;                                 ///< file it came from
};

/// Authored values of the track controller (scenes.json "track"); unset ones keep the controller's own.
struct TrackTuning {
    float numEditSpeed = 0.75f;    ///< world units per second per unit of game speed
    float pointBySpeed = 1.0f;     ///< score per world unit
    float timeChangeSpeed = 3.0f;  ///< seconds between speed ramp steps
    float stepSpeedMove = 0.001f;  ///< speed added per ramp step
    float destanShowMore = 15.0f;  ///< recycle distance behind the hero
    int maxShowTerrainFront = 4;   ///< segments shown at once
    int maxShowTerrainBack = 4;    ///< segments placed when a bonus road starts
};

/// The side walls every segment carries beyond the outer lanes, stretched over its whole length.
struct LaneBounds {
    std::string left, right;                 ///< obstacle kinds of the left and right wall
    float leftX = -7.7f;                     ///< sideways place of the left wall
    float rightX = 7.7f;                     ///< sideways place of the right wall
    static constexpr float kMinTop = 10.0f;  ///< a wall reaches at least this high (no jump clears it)
};

/// The whole track content.
struct TrackContent {
    TrackTuning tuning;                       ///< authored controller values
    LaneBounds laneBounds;                    ///< side walls of every segment
    std::vector<ObstacleKind> obstacleKinds;  ///< every obstacle kind
    std::vector<ItemKind> itemKinds;          ///< every pick-up kind
    std::vector<SegmentTemplate> templates;   ///< listTypeTerrain
    std::vector<SceneSequence> scenes;        ///< listSceneTerrain, by scene index

    /// Obstacle kind by name, or null.
    const ObstacleKind* FindObstacle(const std::string& name) const;
    /// Pick-up kind by name, or null.
    const ItemKind* FindItem(const std::string& name) const;
    /// First template with that code, or null.
    const SegmentTemplate* FindTemplate(const std::string& code) const;
    /// Indexes of normal scenes, in order.
    std::vector<int> NormalScenes() const;
    /// Indexes of bonus-road scenes, in order.
    std::vector<int> BonusScenes() const;
    /// Total number of entries over all sequences (the pool size).
    int TotalEntries() const;
    /// A small plain track (two empty districts and a bonus road) used when the content is broken.
    static TrackContent Fallback();
};
