// Tables of the power-up rules: timers, durations, multiplier, caps, flight hand-over, lane snap,
// hoverboard refusals and the pulling fields.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "hero/PowerUpRules.h"

namespace {

// Checks the power-up rules as tables of inputs and expected answers, with no engine or scene.
// Some rules are pure functions of their arguments; others read or change the global Modules
// record. That record is therefore put back to its defaults before and after each test, and again
// inside a test wherever one case could colour the next.
struct RecordReset : ::testing::Test {
    void SetUp() override { Modules = {}; }
    void TearDown() override { Modules = {}; }
};

using PowerUpRulesTest = RecordReset;

TEST_F(PowerUpRulesTest, WhichTimersCountInWhichStates) {
    struct Case {
        TypeItems kind;
        StatusGame status;
        bool rocket, jumper, cable;
        bool counts;
    };
    // In these rows an ordinary power-up counts only in play with no flight flag set. The jetpack
    // and the hoverbike are the flights themselves, so their timers count in the flight, and even
    // outside play.
    const Case cases[] = {
        {TypeItems::magnet, StatusGame::play, false, false, false, true},
        {TypeItems::sneaker, StatusGame::play, true, false, false, false},     // jetpack flight
        {TypeItems::xpoint, StatusGame::play, false, true, false, false},      // trampoline
        {TypeItems::hoverboard, StatusGame::play, false, false, true, false},  // hoverbike
        {TypeItems::hoverboard, StatusGame::play, false, false, false, true},
        {TypeItems::magnet, StatusGame::start, false, false, false, false},        // start animation
        {TypeItems::magnet, StatusGame::flyScene, false, false, false, false},     // balloon
        {TypeItems::magnet, StatusGame::bonusEffect, false, false, false, false},  // bonus transition
        {TypeItems::magnet, StatusGame::pause, false, false, false, false},
        {TypeItems::jetpack, StatusGame::play, true, false, false, true},
        {TypeItems::jetpack, StatusGame::flyScene, true, true, true, true},
        {TypeItems::hoverbike, StatusGame::start, false, false, true, true},
    };
    // The message names the kind and status as numbers, because a failed comparison of two bools
    // would not tell which row it came from.
    for (const Case& c : cases)
        EXPECT_EQ(PowerUpRules::TimerCounts(c.kind, c.status, c.rocket, c.jumper, c.cable), c.counts)
            << "kind " << static_cast<int>(c.kind) << " status " << static_cast<int>(c.status);
}

TEST_F(PowerUpRulesTest, DurationBoundsByUpgradeLevel) {
    struct Case {
        TypeItems kind;
        int level;
        float lo, hi;
    };
    // Each level moves both ends up by 3 s. Most kinds start at 5 to 10 s, so sneakers at level 3
    // get 5 + 9 = 14 to 19 s. The hoverboard starts at 10 to 12 s, so level 4 gives 10 + 12 = 22
    // to 24 s.
    const Case cases[] = {
        {TypeItems::magnet, 0, 5, 10},      {TypeItems::magnet, 10, 35, 40},
        {TypeItems::sneaker, 3, 14, 19},    {TypeItems::jetpack, 1, 8, 13},
        {TypeItems::xpoint, 2, 11, 16},     {TypeItems::hoverbike, 5, 20, 25},
        {TypeItems::hoverboard, 0, 10, 12}, {TypeItems::hoverboard, 4, 22, 24},
    };
    for (const Case& c : cases) {
        Modules = {};
        // No row uses level 7, so a kind that reads the wrong field gives itself away: the magnet
        // would get 26 to 31 s in place of its own range.
        int* level[] = {&Modules.levelUpgradeMagnet, &Modules.levelUpgradePower, &Modules.levelUpgradeRocket,
                        &Modules.levelUpgradeXPoint, &Modules.levelUpgradeCable, &Modules.levelUpgradeSkis};
        for (int* l : level) *l = 7;  // other kinds' levels must not leak in
        switch (c.kind) {
            case TypeItems::magnet:
                Modules.levelUpgradeMagnet = c.level;
                break;
            case TypeItems::sneaker:
                Modules.levelUpgradePower = c.level;
                break;
            case TypeItems::jetpack:
                Modules.levelUpgradeRocket = c.level;
                break;
            case TypeItems::xpoint:
                Modules.levelUpgradeXPoint = c.level;
                break;
            case TypeItems::hoverbike:
                Modules.levelUpgradeCable = c.level;
                break;
            // The hoverboard is the only kind in the table without a case of its own; a new kind
            // added there needs one, or it would set the hoverboard's level.
            default:
                Modules.levelUpgradeSkis = c.level;
                break;
        }
        const glm::vec2 range = Modules.GetTimeItemUse(c.kind);
        EXPECT_FLOAT_EQ(range.x, c.lo) << static_cast<int>(c.kind) << " level " << c.level;
        EXPECT_FLOAT_EQ(range.y, c.hi) << static_cast<int>(c.kind) << " level " << c.level;
        // The ends of the range are whole seconds of fixed steps.
        EXPECT_EQ(Modules.SecondsToTimePerFrame(PowerUpRules::DurationSeconds(range.x)),
                  static_cast<int>(c.lo) * 50);
        // At 50 steps a second the upper end of the magnet at level 0, 10 s, becomes 500 steps.
        EXPECT_EQ(Modules.SecondsToTimePerFrame(PowerUpRules::DurationSeconds(range.y)),
                  static_cast<int>(c.hi) * 50);
    }
    // A draw between whole seconds goes to the nearest one, halves to even.
    EXPECT_EQ(PowerUpRules::DurationSeconds(7.5f), 8);
    // This tells half-to-even from ordinary rounding: 7.5 gives 8 either way, but 6.5 would give 7
    // if halves went up.
    EXPECT_EQ(PowerUpRules::DurationSeconds(6.5f), 6);
    EXPECT_EQ(PowerUpRules::DurationSeconds(6.49f), 6);
    // A negative duration becomes 0, so no timer can start with a negative number of steps.
    EXPECT_EQ(PowerUpRules::DurationSeconds(-3.0f), 0);
}

TEST_F(PowerUpRulesTest, TimerFillIsTheFractionLeft) {
    EXPECT_FLOAT_EQ(PowerUpRules::TimerFill(250, 0), 1.0f);
    EXPECT_FLOAT_EQ(PowerUpRules::TimerFill(250, 125), 0.5f);
    EXPECT_FLOAT_EQ(PowerUpRules::TimerFill(250, 250), 0.0f);
    // A counter past its total would give 1 - 300 / 250 = -0.2; the fill stops at 0.
    EXPECT_FLOAT_EQ(PowerUpRules::TimerFill(250, 300), 0.0f);
    // A timer with no length counts as used up, which also keeps the division by zero out of the
    // result.
    EXPECT_FLOAT_EQ(PowerUpRules::TimerFill(0, 0), 0.0f);
}

// TakeMultiplier returns the amount it added and EndMultiplier whether it took anything off. The
// end removes the amount that was added, rather than halving whatever the multiplier has become.
TEST_F(PowerUpRulesTest, MultiplierSequences) {
    // Pick-up, second pick-up, end, end again.
    EXPECT_EQ(PowerUpRules::TakeMultiplier(Modules), 1);
    EXPECT_EQ(Modules.xPointPlayer, 2);
    // A second pick-up while the doubling runs adds nothing, so x2 does not grow to x4.
    EXPECT_EQ(PowerUpRules::TakeMultiplier(Modules), 0);
    EXPECT_EQ(Modules.xPointPlayer, 2);
    EXPECT_TRUE(PowerUpRules::EndMultiplier(Modules));
    EXPECT_EQ(Modules.xPointPlayer, 1);
    EXPECT_FALSE(PowerUpRules::EndMultiplier(Modules));
    EXPECT_EQ(Modules.xPointPlayer, 1);

    // A booster during the multiplier keeps its +1: x1 -> x2 -> x3 -> x2.
    Modules = {};
    PowerUpRules::TakeMultiplier(Modules);
    PowerUpRules::UseScoreBooster(Modules);
    EXPECT_EQ(Modules.xPointPlayer, 3);
    // The pick-up added 1, so the end takes 1 from 3 and leaves 2. Halving 3 would have lost part
    // of the booster's share.
    PowerUpRules::EndMultiplier(Modules);
    EXPECT_EQ(Modules.xPointPlayer, 2);

    // A booster first: x1 -> x2 (booster) -> x4 (multiplier doubles) -> x2.
    Modules = {};
    PowerUpRules::UseScoreBooster(Modules);
    // Here the multiplier was already 2, so doubling it adds 2, and that same 2 comes off again at
    // the end.
    EXPECT_EQ(PowerUpRules::TakeMultiplier(Modules), 2);
    EXPECT_EQ(Modules.xPointPlayer, 4);
    PowerUpRules::EndMultiplier(Modules);
    EXPECT_EQ(Modules.xPointPlayer, 2);

    // Save-me and the bonus road both take the doubling off once; the flags' clearing that follows
    // (RebornGame) cannot take it off a second time.
    Modules = {};
    PowerUpRules::TakeMultiplier(Modules);
    PowerUpRules::EndMultiplier(Modules);                // save-me clear / bonus-road start
    Modules.useXPoint = false;                           // RebornGame
    EXPECT_FALSE(PowerUpRules::EndMultiplier(Modules));  // a late panel end
    EXPECT_EQ(Modules.xPointPlayer, 1);
}

TEST_F(PowerUpRulesTest, InventoryCaps) {
    struct Case {
        int value, cap, expected;
    };
    // AddCapped adds one and stops at the cap: 9 of 10 becomes 10 and 10 stays 10. A count already
    // above the cap is brought down to it, so 12 becomes 10.
    const Case cases[] = {{0, 10, 1}, {9, 10, 10}, {10, 10, 10},       {12, 10, 10},
                          {6, 7, 7},  {7, 7, 7},   {9998, 9999, 9999}, {9999, 9999, 9999}};
    for (const Case& c : cases) EXPECT_EQ(PowerUpRules::AddCapped(c.value, c.cap), c.expected) << c.value;
    // Starting from each cap pins two things at once: a full stock does not grow, and the caps
    // themselves are 9999, 10 and 7.
    EXPECT_EQ(PowerUpRules::AddCapped(Modules.maxHoverboard, Modules.maxHoverboard), 9999);
    EXPECT_EQ(PowerUpRules::AddCapped(Modules.maxHeadstart, Modules.maxHeadstart), 10);
    EXPECT_EQ(PowerUpRules::AddCapped(Modules.maxScorebooster, Modules.maxScorebooster), 7);
}

TEST_F(PowerUpRulesTest, FlightHandOver) {
    struct Case {
        TypeItems kind;
        bool rocket, jumper, cable, magnet;
        bool attach, timer, endRocketTimer, endCableTimer, dropRocket, dropCable, dropJumper, dropsEndEffect;
        TypeAniRun variant;
    };
    using A = TypeAniRun;
    // A new flight ends the timer of the other kind even when none is running, but drops only the
    // models in use. The jetpack and the hoverbike attach a model unless they already have one,
    // and they start a timer. The trampoline does neither and ends both timers.
    const Case cases[] = {
        // kind                 R  J  C  M   att tim eRT eCT dR dC dJ eff variant
        {TypeItems::jetpack, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, A::runRocket},
        {TypeItems::jetpack, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, A::runRocketMagnet},
        {TypeItems::jetpack, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, A::runRocket},  // refresh: no second model
        {TypeItems::jetpack, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0,
         A::runRocket},  // from hoverbike + trampoline
        {TypeItems::hoverbike, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, A::runCable},
        {TypeItems::hoverbike, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, A::runCableMagnet},
        {TypeItems::hoverbike, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, A::runCable},
        {TypeItems::trampoline, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, A::runJumper},
        {TypeItems::trampoline, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, A::runJumper},
        {TypeItems::trampoline, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, A::runJumper},
    };
    for (const Case& c : cases) {
        const auto h = PowerUpRules::HandOver(c.kind, c.rocket, c.jumper, c.cable, c.magnet);
        // The trace adds the row's inputs to every failure below it, so one wrong field can be
        // traced to its case.
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << " R" << c.rocket << " J"
                                          << c.jumper << " C" << c.cable << " M" << c.magnet);
        EXPECT_EQ(h.attachModel, c.attach);
        EXPECT_EQ(h.startTimer, c.timer);
        EXPECT_EQ(h.endRocketTimer, c.endRocketTimer);
        EXPECT_EQ(h.endCableTimer, c.endCableTimer);
        EXPECT_EQ(h.dropRocket, c.dropRocket);
        EXPECT_EQ(h.dropCable, c.dropCable);
        EXPECT_EQ(h.dropJumper, c.dropJumper);
        // Only a trampoline that cuts off a jetpack or a hoverbike sets this; changes between
        // those two do not.
        EXPECT_EQ(h.dropsEndFlightEffect, c.dropsEndEffect);
        EXPECT_TRUE(h.hideSkis);
        // Every flight in the table hides the board, but only the trampoline also ends a roll.
        EXPECT_EQ(h.endRoll, c.kind == TypeItems::trampoline);
        // The magnet changes the animation of the jetpack and the hoverbike only; the trampoline
        // keeps runJumper with or without it.
        EXPECT_EQ(h.variant, c.variant);
    }
    // Speed: jetpack and hoverbike 2.0 x 1.0, trampoline 2.0 x 0.75 = 1.5.
    EXPECT_FLOAT_EQ(Modules.speedAddUseRocket * PowerUpRules::FlightSpeedFactor(TypeItems::jetpack), 2.0f);
    EXPECT_FLOAT_EQ(Modules.speedAddUseRocket * PowerUpRules::FlightSpeedFactor(TypeItems::hoverbike), 2.0f);
    EXPECT_FLOAT_EQ(Modules.speedAddUseRocket * PowerUpRules::FlightSpeedFactor(TypeItems::trampoline), 1.5f);
    // A kind that is no flight must leave the board visible.
    EXPECT_FALSE(PowerUpRules::HandOver(TypeItems::magnet, false, false, false, false).hideSkis);
}

