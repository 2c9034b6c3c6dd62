#pragma once
// The hero's movement decisions as pure functions: whether a swipe runs, waits in the one-move queue or
// is dropped, which queued move runs, and which kind of jump a take-off is (first matching case wins).
#include <string>

/// The four moves a swipe or the queue asks for; the values are the queue's codes.
enum class HeroMove { none = 0, left = 1, right = 2, up = 3, down = 4 };

/// What became of a requested move.
enum class MoveResult { executed, queued, dropped };

/// What the hero is busy with when a move is asked for.
struct MoveGate {
    bool playing = true;           ///< statusGame is play
    bool fromPlayer = true;        ///< checkMoreMove: the move may wait in the queue
    bool bouncing = false;         ///< a bounce-back is in progress
    bool laneChangeBusy = false;   ///< the previous lane change has not finished
    bool jumpInProgress = false;   ///< mesStartJump
    bool jumpClip = false;         ///< the recorded clip kind is a jump kind
    bool flying = false;           ///< jetpack, trampoline or hoverbike active
    bool rolling = false;          ///< isDown
    bool atOuterLane = false;      ///< already in the outer lane on the move's side
    bool outerLaneLocked = false;  ///< tutorial, bonus road or a flight: no move beyond the outer lane
};

/// The kinds of take-off, in the order they are tested.
enum class JumpCase { bonusEntry, trampoline, jetpack, hoverbike, sneakers, normal };

/// What decides the kind of a take-off.
struct JumpInput {
    bool bonusEntry = false;  ///< statusGame is bonusEffect and the hero has not left the bonus road
    bool trampoline = false;  ///< useJumper
    bool jetpack = false;     ///< useRocket
    bool hoverbike = false;   ///< useCable
    bool sneakers = false;    ///< usePower
    bool lowCeiling = false;  ///< with sneakers: something overhead below take-off + power height + 3.6
    float height = 0.0f;      ///< current height of the hero
};

/// Jump tuning of one hero model (defaults are the controller's own).
struct JumpTuning {
    float numSpeedAct = 2.0f;                                ///< action speed factor
    float jumpNormalHeight = 5.0f, speedJumpNormal = 1.0f;   ///< normal jump, relative height
    float jumpPowerHeight = 7.0f, speedJumpPower = 1.0f;     ///< sneaker jump, relative height
    float jumpRocketHeight = 20.0f, speedJumpRocket = 1.0f;  ///< jetpack climb, absolute height
    float jumpJumperHeight = 20.0f, speedJumpJumper = 1.0f;  ///< trampoline, absolute height
    float jumpCableHeight = 20.0f, speedJumpCable = 1.0f;    ///< hoverbike climb, absolute height
    float jumpBonusHeight = 10.0f, speedJumpBonus = 1.0f;    ///< bonus-road entry, absolute height
};

/// How one take-off goes.
struct JumpPlan {
    JumpCase kind = JumpCase::normal;  ///< the case that matched
    float speedJump = 0.0f;            ///< rise speed, units per second
    float maxHeightJump = 0.0f;        ///< target height
    bool kinematic = false;            ///< the body is moved by the controller only
    float cameraFactor = 1.0f;         ///< camera follow factor (for flights: per unit of height)
    bool cameraPerHeight = false;      ///< cameraFactor is multiplied by the current height while climbing
    std::string sound;                 ///< name of the sound cue, empty for none
};

/// Pure movement rules of the hero.
struct HeroMoveRules {
    /// Runs, queues or drops a move.
    static MoveResult Gate(HeroMove move, const MoveGate& gate);
    /// The move the queue runs given the queued code and the current lane (-1, 0, +1); none when a
    /// queued lane change would leave the track.
    static HeroMove QueuedMove(int addMoreMove, int numberLaneOld);
    /// The take-off plan: the first matching case of the jump table.
    static JumpPlan PlanJump(const JumpInput& in, const JumpTuning& tuning);
    /// Name of a jump case for logs and tests.
    static const char* JumpCaseName(JumpCase c);
    /// Name of a move result for logs and tests.
    static const char* ResultName(MoveResult r);
};
