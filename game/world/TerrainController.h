#pragma once
// The track: an endless chain of pooled segments sliding toward the hero (who stays at z = 0). Late in
// each frame it moves the shown segments by the distance run, recycles the one behind, places and re-arms
// the next from the current scene's sequence (variants, tutorial cycle, reverse run of a bonus road), adds
// distance x multiplier to the score and its text and steps the rival panel; it also ramps the game speed,
// knocks the world back after a crash, changes scenes and computes the resume point saved at a run's end.
// One exists, on the main camera's object.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Modules.h"
#include "engine/gfx/Light.h"
#include "engine/scene/Component.h"
#include "world/TrackContent.h"

struct ChangeHeightFog;
struct CreatePoolTerrains;
struct TerrainInformation;
namespace zv {
class Engine;
}

/// Track controller.
struct TerrainController : zv::ComponentT<TerrainController> {
    /// Current scene index (into both pool lists).
    int indexScenesNow = 0;
    /// Scene indexes that are normal scenes.
    std::vector<int> listIndexScenesNormal;
    /// Scene indexes that are bonus-road scenes.
    std::vector<int> listIndexScenesBonus;
    /// Segments shown at once in forward mode.
    int maxShowTerrainFront = 4;
    /// Segments placed when a bonus scene starts.
    int maxShowTerrainBack = 4;
    /// Authored value of maxShowTerrainFront, copied at start.
    int originMaxShowFront = 4;
    /// Authored value of maxShowTerrainBack, copied at start.
    int originMaxShowBack = 4;
    /// Direction: 1 forward, -1 reverse.
    int runFront = 1;
    /// Shown segments, oldest first.
    std::vector<zv::Ref<zv::GameObject>> listShowTerrain;
    /// Sequence index of the next segment to place.
    int runCodeTerrain = 0;
    /// z of the first segment placed when none is shown.
    float pointCodeTerrain = 0.0f;
    /// Forced variant list: codes joined by ";".
    std::string listCodeTerrain;
    /// World units per second per unit of game speed.
    float numEditSpeed = 0.75f;
    /// Score per world unit.
    float pointBySpeed = 1.0f;
    /// Seconds between two steps of the speed ramp.
    float timeChangeSpeed = 3.0f;
    /// Speed added per ramp step.
    float stepSpeedMove = 0.001f;
    /// How far behind the hero a segment's front end must lie before it is recycled.
    float destanShowMore = 15.0f;
    /// Pop-up shown when a target score is passed (template).
    zv::Ref<zv::GameObject> effectAvatar;
    /// Parent of the pop-ups.
    zv::Ref<zv::GameObject> containEffectAvatar;
    /// The pool, looked up at start from Modules.poolTerrains.
    zv::Ref<CreatePoolTerrains> poolTerrains;
    /// Game speed saved while a bonus scene runs in reverse.
    float oldSpeedGame = 1.0f;
    /// Scene to return to after a bonus scene; -1 when none.
    int oldIndexScenesNow = -1;
    /// z of the first shown segment when the crash knock-back began.
    float pointFirst = 0.0f;
    /// Length of the crash knock-back.
    float distanEffect = 3.0f;
    /// Knock-back distance per frame.
    float speedEffect = 0.25f;
    /// Time of the last pop-up, seconds (far in the past at first).
    float oldTimeEffect = -1000.0f;
    /// Time of the last picture load, seconds (far in the past at first).
    float oldTimeLoad = -1000.0f;
    /// Sky, light and fog of each scene index (the district's look; empty = leave them alone).
    std::vector<SceneLook> listSceneLook;
    /// Shows the bonus-road banner (the in-run dialogs' ShowMessageBonusRoad); skipped when empty.
    std::function<void(int)> showMessageBonusRoad;

    /// Offers the resume point and the clear-up around a revived hero to the shared routines.
    void Awake() override;
    /// Copies the authored counts and finds the pool.
    void Start() override;
    /// The per-frame track step.
    void LateUpdate() override;
    /// Remaps refs in copies.
    void VisitRefs(zv::RefVisitor& v) override {
        v(listShowTerrain)(effectAvatar)(containEffectAvatar)(poolTerrains)(sun_)(fog_);
    }

    /// Rebuilds the track from the saved resume point and starts the speed ramp.
    void ResetTerrain();
    /// Replaces the track by a scene; -1 draws another normal scene (or returns to the one left for a
    /// bonus road).
    void SetNewScene(int indexScene);
    /// Replaces the track by a random bonus-road scene run in reverse first.
    void SetBonusScene();
    /// The resume point: (scene, sequence index of the first shown segment, its z, ground height).
    glm::vec4 GetPointRunTerrain();
    /// Computes the resume point and stores it in Modules and the profile (Modules.UpdateIndexRunTerrain).
    void SaveResumePoint();
    /// Save-me clear-up around the hero (ClearArea at the hero's position).
    void ClearAroundHero(float radius);
    /// Every collider within radius of centre: a known obstacle not marked never-destroy is reset and
    /// hidden, a pick-up other than a gate or tunnel marker is reset and hidden (save-me, a lost board).
    static void ClearArea(zv::Engine& engine, const glm::vec3& centre, float radius);
    /// The controller of the current scene, or null.
    static TerrainController* FindIn(const zv::Engine& engine);
    /// The record of a shown segment (null for an empty slot).
    static TerrainInformation* Info(const zv::Ref<zv::GameObject>& segment);
    /// The current scene's instances (empty when the pool lacks the scene).
    const std::vector<zv::Ref<zv::GameObject>>& SceneInstances() const;

  private:
    void TakeOrigins();
    CreatePoolTerrains* Pool();
    void HideShown();
    void AddNewTerrain(bool handleSafe);
    void GetListCodeTerrainNow();
    void UpdateSpeedMap();
    void UpdateSpeedBack();
    void ArmLandingZone();
    void ApplySceneLook();
    // HUD (TerrainController_hud.cpp).
    void UpdateScoreHud();
    void UpdateHighScore();
    void CreateEffectAvatar(const zv::GameObject* pictureFrom, const std::string& text);
    void LoadImage(const std::string& url);
    zv::Routine LoadImageRoutine(std::string url, unsigned serial);

    bool originsTaken_ = false;
    zv::Ref<zv::Light> sun_;        // the scene's light, found at the first change of look
    zv::Ref<ChangeHeightFog> fog_;  // the height fog, found at the first change of look
    std::vector<std::string> codeScratch_;
    int skipsInARow_ = 0;  // entries passed over by the placement in progress
    std::vector<bool> shownScratch_;
    std::vector<int> sceneScratch_;  // the scenes a change may pick (kept, so a change allocates nothing)
    unsigned loadSerial_ = 0;        // picture requests issued; an older answer is dropped
    long long shownScore_ = -1;      // score the HUD text shows
};
