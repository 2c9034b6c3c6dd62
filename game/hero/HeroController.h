#pragma once
// The hero: lane changes, jumps, rolls and falls under swipe input, contacts and crashes, the choice of
// animation clip, and the identity of the character model. One component split by topic over
// HeroController.cpp (lifecycle, frame update, queries), _move, _collide, _anim and _body (physics and
// clip-player glue). The hero stays at depth 0; the track moves towards it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Modules.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "hero/HeroAnimRules.h"
#include "hero/HeroContactRules.h"
#include "hero/HeroLinks.h"
#include "hero/HeroMoveRules.h"

namespace zv {
class Rigidbody;
class ClipPlayer;
class Collider;
}  // namespace zv

/// The hero controller, on each hero model.
class HeroController : public zv::ComponentT<HeroController>, public HeroClips {
  public:
    // Tuning (set on the model; these defaults are the controller's own).
    float moveLeftRight = 5.0f;                              ///< lane width, units
    float speedMoveLeftRight = 1.0f;                         ///< lane-change speed factor
    float speedMoveBack = 1.0f;                              ///< bounce-back speed factor
    float numSpeedAni = 3.0f;                                ///< base animation speed
    float numSpeedAct = 2.0f;                                ///< action speed factor on all movement speeds
    float jumpNormalHeight = 5.0f, speedJumpNormal = 1.0f;   ///< normal jump: relative height, speed factor
    float jumpPowerHeight = 7.0f, speedJumpPower = 1.0f;     ///< sneaker jump: relative height, speed factor
    float jumpRocketHeight = 20.0f, speedJumpRocket = 1.0f;  ///< jetpack climb: absolute height, speed factor
    float jumpJumperHeight = 20.0f, speedJumpJumper = 1.0f;  ///< trampoline: absolute height, speed factor
    float jumpCableHeight = 20.0f, speedJumpCable = 1.0f;  ///< hoverbike climb: absolute height, speed factor
    float jumpBonusHeight = 10.0f, speedJumpBonus = 1.0f;  ///< bonus-road leap: absolute height, speed factor
    float balloonHeight = 100.0f, speedBalloonFly = 1.0f;  ///< balloon flight height, speed factor
    zv::Ref<zv::GameObject> pointCheckRay;  ///< point from which ground and ceiling rays are cast
    zv::Ref<zv::GameObject> myCollider;     ///< the body collider's object (scaled while rolling)
    zv::Ref<zv::ClipPlayer> aniHero;        ///< the clip player of the model

    // Identity and presentation.
    std::string idHero = "001";                           ///< character code
    std::string codeBody = "N01";                         ///< body code used by attachment tables
    int costHero = 10000;                                 ///< price in coins
    std::string noteHero;                                 ///< string-table key of the description
    std::string iconSale;                                 ///< icon shown on the characters page
    std::vector<zv::Ref<zv::GameObject>> listObjectHide;  ///< parts hidden in display copies

    // Movement state.
    StatusHero statusHero = StatusHero::run;  ///< movement state
    int numberLaneOld = 0;                    ///< current lane (-1, 0, +1)
    int numberLaneNew = 0;                    ///< target lane
    bool mesStartMove = false;                ///< a lane change is in progress
    bool doneMoveLeftRight = true;            ///< the last lane change finished
    bool stopMoveLeftRight = false;           ///< lane movement is frozen
    float speedMove = 0.0f;                   ///< lane-change speed, units per second
    int sightCheckMove = 1;                   ///< direction of the lane change
    bool mesStartJump = false;                ///< a rise (and apex) is in progress
    bool doneJumpHero = true;                 ///< the hero is not in a jump
    float speedJump = 0.0f;                   ///< rise speed, units per second
    float maxHeightJump = 0.0f;               ///< target height
    float timeBeginJump = 1.0f;               ///< rise slow-down divisor
    float timeLerpJump = 1.0f;                ///< camera follow factor of the jump
    bool checkFalling = false;                ///< falling: the next ground contact is a landing
    bool isDown = false;                      ///< rolling
    int addMoreMove = 0;                      ///< queued move: 0 none, 1 left, 2 right, 3 up, 4 down
    float countTimeFallNormal = 0.0f, timeFallNormal = 0.2f;  ///< apex hang, seconds
    float countTimeFallPower = 0.0f, timeFallPower = 0.3f;    ///< extra hang with sneakers, seconds
    float countTimeFallJumper = 0.0f, timeFallJumper = 2.0f;  ///< extra hang on the trampoline, seconds
    glm::vec3 oldPointBefore{0.0f};                           ///< position of the lane the hero came from
    bool mesStartBack = false;                                ///< a bounce-back is in progress
    bool doneBackHero = true;                                 ///< no bounce-back
    float speedBack = 0.0f;                                   ///< bounce speed, units per second
    int sightCheckBack = 1;                                   ///< direction of the bounce
    int handleJumpSkisWall = 0;  ///< 0, or 1/2 while the hoverboard rides a left/right wall
    int onlyShowMenu = 0;        ///< 0 playable; >= 1 display copy; >= 2 also without shadow
    float originScaleY = 1.0f, originScaleX = 1.0f, originPointY = 0.0f;  ///< collider start shape