TEST_F(PowerUpRulesTest, LaneSnapRounding) {
    struct Case {
        float x;
        int lane;
    };
    // The border lies at 1.5 and belongs to the outer lane on both sides: 1.4 gives 0, 1.5 gives 1
    // and -1.5 gives -1. Points farther out stay in the outermost lane, so 40 still gives 1.
    const Case cases[] = {{0.0f, 0},   {1.4f, 0},   {1.5f, 1},   {1.6f, 1}, {2.5f, 1},  {5.0f, 1}, {-1.4f, 0},
                          {-1.5f, -1}, {-1.6f, -1}, {-5.0f, -1}, {0.5f, 0}, {-0.5f, 0}, {40.0f, 1}};
    for (const Case& c : cases) EXPECT_EQ(PowerUpRules::LaneOfPoint(c.x), c.lane) << c.x;
}

TEST_F(PowerUpRulesTest, HoverboardRefusals) {
    using R = PowerUpRules::SkisCall;
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they change the
        // global Modules record directly.
        void (*set)();
        R answer;
    };
    // The rows that expect a board without setting totalSkis, such as the plain run, rely on the
    // default record holding some in stock.
    const Case cases[] = {
        {"plain run", [] {}, R::allowed},
        {"menu", [] { Modules.statusGame = StatusGame::menu; }, R::refused},
        {"start animation", [] { Modules.statusGame = StatusGame::start; }, R::refused},
        {"pause", [] { Modules.statusGame = StatusGame::pause; }, R::refused},
        {"crashed", [] { Modules.statusGame = StatusGame::over; }, R::refused},
        {"balloon", [] { Modules.statusGame = StatusGame::flyScene; }, R::refused},
        {"bonus road", [] { Modules.useBonus = true; }, R::refused},
        {"board ridden", [] { Modules.useSkis = true; }, R::refused},
        {"jetpack", [] { Modules.useRocket = true; }, R::refused},
        {"trampoline", [] { Modules.useJumper = true; }, R::refused},
        {"hoverbike", [] { Modules.useCable = true; }, R::refused},
        {"no stock", [] { Modules.totalSkis = 0; }, R::refused},
        {"negative stock", [] { Modules.totalSkis = -2; }, R::refused},
        {"one in stock", [] { Modules.totalSkis = 1; }, R::allowed},
        {"magnet and sneakers", [] { Modules.useMagnet = Modules.usePower = true; }, R::allowed},
        {"tutorial step 0",
         [] {
             Modules.gameGuide = "YES";
             Modules.stepGuide = 0;
         },
         R::refused},
        {"tutorial step 3",
         [] {
             Modules.gameGuide = "YES";
             Modules.stepGuide = 3;
         },
         R::refused},
        {"tutorial step 4",
         [] {
             Modules.gameGuide = "YES";
             // Step 4 has an answer of its own, so the caller can tell the call the tutorial waits
             // for from an ordinary one.
             Modules.stepGuide = 4;
         },
         R::allowedGuideStep},
        {"tutorial step 5",
         [] {
             Modules.gameGuide = "YES";
             Modules.stepGuide = 5;
         },
         R::allowed},
        {"tutorial step 4 without stock",
         [] {
             Modules.gameGuide = "YES";
             Modules.stepGuide = 4;
             // An empty stock outweighs the tutorial: even the step that asks for the board is
             // refused.
             Modules.totalSkis = 0;
         },
         R::refused},
        {"tutorial done",
         [] {
             Modules.gameGuide = "NO";
             // Once the tutorial is over, a step number left behind no longer matters.
             Modules.stepGuide = 2;
         },
         R::allowed},
    };
    for (const Case& c : cases) {
        Modules = {};
        Modules.statusGame = StatusGame::play;
        Modules.gameGuide = "NO";
        // The case's change must come last, or the play status and the finished tutorial set above
        // would overwrite it.
        c.set();
        EXPECT_EQ(PowerUpRules::CheckSkisCall(Modules), c.answer) << c.what;
    }
}

