// Move queue and take-off cases of the hero.
#include <gtest/gtest.h>

#include "hero/HeroMoveRules.h"

namespace {

// Table tests for the hero's move rules, called directly with plain values and no engine. Gate
// decides whether a move runs now, waits in the queue or is lost, QueuedMove turns a stored number
// back into a move that fits the current lane, and PlanJump picks one kind of take-off with its
// speed and height. Rows carry a name that is printed when they fail, which is how a broken case
// is found.
struct GateCase {
    const char* name;
    HeroMove move;
    MoveGate gate;
    MoveResult expected;
};

// Starts from the default gate, in which a move may run, and lets the row change just the fields
// it is about. The setter is a plain function pointer, so the lambdas in the table can't capture
// anything.
MoveGate Busy(void (*set)(MoveGate&), bool fromPlayer = true) {
    MoveGate g;
    g.fromPlayer = fromPlayer;
    set(g);
    return g;
}

TEST(HeroMoveRules, MoveQueueTable) {
    // Lane changes wait for a running lane change or a bounce but not for a jump. Jumps wait for a
    // jump or a flight, rolls for a roll, a bounce or a flight. A blocked move is queued when it
    // came from the player and dropped when it came from code.
    const GateCase cases[] = {
        {"idle left runs", HeroMove::left, MoveGate{}, MoveResult::executed},
        {"not playing drops", HeroMove::up, Busy([](MoveGate& g) { g.playing = false; }),
         MoveResult::dropped},
        {"left during lane change queues", HeroMove::left, Busy([](MoveGate& g) { g.laneChangeBusy = true; }),
         MoveResult::queued},
        {"right during bounce queues", HeroMove::right, Busy([](MoveGate& g) { g.bouncing = true; }),
         MoveResult::queued},
        {"left busy from code drops", HeroMove::left,
         Busy([](MoveGate& g) { g.laneChangeBusy = true; }, false), MoveResult::dropped},
        {"left during jump runs", HeroMove::left, Busy([](MoveGate& g) {
             // The same two flags each hold back a jump on their own, but they don't hold back a
             // lane change.
             g.jumpInProgress = true;
             g.jumpClip = true;
         }),
         MoveResult::executed},
        {"outer lane in tutorial drops", HeroMove::left, Busy([](MoveGate& g) {
             // Both flags are needed to drop the move, as the next row runs with atOuterLane
             // alone.
             g.atOuterLane = true;
             g.outerLaneLocked = true;
         }),
         MoveResult::dropped},
        {"outer lane otherwise runs (wall)", HeroMove::left, Busy([](MoveGate& g) { g.atOuterLane = true; }),
         MoveResult::executed},
        {"outer lane busy still queues", HeroMove::left, Busy([](MoveGate& g) {
             // Being busy is decided before the outer lane, so the move is queued here although
             // the same lane flags drop it when idle.
             g.atOuterLane = true;
             g.outerLaneLocked = true;
             g.laneChangeBusy = true;
         }),
         MoveResult::queued},
        {"jump during jump queues", HeroMove::up, Busy([](MoveGate& g) { g.jumpInProgress = true; }),
         MoveResult::queued},
        {"jump with jump clip queues", HeroMove::up, Busy([](MoveGate& g) { g.jumpClip = true; }),
         MoveResult::queued},
        {"jump while flying queues", HeroMove::up, Busy([](MoveGate& g) { g.flying = true; }),
         MoveResult::queued},
        {"jump during lane change runs", HeroMove::up, Busy([](MoveGate& g) { g.laneChangeBusy = true; }),
         MoveResult::executed},
        {"jump while rolling runs", HeroMove::up, Busy([](MoveGate& g) { g.rolling = true; }),
         MoveResult::executed},
        {"roll while rolling queues", HeroMove::down, Busy([](MoveGate& g) { g.rolling = true; }),
         MoveResult::queued},
        {"roll during jump runs", HeroMove::down, Busy([](MoveGate& g) {
             g.jumpInProgress = true;
             g.jumpClip = true;
         }),
         MoveResult::executed},
        {"roll while flying queues", HeroMove::down, Busy([](MoveGate& g) { g.flying = true; }),
         MoveResult::queued},
        {"roll during bounce from code drops", HeroMove::down,
         Busy([](MoveGate& g) { g.bouncing = true; }, false), MoveResult::dropped},
    };
    // Results are compared as names so that a failure prints words, and the std::string makes it a
    // comparison of text and not of pointers.
    for (const auto& c : cases)
        EXPECT_EQ(HeroMoveRules::ResultName(HeroMoveRules::Gate(c.move, c.gate)),
                  std::string(HeroMoveRules::ResultName(c.expected)))
            << c.name;
}

TEST(HeroMoveRules, QueuedMoveDropsLaneChangesOffTheTrack) {
    // The stored numbers are 1 left, 2 right, 3 up and 4 down. Lanes run from -1 to 1, so a left
    // move stored for lane -1 has nowhere to go.
    EXPECT_EQ(HeroMoveRules::QueuedMove(1, -1), HeroMove::none);
    EXPECT_EQ(HeroMoveRules::QueuedMove(1, 0), HeroMove::left);
    EXPECT_EQ(HeroMoveRules::QueuedMove(2, 1), HeroMove::none);
    EXPECT_EQ(HeroMoveRules::QueuedMove(2, -1), HeroMove::right);
    EXPECT_EQ(HeroMoveRules::QueuedMove(3, 1), HeroMove::up);
    EXPECT_EQ(HeroMoveRules::QueuedMove(4, -1), HeroMove::down);
    EXPECT_EQ(HeroMoveRules::QueuedMove(0, 0), HeroMove::none);
    // A number outside 1 to 4 gives no move, just like 0.
    EXPECT_EQ(HeroMoveRules::QueuedMove(7, 0), HeroMove::none);
}

// One take-off: the input, and the plan PlanJump must return for it with the default tuning.
struct JumpCaseRow {
    const char* name;
    JumpInput in;
    JumpCase kind;
    float speed, height;
    bool kinematic;
    const char* sound;
};

TEST(HeroMoveRules, JumpCasesFirstMatchWins) {
    JumpTuning t;  // defaults: act 2, heights 5/7/20/20/20/10
    // The flags come in order of priority, so each of the first rows clears the previous winner
    // and leaves the weaker ones set.
    auto in = [](bool bonus, bool jumper, bool rocket, bool cable, bool power, bool low, float h) {
        JumpInput j;
        j.bonusEntry = bonus, j.trampoline = jumper, j.jetpack = rocket, j.hoverbike = cable,
        j.sneakers = power;
        j.lowCeiling = low, j.height = h;
        return j;
    };
    // The first four cases use a fixed height: from height 1 the trampoline still gives 20, not
    // 21. Sneakers and the normal jump add to the current height: 3 + 7 = 10 with sneakers, 3 + 5
    // = 8 under a low ceiling, and 4 + 5 = 9 from a roof.
    const JumpCaseRow rows[] = {
        {"bonus beats everything", in(true, true, true, true, true, false, 1), JumpCase::bonusEntry, 2, 10,
         true, ""},
        {"trampoline beats jetpack", in(false, true, true, true, true, false, 1), JumpCase::trampoline, 2, 20,
         true, "audioTrapoline"},
        {"jetpack beats hoverbike", in(false, false, true, true, true, false, 1), JumpCase::jetpack, 2, 20,
         true, "audioRocket"},
        {"hoverbike beats sneakers", in(false, false, false, true, true, false, 1), JumpCase::hoverbike, 2,
         20, true, "audioCable"},
        {"sneakers relative height", in(false, false, false, false, true, false, 3), JumpCase::sneakers, 2,
         10, false, ""},
        {"sneakers under low ceiling", in(false, false, false, false, true, true, 3), JumpCase::normal, 2, 8,
         false, ""},
        {"plain jump from a roof", in(false, false, false, false, false, false, 4), JumpCase::normal, 2, 9,
         false, ""},
    };
    for (const auto& r : rows) {
        const JumpPlan p = HeroMoveRules::PlanJump(r.in, t);
        EXPECT_STREQ(HeroMoveRules::JumpCaseName(p.kind), HeroMoveRules::JumpCaseName(r.kind)) << r.name;
        EXPECT_FLOAT_EQ(p.speedJump, r.speed) << r.name;
        EXPECT_FLOAT_EQ(p.maxHeightJump, r.height) << r.name;
        EXPECT_EQ(p.kinematic, r.kinematic) << r.name;
        EXPECT_EQ(p.sound, r.sound) << r.name;
    }
    // The camera values are not in the table, so they are checked separately here.
    EXPECT_FLOAT_EQ(HeroMoveRules::PlanJump(in(false, true, false, false, false, false, 0), t).cameraFactor,
                    0.03f);
    EXPECT_TRUE(HeroMoveRules::PlanJump(in(false, false, true, false, false, false, 0), t).cameraPerHeight);
    EXPECT_FALSE(HeroMoveRules::PlanJump(in(true, false, false, false, false, false, 0), t).cameraPerHeight);
}

}  // namespace
