// The track's decisions as tables of cases: variant choice, score text, speed ramp, resume point.
#include <gtest/gtest.h>

#include "engine/util/Random.h"
#include "world/TrackRules.h"

// Feeds tables of inputs to the TrackRules functions, with no engine or scene needed. The
// functions get their whole state through arguments, and some also write back through them:
// ChooseVariant shortens the forced code list and RampStep sets a flag when the ramp is over.
// Random choices use fixed seeds, so a failure repeats on the next run.
TEST(TrackRules, ScoreText) {
    struct {
        float score;
        const char* text;
    } cases[] = {{0.0f, "0000000"},       {123.0f, "0000123"},       {122.5f, "0000122"}, {123.5f, "0000124"},
                 {9999999.0f, "9999999"}, {12345678.0f, "12345678"}, {0.49f, "0000000"}};
    // Seven digits are a minimum width, so an eight-digit score is printed whole. Halves go to the
    // even neighbour: 122.5 gives 122 and 123.5 gives 124. The large scores are below 2^24, so a
    // float holds them exactly.
    for (const auto& c : cases) EXPECT_EQ(TrackRules::ScoreText(c.score), c.text) << c.score;
}

TEST(TrackRules, RoundHalfEven) {
    EXPECT_EQ(TrackRules::RoundHalfEven(2.5f), 2);
    EXPECT_EQ(TrackRules::RoundHalfEven(3.5f), 4);
    // The rule holds below zero as well: -0.5 goes to 0 and -1.5 to -2, so it is neither rounding
    // up nor rounding away from zero.
    EXPECT_EQ(TrackRules::RoundHalfEven(-0.5f), 0);
    EXPECT_EQ(TrackRules::RoundHalfEven(-1.5f), -2);
    EXPECT_EQ(TrackRules::RoundHalfEven(7.49f), 7);
}

TEST(TrackRules, SplitAndJoinCodes) {
    // Empty text gives an empty list, not a list with one empty code.
    EXPECT_TRUE(TrackRules::SplitCodes("").empty());
    EXPECT_EQ(TrackRules::SplitCodes("A"), std::vector<std::string>{"A"});
    EXPECT_EQ(TrackRules::SplitCodes("A;B;C"), (std::vector<std::string>{"A", "B", "C"}));
    // The second argument is the index to start from, so 1 drops the first code and joins the
    // remainder.
    EXPECT_EQ(TrackRules::JoinCodes({"A", "B", "C"}, 1), "B;C");
    EXPECT_EQ(TrackRules::JoinCodes({"A"}, 1), "");
}

TEST(TrackRules, ChooseVariant) {
    // Scene of 10 instances: alternatives "X" at 2 and 8, "W" at 0.
    const std::vector<std::string> codes = {"W", "B", "X", "C", "D", "E", "F", "G", "X", "H"};
    struct Case {
        const char* name;
        int runCode;
        // A semicolon list whose first code is used up by the call whether or not it could be
        // taken: "Q;X" becomes "X" even though Q is not an alternative.
        std::string forced;
        std::vector<int> shownIdx;
        int percentRan;
        std::vector<std::string> alts;
        // An index into codes. It equals runCode when no alternative can be taken.
        int expected;
        std::string forcedAfter;
    } cases[] = {
        {"no alternatives, no list", 3, "", {}, 100, {}, 3, ""},
        {"percent 0 keeps own entry", 3, "", {}, 0, {"X"}, 3, ""},
        {"forced code found before", 5, "X;Y", {}, 0, {"X"}, 2, "Y"},
        {"forced code not an alternative is consumed", 5, "Q;X", {}, 0, {"X"}, 5, "X"},
        {"forced code with no alternatives consumed", 5, "X", {}, 0, {}, 5, ""},
        {"before is shown, found after the window", 1, "X", {2}, 0, {"X"}, 8, ""},
        {"inside the window is never taken", 1, "X", {}, 0, {"X"}, 8, ""},
        {"all shown or in window: own entry", 5, "X", {2, 8}, 0, {"X"}, 5, ""},
        {"low index outside the window is taken", 5, "W", {}, 0, {"W"}, 0, ""},
        {"window wraps over the sequence end", 8, "W", {}, 0, {"W"}, 8, ""},
        {"wrapped window, later free instance", 7, "X", {}, 0, {"X"}, 2, ""},
        {"percent 100 draws an alternative", 5, "", {}, 100, {"X"}, 2, ""},
    };
    for (const auto& c : cases) {
        std::vector<bool> shown(codes.size(), false);
        for (int i : c.shownIdx) shown[i] = true;
        // The view holds pointers to both vectors, so they must outlive the call.
        TrackRules::SceneView view{&codes, &shown};
        std::string forced = c.forced;
        // The table uses only 0 and 100 percent with at most one alternative, so the results do
        // not hang on the seed.
        zv::Random random(7);
        // The 4 is the window length. Counted from runCode with wrap-around, it covers 8, 9, 0, 1
        // for runCode 8, so W at 0 is refused; for 7 it covers 7, 8, 9, 0, which rules out X at 8
        // but leaves X at 2.
        EXPECT_EQ(TrackRules::ChooseVariant(view, c.runCode, 4, c.alts, c.percentRan, forced, random),
                  c.expected)
            << c.name;
        EXPECT_EQ(forced, c.forcedAfter) << c.name;
    }
}