TEST_F(PowerUpRulesTest, FieldPriorityOfMagnetSneakersAndBoard) {
    struct Case {
        bool magnet, power;
        bool magnetField, sneakerField, boardField;
    };
    // The magnet outranks the sneakers and the sneakers outrank the board. The magnet's field
    // works in every row, the sneakers' field only without the magnet, and the board's field only
    // when neither is in use.
    const Case cases[] = {
        {false, false, true, true, true},
        {true, false, true, false, false},
        {false, true, true, true, false},
        {true, true, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PowerUpRules::FieldWorks(TypeMagnet::magnet, c.magnet, c.power), c.magnetField);
        EXPECT_EQ(PowerUpRules::FieldWorks(TypeMagnet::sneaker, c.magnet, c.power), c.sneakerField);
        EXPECT_EQ(PowerUpRules::FieldWorks(TypeMagnet::hoverboard, c.magnet, c.power), c.boardField);
    }
}

TEST_F(PowerUpRulesTest, LaneFieldTakesOnlyCoinsPassedOverInTheLane) {
    const glm::vec3 hero{0.0f, 6.0f, 0.0f};
    struct Case {
        glm::vec3 coin;
        bool taken;
    };
    // A coin must be behind the hero, below it and at most 0.5 to the side. Each refused row
    // breaks just one of these, so a failure points to the condition at fault.
    const Case cases[] = {
        {{0.0f, 1.0f, -0.5f}, true},   // under and just behind
        {{0.5f, 1.0f, -0.5f}, true},   // edge of the lane
        {{0.6f, 1.0f, -0.5f}, false},  // beside
        {{5.0f, 1.0f, -0.5f}, false},  // next lane
        {{0.0f, 1.0f, 0.5f}, false},   // still ahead
        {{0.0f, 6.0f, -0.5f}, false},  // at the hero's height
        {{0.0f, 7.0f, -0.5f}, false},  // above
    };
    for (const Case& c : cases)
        EXPECT_EQ(PowerUpRules::LaneFieldTakes(hero, c.coin), c.taken)
            << c.coin.x << "," << c.coin.y << "," << c.coin.z;
}

