#pragma once
// The two pick-ups that take the hero out of the run for a while and hand the track to another scene:
// the hot-air balloon (board, climb while the district below changes, hover, float down, land) and the
// bonus road (leap, the bonus background, the drop onto the bonus road, its prize boxes and the way back
// into the district that was left). A part beside the HeroController, added by Connect.
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class HeroController;
struct CameraController;
struct ChangeHeightFog;
struct EnemyController;
struct TerrainController;

/// Balloon flight and bonus-road hand-over of the hero.
struct HeroFlightScene : zv::ComponentT<HeroFlightScene> {
    // Balloon.
    zv::Ref<zv::GameObject> myHotAirBalloon;  ///< the hero's copy of the balloon pick-up ("Parasol")
    zv::Ref<zv::GameObject> balloonSource;    ///< the balloon pick-up the hero touched last
    bool isFlying = false;                    ///< the balloon reached its height during this flight
    float speedFlying = 0.0f;                 ///< climbing speed, units per second
    float timeFlying = 3.0f;                  ///< hover time at the top, seconds
    float runTimeFlying = 0.0f;               ///< hover time so far, seconds
    float balloonLift = 3.0f;                 ///< camera offset raised while riding, units
    float balloonScale = 2.5f;                ///< the pick-up's model grown to carry the hero
    /// Where the grown balloon sits on the hero (its basket round the waist).
    glm::vec3 balloonOffset{0.0f, 1.9f, 0.0f};
    /// Once the hero has stepped out, the empty balloon drifts up and away at this speed (units per
    /// second), clear of the camera coming along behind him.
    float balloonRiseAway = 25.0f;
    bool balloonLanded = false;  ///< the balloon stands emptied behind the hero

    // Bonus road.
    bool hideMeshBonus = false;                      ///< the hero's models are hidden for the fly-past
    bool exitStarted = false;                        ///< this bonus road's exit has begun (once a road)
    glm::vec3 bonusCameraPoint{0.0f, 19.5f, -5.5f};  ///< camera position of the fly-past
    glm::vec3 bonusCameraAngle{25.0f, 0.0f, 0.0f};   ///< camera angles of the fly-past, degrees

    // Counts of this hero's life (diagnostics; the autopilot adds them up over its session).
    int balloonFlights = 0;  ///< balloon flights that landed
    int bonusRoads = 0;      ///< bonus roads the hero ran on
    int prizeBoxes = 0;      ///< prize boxes paid

    void VisitRefs(zv::RefVisitor& v) override {
        v(myHotAirBalloon)(balloonSource)(keptBalloon_)(hidden_)(camera_)(chaser_)(track_)(fog_);
    }
    /// Adds the part to the hero's object and connects the hero's balloon and bonus links and the
    /// bonus-road fall hook; an existing part is returned untouched.
    static HeroFlightScene& Connect(HeroController& hero);
    /// Finds the camera, chaser, track and fog while the scene starts, so the first flight or bonus road
    /// of a run does not search the scene in one of its frames.
    void Start() override;
    /// Destroys a balloon copy left when the run stops being played (crash, restart, menu).
    void FixedUpdate() override;

    /// A balloon, bonus-road or prize-box pick-up at sideways position pointX.
    void RunSceneItem(TypeItems kind, float pointX);
    /// The boarding clip has finished: the climb begins.
    void FlyBalloon();
    /// One step of the climb and hover.
    void RunFlyBalloon();
    /// The hover ends: the hero falls with the balloon.
    void SetFallBalloon();
    /// Contact from below with ground while coming down: the balloon is left on that ground.
    void BalloonLanding(zv::GameObject& ground);
    /// Takes the hero's balloon copy away if it exists: parked, hidden, on the hero for the next balloon.
    void DestroyBalloon();
    /// Makes the hero's balloon copy from a balloon pick-up and parks it, before the run, so that the first
    /// balloon boarded wakes it instead of copying the pick-up (a copy already kept stays).
    void PrepareBalloon(const zv::GameObject& pickUp);
    /// Fly-past step at the top of the bonus leap; true while it holds the hero up there.
    bool BonusFlyPast();
    /// The bonus background opens for the leap.
    void OpenBonusEffect();
    /// Leaves the bonus road (0 fall, 1 crash, 2 prize box); once per bonus road.
    void SetDownBonusRoad(int typeAni);
    /// Back into the scene left when the background shows; else checks again 0.1 s later.
    void CheckEffectBonusDone();

  private:
    HeroController* Hero() const;
    void BoardBalloon(float pointX);
    zv::GameObject* TakeKeptBalloon(const zv::GameObject& source);
    zv::GameObject* MakeBalloon(const zv::GameObject& source);  // a new kept copy, on the hero
    void StartBonusRoad(float pointX);
    void TakeBonusBox();
    void ExitSteps();
    void ShowHeroParts(bool show);
    void FogEnabled(bool on, bool reset) const;
    zv::Ref<zv::GameObject> keptBalloon_;          // the balloon copy the hero keeps between flights
    std::vector<zv::Ref<zv::GameObject>> hidden_;  // hero parts hidden for the fly-past
    // The scene's camera, chaser, track and height fog, found once (a search walks the whole scene).
    CameraController* Camera();
    EnemyController* Chaser();
    TerrainController* Track();
    ChangeHeightFog* Fog() const;
    zv::Ref<CameraController> camera_;
    zv::Ref<EnemyController> chaser_;
    zv::Ref<TerrainController> track_;
    mutable zv::Ref<ChangeHeightFog> fog_;
};