    // Contact state.
    TypeCollider typeCollider = TypeCollider::front;     ///< side of the last contact
    uint32_t checkEnterExitCol = 0;                      ///< handle index of the object last stood on
    std::vector<zv::Ref<zv::GameObject>> listCollCheck;  ///< obstacle colliders around a bounce start
    std::vector<zv::Collider*> collFound;                ///< scratch of the bounce's overlap query
    zv::Ref<zv::GameObject> itemCamera;                  ///< a gate marker the camera follows

    // Balloon and bonus road (driven by their own routines).
    bool mesFlyBalloon = false;  ///< the balloon climbs or hovers
    bool overBonusRoad = false;  ///< the hero is leaving the bonus road

    // Animation state.
    TypeAniRun mesAniRunNow = TypeAniRun::runNormal;  ///< kind of the clip last started
    TypeAniRun typeAniRun = TypeAniRun::runNormal;    ///< running variant in force
    zv::Ref<zv::GameObject> skisHide;                 ///< hoverboard model hidden during a flight
    bool crackShown = false;                          ///< the cracked screen was shown for this crash

    /// Outgoing calls to other parts of the game.
    HeroLinks links;

    HeroController() = default;
    HeroController(const HeroController&) = default;
    void VisitRefs(zv::RefVisitor& v) override {
        v(pointCheckRay)(myCollider)(aniHero)(listObjectHide)(listCollCheck)(itemCamera)(skisHide);
    }
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const zv::Collision& c) override;
    void OnCollisionExit(const zv::Collision& c) override;

    // Movement (the player's moves, and the queue).
    /// Lane change to the left; checkMoreMove lets a blocked move wait in the queue.
    void MoveLeft(bool checkMoreMove);
    /// Lane change to the right.
    void MoveRight(bool checkMoreMove);
    /// Jump.
    void MoveUp(bool checkMoreMove);
    /// Roll (or slam down from the air).
    void MoveDown(bool checkMoreMove);
    /// Puts the hero back into the centre lane, running.
    void ReStart();
    /// Lets the global record's save-me routines restart this hero (done at start for Modules.mainCharacter).
    void ConnectRunHooks();
    /// Makes this model a playable hero (0) or a display-only copy (>= 1).
    void SetupShowMenu(int indexValue);
    /// Height of the walkable surface below the ray point in the centre lane.
    float GetGroundNear() const;
    /// Highest GetGroundNear can answer: where its ray starts, or 0 when it finds nothing.
    float GroundNearAtMost() const;
    /// Position of the lane the hero came from.
    glm::vec3 GetOldPoint() const { return oldPointBefore; }
    /// Starts a jump by the take-off table (also used by power-ups).
    void StartJump();
    /// Ends a roll: collider restored, wall ride and slow-down end, then the fall check.
    void EndDown(bool pushDown, bool checkGround);
    /// Runs the queued move.
    void RunMoreMove();
    /// Downward push of strength s (velocity zeroed first).
    void PushDown(float strength);

    // Contacts and crashes.
    /// Crash of a kind (or the end of the bonus road while on it).
    void ColliderWithBarrier(TypeFalling typeDie);
    /// Stumble: the chaser comes closer; a second one is a catch.
    void ColliderObjectSlowSpeed();
    /// Lifts the side-hit slow-down.
    void RemoveSpeedSlow();
    /// Bounce back to the previous lane at speed factor timeMore.
    void BackHero(float timeMore);
    /// Collects the obstacle colliders around the hero for the bounce.
    void GetCollWhenBack();
    /// Ends a bounce.
    void SetDoneBackHero();
    /// Opens the save-me offer (or leaves the room online).
    void ShowBoxSaveMe();
    /// Shows the cracked screen once after a thrown-out crash.
    void ShowPanelCrack();
    /// Stops the hero at the end of an online race.
    void SetStopGame();

    // Animation.
    /// Plays a clip on a display copy or menu hero; returns its length ÷ speedAni, or 0.
    float CallAniMenu(const std::vector<std::string>& aniClip, float speedAni, bool loopAni);
    /// Per-frame return to the running clip when a one-shot clip ends.
    void ReturnRunBasic();
    /// Returns to the running clip of the variant (autoReturn: called when a clip ended).
    void SetReturnRunBasic(bool autoReturn);
    /// Variant with the magnet.
    void SetAniAddMagnet();
    /// Variant without the magnet.
    void SetAniRemoveMagnet();
    /// Variant without the hoverboard.
    void SetAniRemoveSkis();
    /// Variant with the jetpack.
    void SetAniAddRocket();
    /// Variant with the hoverbike.
    void SetAniAddCable();
    /// Variant with the trampoline (plays its one-shot start).
    void SetAniAddJumper();
    /// Variant after a balloon boarding (plays the boarding clip).
    void SetAniAddBalloon();
    /// Bonus-road start clip.
    void SetAniAddBonus();
    /// Falling clip at the end of a flight, then the variant from the flags.
    void SetAniRemoveJumperRocketCable();
    /// Variant from the hoverboard and magnet flags (no clip).
    void SetAniAfterFall();
    /// Falling clip without a jump; statusHero = fall.
    void SetAniFalling();
    /// Hoverboard called: variant and summon clip.
    void SetAniCallSkis();
    /// Plays the clip of a choice (nothing when it has none).
    void PlayChoice(const ClipChoice& choice);
    /// True when the recorded kind is a running kind.
    bool CheckAniRunBasic() const { return HeroAnimRules::IsRunKind(mesAniRunNow); }
    /// True unless a jump or fall kind is recorded.
    bool CheckAniAllowReturnRun() const { return !HeroAnimRules::IsJumpOrFallKind(mesAniRunNow); }
    /// True when a jump may start.
    bool CheckAniAllowJump() const;
    /// True when a roll may start.
    bool CheckAniAllowDown() const;
    /// True when the hoverboard may be called.
    bool CheckAniAllowSkis() const;

    // Physics and clip-player glue (HeroController_body.cpp).
    /// The hero's body, or nullptr (display copies have none).
    zv::Rigidbody* Body() const;
    /// Zeroes velocity and angular velocity.
    void BodyStop();
    /// Body kinematic or dynamic, gravity, interpolation.
    void BodyMode(bool kinematic, bool gravity, bool interpolate);
    /// Pushes the body straight down with a force.
    void BodyForceDown(float force);
    /// Removes the body (display copies).
    void BodyDestroy();
    /// Lets the body sleep.
    void BodySleep();
    /// Wakes the body if it sleeps.
    void BodyWake();
    /// True when the ground is near below the ray point (landing height 5.5).
    bool CheckGroundNear() const;
    /// Ceiling ray: -1 no hit, else the layer hit.
    int CeilingLayer(float* hitHeight = nullptr) const;
    /// Starts a clip by name with speed and wrap; false when the player or the clip is missing.
    bool AniPlay(const std::string& name, float speed, bool loop, bool resetTime);
    /// Length of a clip in seconds (0 if missing).
    float AniLength(const std::string& name) const;
    /// True while any clip plays.
    bool AniPlaying() const;

    /// True when the collider bounds of an object contain a world point.
    bool BoundsContain(const zv::GameObject& object, const glm::vec3& point) const;

    // Power-ups and the hoverboard (HeroController_items.cpp; HeroItems beside the controller does the work).
    /// Applies one pick-up or consumable at sideways position pointXItems (useBuy: a run-start button).
    void RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy);
    /// Calls the hoverboard (double tap).
    void UseSkis();
    /// Ends the hoverboard ride (setAni: the running variant loses the board).
    void RemoveSkisItem(bool setAni);
    /// The hoverboard is lost instead of the hero.
    void RebornSkis();
    /// Save-me: clears what the power-ups left on the hero.
    void ResetItemUse();
    /// Connects the power-ups to this hero (adds HeroItems and fills the power-up links); call once.
    void ConnectItemLinks();

  private:
    friend struct HeroFlightScene;  // the balloon and bonus hand-over drive landing, clips and the body
    void StepLaneChange(float dt);
    void StepJump(float dt);
    void StepApex(float dt);
    void StepBounce(float dt);
    void StartSideStep(int direction);
    void StartMove(int direction);
    void CheckFallAfterAction(bool pushDown, bool checkGround);
    void StartFalling();
    void Landing();
    void FellOutOfWorld();
    void HoldDepth();
    void ScheduleEnemyFar();
    void CeilingCheck();
    void CallAniNew(const std::vector<std::string>& clip, TypeAniRun typeAni, bool loopAni, float speedMore,
                    float speedAdd, float maxSpeed);
    void PlayRunVariant();
    bool Flying() const { return Modules.useRocket || Modules.useJumper || Modules.useCable; }
    float LanePosition() const { return numberLaneOld * moveLeftRight; }
    void Sound(const zv::AudioClipPtr& clip) const;
    float jumpCameraFactor_ = 1.0f;  // camera follow factor of the current take-off
};