TEST(TrackRules, ChooseVariantDrawsAlternativesNearTheirChance) {
    const std::vector<std::string> codes = {"A", "X", "B", "C", "D", "E", "F", "G", "H", "I"};
    std::vector<bool> shown(codes.size(), false);
    TrackRules::SceneView view{&codes, &shown};
    // Created once outside the loop so that the draws differ from one another.
    zv::Random random(11);
    int taken = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string forced;
        // X at index 1 is free and outside the window from 6, so chance alone decides. Over 4000
        // draws the standard deviation is about 0.007, which leaves the tolerance of 0.03 more
        // than four of them wide.
        if (TrackRules::ChooseVariant(view, 6, 4, {"X"}, 25, forced, random) == 1) ++taken;
    }
    EXPECT_NEAR(taken / 4000.0, 0.25, 0.03);
}

TEST(TrackRules, SpeedRampInFloat) {
    // From 0.78 in steps of 0.001 (as floats), the ramp first passes 1.5 and is then clamped.
    float speed = 0.78f;
    int tick = 0;
    bool ended = false;
    int passTick = -1;
    // The tick limit stops the loop if the ramp never reports its end.
    while (!ended && tick < 2000) {
        speed = TrackRules::RampStep(speed, 1.5f, 0.001f, ended);
        ++tick;
        if (passTick < 0 && speed > 1.5f) passTick = tick;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(speed, 1.5f);
    // Printed for the report: the tick at which speed first exceeds 1.5, and the clamp tick.
    std::printf("speed ramp: passes 1.5 at tick %d, clamped at tick %d\n", passTick, tick);
    // The step that passes the limit returns the higher speed; the next call clamps it and sets
    // `ended`. In exact arithmetic 0.72 / 0.001 is 720 steps, and the range below allows for float
    // error.
    EXPECT_EQ(tick, passTick + 1);
    EXPECT_GE(passTick, 719);
    EXPECT_LE(passTick, 722);
}

TEST(TrackRules, ResumePoint) {
    using S = TrackRules::ShownSegment;
    auto base = [] {
        TrackRules::ResumeInput in;
        in.scene = 1;
        // The index of the first shown segment is runCode minus 4, so 9 gives 5. Entry 5 of the
        // list below supports the menu, and the nearest earlier one that does is 2.
        in.runCode = 9;
        in.instanceSupportMenu = {true, false, true, false, false, true, false, true, true, true, true, true};
        in.ground = 0.5f;
        return in;
    };
    struct Case {
        const char* name;
        TrackRules::ResumeInput in;
        glm::vec4 point;
        std::string list;
    };
    std::vector<Case> cases;
    {
        auto in = base();
        in.normalScene = false;
        in.shown = {S{"A", 10, 30, true}, S{"B", 40, 30, true}};
        cases.push_back({"bonus scene saves zeros", in, {0, 0, 0, 0}, ""});
    }
    {
        auto in = base();
        in.shown = {S{"A", -3, 30, true}, S{"B", 27, 30, true}, S{"C", 57, 30, true}};
        cases.push_back({"first supports menu: index, z, ground", in, {1, 5, -3, 0.5f}, "A;B;C"});
    }
    {
        auto in = base();
        in.shown = {S{"A", -3, 30, false}, S{"B", 27, 30, true}};
        cases.push_back({"first not menu: nearest earlier", in, {1, 2, 0, 0}, ""});
    }
    {
        auto in = base();
        in.runCode = 5;  // index 1
        in.shown = {S{"A", -3, 30, false}, S{"B", 27, 30, true}};
        cases.push_back({"first not menu, none before", in, {1, 0, 0, 0}, ""});
    }
    {
        auto in = base();
        in.runCode = 4;  // index 0: nothing before it
        in.shown = {S{"A", -3, 30, false}, S{"B", 27, 30, true}};
        cases.push_back({"no earlier menu entry: -1", in, {1, -1, 0, 0}, ""});
    }
    {
        auto in = base();
        in.shown = {S{"A", -10, 30, true}, S{"B", 20, 30, false}};
        // The list of codes is kept, but z and ground are saved as zero. With the second segment
        // at 55 instead of 20, as in the next case, both are kept.
        cases.push_back({"second not menu and near", in, {1, 5, 0, 0}, "A;B"});
    }
    {
        auto in = base();
        in.shown = {S{"A", 25, 30, true}, S{"B", 55, 60, false}};
        cases.push_back({"second not menu but far", in, {1, 5, 25, 0.5f}, "A;B"});
    }
    {
        auto in = base();
        // 2 - 4 is -2, and adding the 12 instances gives 10.
        in.runCode = 2;
        in.shown = {S{"A", -3, 30, true}, S{"B", 27, 30, true}};
        cases.push_back({"negative index wraps by instance count", in, {1, 10, -3, 0.5f}, "A;B"});
    }
    {
        auto in = base();
        in.runCode = 2;
        // The same -2 now wraps by 4 instead of 12 and gives 2.
        in.guide = true;
        in.shown = {S{"A", -3, 30, true}, S{"B", 27, 30, true}};
        cases.push_back({"tutorial wraps by the shown count", in, {1, 2, -3, 0.5f}, "A;B"});
    }
    {
        auto in = base();
        cases.push_back({"nothing shown", in, {1, 5, 0, 0.5f}, ""});
    }
    for (const auto& c : cases) {
        auto r = TrackRules::ResumePoint(c.in);
        EXPECT_EQ(r.point, c.point) << c.name << " got " << r.point.x << "," << r.point.y << "," << r.point.z
                                    << "," << r.point.w;
        EXPECT_EQ(r.listCode, c.list) << c.name;
    }
}
