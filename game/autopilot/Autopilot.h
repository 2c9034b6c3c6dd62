#pragma once
// The built-in pilot: plays the game with the player's own input. It reads the track ahead through the
// shown segments' obstacle colliders and answers with swipes (lane changes, jumps, rolls) and double
// taps injected into the engine's input, taps the menu to start, follows the tutorial, decides save-me
// offers and taps through the missing-keys, bonus and result screens. It keeps the figures of its runs.
// Its skill (1 = never tired) sets how late it reacts and how often it misjudges an obstacle, like a
// player; its mistakes come from a random stream of its own, so they never shift the game's draws.
// Deterministic: it reads only game state, never the wall clock.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/AutopilotShopper.h"
#include "autopilot/TrackScan.h"
#include "core/GameEnums.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/util/Random.h"

struct HeroController;
struct HeroFlightScene;
struct HeroItems;
struct TerrainController;
namespace zv {
class Collider;
class GameObject;
}  // namespace zv

/// Figures of the pilot's runs.
struct AutopilotStats {
    std::vector<float> runSeconds;  ///< game seconds of each finished run (play to its end)
    int saveMes = 0;                ///< save-me offers paid
    int declined = 0;               ///< save-me offers let go
    int crashFront = 0, crashSide = 0, caught = 0, fellOut = 0, otherEnds = 0;  ///< how runs ended
    long coinsOfFinishedRuns = 0;  ///< the run coin counter at the end of each finished run, added up
    int pickedUp[20] = {};         ///< pick-ups the heroes took through their contact, by item kind
    int coinsPulledIn = 0;         ///< coins pulling fields brought to the heroes
    int balloonFlights = 0;        ///< balloon flights that landed
    int bonusRoads = 0;            ///< bonus roads run on
    int prizeBoxes = 0;            ///< prize boxes paid
    /// Median of runSeconds (0 when none).
    float Median() const;
    /// Shortest run (0 when none).
    float Worst() const;
};

/// The pilot, on an object of the game scene.
struct Autopilot : zv::ComponentT<Autopilot> {
    /// Save-me offers paid per run at most (when the keys suffice).
    int maxSaveMePerRun = 2;
    /// How well it plays, 0..1: 1 reacts in time and judges every obstacle right; lower reacts later
    /// (up to kMaxLag seconds at 0) and misjudges more obstacles (jumps a bar, rolls at a barrier, swerves
    /// into a closed lane).
    float skill = 1.0f;
    /// Whether it spends like a player between runs (boxes, upgrades, characters, settings).
    bool spend = true;
    /// Latest extra reaction time, seconds, at skill 0.
    static constexpr float kMaxLag = 0.45f;
    /// Share of obstacles misjudged at skill 0.
    static constexpr float kMaxMisjudged = 0.10f;
    /// Real pixels a swipe travels.
    float swipePixels = 160.0f;
    /// The figures so far.
    AutopilotStats stats;
    /// Spending between runs (and the menu pages' poses).
    AutopilotShopper shopper;
    /// Language index forced before the game scene is built (-1 keeps the profile's).
    int language = -1;
    /// A scene to stage for a screenshot instead of playing freely: "loading", "menu", "tutorial", "run",
    /// "powerups", "saveme", "pause" ("" = play).
    std::string pose;
    /// District (track scene name) the "run" pose starts in, from the saved resume point ("" = as saved).
    std::string district;
    /// Game seconds into the run at which the pose is staged.
    float poseAt = 4.0f;

    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override {
        v(track_)(heroItems_)(heroFlight_);
        scan_.VisitRefs(v);
    }

    /// Game seconds of the run under way (0 between runs).
    float CurrentRunSeconds() const;
    /// True once the pose is on screen and settled (a screenshot can be taken).
    bool PoseReady() const { return poseReady_; }

  private:
    struct Threat {
        float distance = 1e9f;  // from the hero's front to the obstacle's near face, world units
        enum Kind { none, jump, roll, block } kind = none;
    };
    /// The ground height under the hero, cast for at most once a frame and only when a decision reads it.
    class GroundBelow {
      public:
        explicit GroundBelow(const HeroController& hero) : hero_(hero) {}
        /// The hero's ground height (asked of the hero on the first call).
        float Get() const;
        /// The highest the ground height can be, known without casting.
        float AtMost() const;

      private:
        const HeroController& hero_;
        mutable float height_ = 0.0f, atMost_ = 0.0f;
        mutable bool known_ = false, atMostKnown_ = false;
    };
    void PlayRun();
    void FollowMenus();
    bool TapObject(zv::GameObject* object);
    void TapScreen(glm::vec2 pixelsTopLeft);
    void Swipe(int direction);  // 0 left, 1 right, 2 up, 3 down
    void DoubleTap();
    void ScanTrack(float laneWidth);
    Threat LaneThreat(float laneX, float heroY, const GroundBelow& ground) const;
    bool LaneClearBeside(float laneX, float heroY) const;
    void EndRun(int how);
    void CountPickUps();
    void CountFlights();
    void Judge(float contactIn);
    void PumpGestures();
    void StagePose();
    void StartInDistrict();
    bool poseStaged_ = false;
    bool poseReady_ = false;
    bool countStarted_ = false;
    bool districtMissing_ = false;  // run=DISTRICT named no district of the track
    double poseTime_ = 0.0;
    TerrainController* Track();

    zv::Ref<TerrainController> track_;
    zv::Ref<HeroItems> heroItems_;         // the hero's power-up part whose pick-ups are being counted
    int heroPickedUp_[20] = {};            // its counts when last seen
    int heroPulledIn_ = 0;                 // and its pulled-in coins
    zv::Ref<HeroFlightScene> heroFlight_;  // the hero's flight part whose flights are being counted
    int heroFlights_[3] = {};              // its balloon flights, bonus roads and prize boxes when last seen
    // Judgement of the obstacle ahead, drawn once per obstacle below skill 1.
    zv::Random mistakes_;
    bool mistakesSeeded_ = false;
    double judgedContact_ = -1.0;     // game time at which the judged obstacle is met
    float lag_ = 0.0f;                // extra reaction time for it, seconds
    bool misjudged_ = false;          // the wrong answer will be given
    bool misjudgeDone_ = false;       // and has been
    std::vector<std::string> trace_;  // last gestures, printed at a crash when ZV_TRACE is set
    TrackScan scan_;                  // the shown segments' obstacles, ramps and pick-ups
    std::vector<TrackBox> boxes_;     // obstacles and ramps ahead, world bounds
    std::vector<glm::vec3> pickUps_;  // world positions of the shown power-ups and keys ahead
    /// The lane (-1, 0, 1) next to the hero's that holds a reachable pick-up ahead, or the hero's lane.
    int PickUpLane(int lane, float heroY, const GroundBelow& ground, float laneWidth) const;
    // Pending gesture steps, one per frame.
    struct Step {
        int kind;  // 0 down, 1 move, 2 up
        glm::vec2 pos;
    };
    std::vector<Step> gesture_;
    size_t gestureAt_ = 0;
    int cooldown_ = 0;
    int menuWait_ = 0;
    bool inRun_ = false;
    double runStart_ = 0.0;
    int saveMesThisRun_ = 0;
    bool offerSeen_ = false;
    StatusGame lastStatus_ = StatusGame::menu;
};