TEST_F(PowerUpRulesTest, APulledCoinNeverPassesItsTarget) {
    const glm::vec3 target{1.0f, 2.0f, 3.0f};
    // A step longer than the distance lands on the target.
    EXPECT_EQ(PowerUpRules::StepTowards({1.0f, 2.0f, 2.95f}, target, 0.1f), target);
    // The target is about 3.74 away, so a step of 100 would overshoot by far if it were not cut
    // short.
    EXPECT_EQ(PowerUpRules::StepTowards({0.0f, 0.0f, 0.0f}, target, 100.0f), target);
    // A shorter one moves exactly its length along the line.
    const glm::vec3 p = PowerUpRules::StepTowards({1.0f, 2.0f, 0.0f}, target, 0.5f);
    EXPECT_NEAR(p.z, 0.5f, 1e-6f);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    // Walking any distance in steps ends on the target, each step no farther from it than the last.
    glm::vec3 q{-7.0f, 4.0f, 9.0f};
    float last = glm::length(target - q);
    // The start is about 10.2 from the target, which takes some 102 steps of 0.1. The limit of 200
    // ends the loop even if the point never arrives.
    for (int i = 0; i < 200 && q != target; ++i) {
        q = PowerUpRules::StepTowards(q, target, 0.1f);
        const float d = glm::length(target - q);
        EXPECT_LE(d, last);
        last = d;
    }
    // Exact equality can be asked for because the last step returns the target itself and not a
    // sum with rounding errors.
    EXPECT_EQ(q, target);
    // Distance and step are both zero here. Normalising that zero distance would give NaN, which
    // never compares equal, so the point must come back unchanged.
    EXPECT_EQ(PowerUpRules::StepTowards(q, target, 0.0f), q);
}

}  // namespace
