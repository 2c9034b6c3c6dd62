#pragma once
// The chaser who runs behind the hero: it repeats the hero's sideways and vertical moves and his run,
// jump and fall timeDelayFollow - 1 fixed steps later, closes in or drops back out of sight when
// Modules.distanceEnemy changes (out of sight while it is nearer the camera than just behind its near
// place), and plays a catch or stun clip once when the run ends in a crash. It
// runs between the camera and the hero, a little to his side (pointX), so the camera sees it beside him.
// It never stands higher than the hero does now, nor, while it is in front of his column in the picture,
// so high that its hands would reach over his feet: a copied jump, a drop from a roof or a camera that
// lags behind a climb keep it below him instead of rising over him, and where that would sink it into
// the ground it is out of sight until it fits again.
#include <string>

#include <glm/glm.hpp>

#include "core/GameEnums.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "world/FixedQueue.h"

class HeroController;
namespace zv {
class ClipPlayer;
}

/// Chaser controller.
struct EnemyController : zv::ComponentT<EnemyController> {
    zv::Ref<zv::ClipPlayer> aniEnemy;  ///< plays the chaser's clips
    std::string aniRun = "enemy_run", aniJump = "enemy_jump", aniFall = "enemy_fall", aniStan = "enemy_stan",
                aniAttack = "enemy_attack", aniIdleStart = "enemy_idle";  ///< clip names
    float numEditSpeed = 0.75f;                                           ///< base factor of the clip speed
    StatusHero mesRunAniNow = StatusHero::run;                            ///< movement state to show
    StatusHero mesRunAniOld = StatusHero::run;                            ///< state shown last
    glm::vec3 detalPoint{0.0f};  ///< hero position minus chaser position at the (re)start
    /// Most fixed steps the copied movement can lag (the record's size).
    static constexpr size_t kMaxDelayFollow = 64;
    int timeDelayFollow = 10;  ///< delay of the copied movement, fixed steps (1 to kMaxDelayFollow)
    bool playAudio = true;     ///< play the near and far cues
    FixedQueue<glm::vec3, kMaxDelayFollow> stepHero;  ///< recorded hero positions, oldest first
    FixedQueue<StatusHero, kMaxDelayFollow> aniHero;  ///< recorded hero states, oldest first
    int speedMoveNearFar = 15;                        ///< closing / dropping speed per unit of game speed
    float pointZNear = -4.0f;                         ///< z when near
    float pointZFar = -16.0f;                         ///< z when far
    float pointX = 0.0f;                              ///< x beside the hero at a (re)start
    int oldDistanceEnemy = 1;                         ///< distance value last acted upon
    bool mesMoveNearFar = false;                      ///< closing in or dropping back under way
    bool overGame = false;                            ///< the crash reaction has been played
    zv::Ref<HeroController> myHero;                   ///< the hero
    glm::vec3 pointNewEnemy{0.0f};                    ///< target of the sideways and vertical following
    float speedMove = 1.0f;                           ///< current closing or dropping speed
    float pointFinalMove = 1.0f;                      ///< z the chaser is moving to
    int sightCheckMove = 1;                           ///< 1 toward near, -1 toward far
    zv::Ref<zv::GameObject> viewCamera;  ///< the camera it keeps out of the way of (found at a restart)
    float heightBody = 3.0f;             ///< height of the visible chaser with raised hands, units
    float halfWidth = 0.6f;              ///< half width of the visible chaser, units
    float heroHalfWidth = 0.5f;          ///< half width of the hero it keeps clear of, units
    float sightBehind = 0.6f;            ///< how far behind its near place it is still in sight, units

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override { v(aniEnemy)(myHero)(viewCamera); }

    /// Prepares the chaser for a run (the hero in Modules.mainCharacter).
    void ReStart(bool firstStart);
    /// Puts the chaser at its near or far place at once (newPointX: also back to pointX sideways).
    void SetNearFarPoint(bool newPointX);
    /// Shows the visible chaser (its children); nothing during a bonus road.
    void ShowMesh();
    /// Hides the visible chaser.
    void HideMesh();
    /// True when the visible chaser is shown.
    bool MeshShown() const;
    /// Plays a clip at a speed; its length ÷ speed, or 0 when the player or clip is missing.
    float CallAniMenu(const std::string& clip, float speedAni);

  private:
    bool Halted() const;
    void CallAniNew(const std::string& clip, StatusHero state, bool loop, float speedMore, float speedAdd,
                    float maxSpeed);
    void PlayAnimation();
    void ReturnRunBasic();
    void MoveNearFarFollow();
    void RunMoveNearFarFollow(float dt);
    void PlayCue(bool nearCue) const;
    float HighestY(const HeroController& hero) const;
    float GroundY() const;
    bool InSight() const;
    bool tucked_ = false;  // hidden because it could not stand clear of the hero above the ground
};
