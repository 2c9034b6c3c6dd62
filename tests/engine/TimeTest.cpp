// The clock, the fixed step, named calls and routines with their lifetime rules.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace zv;

namespace {

// Counts the three per-frame callbacks and, once a test sets order, also writes their sequence
// into a list shared with calls and routines.
struct Counter : ComponentT<Counter> {
    int fixed = 0, updates = 0, late = 0;
    // Not owned: the vector must outlive every step taken while this is set. While null, frames
    // are counted but not listed.
    std::vector<std::string>* order = nullptr;
    void FixedUpdate() override {
        ++fixed;
        if (order) order->push_back("fixed");
    }
    void Update() override {
        ++updates;
        if (order) order->push_back("update");
    }
    void LateUpdate() override {
        ++late;
        if (order) order->push_back("late");
    }
};

// Has no callbacks of its own, so it adds nothing to a frame beyond the calls and routines a test
// hangs on it.
struct Plain : ComponentT<Plain> {};

}  // namespace

TEST(Time, FixedStepsFollowAccumulatedScaledTime) {
    Engine e;
    auto* c = e.CreateObject("c")->AddComponent<Counter>();
    EXPECT_FLOAT_EQ(e.time.fixedDeltaTime, 0.02f);
    e.Step(0.0f);  // Start
    struct Case {
        float dt;
        float scale;
        int expectFixed;
    } cases[] = {
        {0.02f, 1.0f, 1}, {0.01f, 1.0f, 0}, {0.01f, 1.0f, 1},
        {0.05f, 1.0f, 2}, {0.0f, 1.0f, 0},                     // 0.01 left over
        {0.1f, 0.0f, 0},  {0.04f, 0.5f, 1}, {5.0f, 1.0f, 17},  // clamped to 1/3 s, plus the 0.01 left over
    };
    // The cases share one engine and the remainder carries over, so their order matters. After the
    // 0.05 case 0.01 s is left; 0.04 at half scale adds 0.02, which pays for one step and leaves
    // 0.01 again. The last case then has about 0.343 s, enough for 17 steps of 0.02.
    for (const auto& k : cases) {
        int before = c->fixed;
        e.time.timeScale = k.scale;
        e.Step(k.dt);
        EXPECT_EQ(c->fixed - before, k.expectFixed) << "dt " << k.dt << " scale " << k.scale;
    }
    // The extra one is the zero-length step before the table, which also ran an Update.
    EXPECT_EQ(c->updates, static_cast<int>(std::size(cases)) + 1);  // one Update per frame, paused or not
}

TEST(Time, ScaledAndUnscaledClocks) {
    Engine e;
    e.time.timeScale = 0.5f;
    // Ten frames of 0.1 s add 1.0 s to the unscaled clock and, at half scale, 0.5 s to the scaled
    // one. The sums are compared with a tolerance because float rounding builds up.
    for (int i = 0; i < 10; ++i) e.Step(0.1f);
    EXPECT_NEAR(e.time.time, 0.5, 1e-5);
    EXPECT_NEAR(e.time.unscaledTime, 1.0, 1e-5);
    EXPECT_FLOAT_EQ(e.time.deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(e.time.unscaledDeltaTime, 0.1f);
}

TEST(Time, FrameOrderFixedThenUpdateThenCallsThenLate) {
    std::vector<std::string> order;
    Engine e;
    GameObject* g = e.CreateObject("g");
    auto* c = g->AddComponent<Counter>();
    auto* p = g->AddComponent<Plain>();
    // The start frame passes before order is attached, so the list holds just the one frame under
    // test.
    e.Step(0.0f);
    c->order = &order;
    p->Invoke("Call", 0.0f, [&] { order.push_back("invoke"); });
    // The list comes in as a parameter, not a capture. Parameters are copied into the coroutine's
    // frame, whereas the lambda object is a temporary that is gone by the time the routine
    // resumes, and its captures with it.
    p->StartCoroutine([](std::vector<std::string>* o) -> Routine {
        co_await NextFrame();
        o->push_back("routine");
    }(&order));
    // Exactly one fixed step long, so "fixed" is listed once.
    e.Step(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"fixed", "update", "invoke", "routine", "late"}));
}

TEST(NamedCalls, InvokeRepeatingCancelAndIsInvoking) {
    Engine e;
    GameObject* g = e.CreateObject("g");
    auto* p = g->AddComponent<Plain>();
    int ticks = 0, once = 0;
    // First due at 0.1 s and then every 0.1 s, so the 0.5 s below covers 0.1, 0.2, 0.3, 0.4 and
    // 0.5: five ticks.
    p->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++ticks; });
    p->Invoke("Once", 0.05f, [&] { ++once; });
    EXPECT_TRUE(p->IsInvoking("Tick"));
    EXPECT_TRUE(p->IsInvoking());
    for (int i = 0; i < 25; ++i) e.Step(0.02f);  // 0.5 s
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(p->IsInvoking("Once"));
    p->CancelInvoke("Tick");
    EXPECT_FALSE(p->IsInvoking("Tick"));
    for (int i = 0; i < 25; ++i) e.Step(0.02f);
    EXPECT_EQ(ticks, 5);
    p->Invoke("A", 1.0f, [] {});
    p->Invoke("B", 1.0f, [] {});
    // Without a name it drops all of the component's calls, here both A and B.
    p->CancelInvoke();
    EXPECT_FALSE(p->IsInvoking());
}

TEST(NamedCalls, SurviveHidingDieWithComponentAndStopAtTimeScaleZero) {
    Engine e;
    GameObject* g = e.CreateObject("g");
    auto* p = g->AddComponent<Plain>();
    int fired = 0;
    p->Invoke("Hide", 0.1f, [&] { ++fired; });
    g->SetActive(false);
    e.time.timeScale = 0.0f;
    for (int i = 0; i < 20; ++i) e.Step(0.02f);
    EXPECT_EQ(fired, 0);  // scaled time did not move
    e.time.timeScale = 1.0f;
    // Six steps give 0.12 s of scaled time, past the 0.1 s delay that had not begun to run down
    // while the scale was zero.
    for (int i = 0; i < 6; ++i) e.Step(0.02f);
    EXPECT_EQ(fired, 1);  // ran although the object is hidden
    p->Invoke("Dead", 0.1f, [&] { ++fired; });
    // Destroying the component must also remove its pending call: 0.2 s later nothing has fired
    // and the engine's count is back to zero.
    e.Destroy(p);
    for (int i = 0; i < 10; ++i) e.Step(0.02f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(e.PendingInvokeCount(), 0u);
}

TEST(NamedCalls, NamesOutliveTheCallersTextAndARecycledCallForgetsItsOldName) {
    Engine e;
    auto* p = e.CreateObject("g")->AddComponent<Plain>();
    int longFired = 0, shortFired = 0;
    {
        // Both texts are 23 characters long, so the later assign can overwrite the same buffer. A
        // call that kept just a pointer to the name would then answer to the new text.
        std::string name = "AVeryLongCallNameIndeed";  // longer than a string keeps in place
        p->Invoke(name, 0.02f, [&] { ++longFired; });
        name.assign("SomethingElseEntirely!!");  // the caller's text changes after scheduling
    }
    EXPECT_TRUE(p->IsInvoking("AVeryLongCallNameIndeed"));
    EXPECT_FALSE(p->IsInvoking("SomethingElseEntirely!!"));
    e.Step(0.02f);
    EXPECT_EQ(longFired, 1);
    // The finished call's entry serves the next one: only the new name matches it.
    p->Invoke("Short", 0.1f, [&] { ++shortFired; });
    EXPECT_FALSE(p->IsInvoking("AVeryLongCallNameIndeed"));
    // Cancelling by the finished call's name must not hit the call that took over its entry.
    p->CancelInvoke("AVeryLongCallNameIndeed");
    EXPECT_TRUE(p->IsInvoking("Short"));
    for (int i = 0; i < 6; ++i) e.Step(0.02f);
    EXPECT_EQ(shortFired, 1);
    EXPECT_EQ(longFired, 1);
}

// Five steps reach 0.1 s, where x and z fall due together and run in the order they were
// scheduled. The zero-delay call made inside x waits for the sixth step, which turns "ab" into
// "abc".
TEST(NamedCalls, SameDueTimeRunsInSchedulingOrderAndMayReschedule) {
    Engine e;
    auto* p = e.CreateObject("g")->AddComponent<Plain>();
    std::string seen;
    p->Invoke("x", 0.1f, [&] {
        seen += "a";
        p->Invoke("y", 0.0f, [&] { seen += "c"; });  // scheduled while running: next pass
    });
    p->Invoke("z", 0.1f, [&] { seen += "b"; });
    for (int i = 0; i < 5; ++i) e.Step(0.02f);
    EXPECT_EQ(seen, "ab");
    e.Step(0.02f);
    EXPECT_EQ(seen, "abc");
}

namespace {
// Its routines log each point they pass, so a test can tell from the log which wait a routine is
// held at.
struct Waiter : ComponentT<Waiter> {
    std::vector<std::string> log;
    Routine Timed() {
        log.push_back("start");
        co_await WaitForSeconds(0.1f);
        log.push_back("scaled");
        co_await WaitForSecondsRealtime(0.1f);
        log.push_back("real");
        // The outer routine goes on only after Inner has finished, so "after-inner" must follow
        // "inner-end".
        co_await Inner();
        log.push_back("after-inner");
    }
    Routine Inner() {
        log.push_back("inner");
        co_await NextFrame();
        log.push_back("inner-end");
    }
    // Set by the test; Until stays at its wait as long as this is false.
    bool flag = false;
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
};
}  // namespace

TEST(Routines, WaitsNestingAndUntil) {
    Engine e;
    auto* w = e.CreateObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Timed());
    EXPECT_EQ(w->log, (std::vector<std::string>{"start"}));  // ran to its first wait at once
    // Four steps make 0.08 s, still short of the 0.1 s wait; the fifth reaches it.
    for (int i = 0; i < 4; ++i) e.Step(0.02f);
    EXPECT_EQ(w->log.size(), 1u);
    e.Step(0.02f);  // 0.1 s
    EXPECT_EQ(w->log.back(), "scaled");
    e.time.timeScale = 0.0f;  // real-time waits go on while paused
    // Five unscaled steps of 0.02 s end the real-time wait. The routine runs on into Inner within
    // that same step and stops at NextFrame, so "inner" is the last entry until one more step.
    for (int i = 0; i < 5; ++i) e.Step(0.02f);
    EXPECT_EQ(w->log.back(), "inner");
    e.Step(0.02f);
    EXPECT_EQ(w->log,
              (std::vector<std::string>{"start", "scaled", "real", "inner", "inner-end", "after-inner"}));
    EXPECT_EQ(e.RoutineCount(), 0u);

    w->StartCoroutine(w->Until());
    e.Step(0.02f);
    EXPECT_EQ(w->log.back(), "after-inner");
    w->flag = true;
    e.Step(0.02f);
    EXPECT_EQ(w->log.back(), "until");
}

TEST(Routines, StopOnDeactivationAndDestroyButNotOnDisable) {
    Engine e;
    GameObject* g = e.CreateObject("w");
    auto* w = g->AddComponent<Waiter>();
    w->StartCoroutine(w->Until());
    w->SetEnabled(false);  // disabling keeps routines running
    e.Step(0.02f);
    EXPECT_EQ(e.RoutineCount(), 1u);
    g->SetActive(false);  // hiding stops them
    e.Step(0.02f);
    EXPECT_EQ(e.RoutineCount(), 0u);
    // Had hiding merely paused the routine, it would now find the flag set and log "until" once
    // the object is shown again. The empty log proves that it was ended.
    w->flag = true;
    g->SetActive(true);
    e.Step(0.02f);
    EXPECT_TRUE(w->log.empty());
    // Not started while inactive.
    g->SetActive(false);
    // An id of 0 means that no routine was started.
    EXPECT_EQ(w->StartCoroutine(w->Until()), 0u);
    g->SetActive(true);
    // Back to false, so the new routine is still waiting when its component is destroyed.
    w->flag = false;
    RoutineId id = w->StartCoroutine(w->Until());
    EXPECT_NE(id, 0u);
    e.Destroy(w);
    e.Step(0.02f);
    EXPECT_EQ(e.RoutineCount(), 0u);
}

TEST(NamedCalls, CancelFromInsideAndManyCancelledCallsLeaveTheRestIntact) {
    Engine e;
    auto* p = e.CreateObject("g")->AddComponent<Plain>();
    int self = 0;
    // Due on each 0.02 s step, so the ten steps below would run it ten times; cancelling itself on
    // the third run holds the count at 3.
    p->InvokeRepeating("Self", 0.02f, 0.02f, [&] {
        ++self;
        EXPECT_TRUE(p->IsInvoking("Self"));  // still pending while it runs
        if (self == 3) p->CancelInvoke("Self");
    });
    // Many long calls cancelled at once (the store compacts them), a few kept.
    int kept = 0;
    // Five names with 100 calls each, so one CancelInvoke by name has to remove every call that
    // shares it. The 100 s delay keeps them from coming due within the test, and FAIL reports one
    // that runs.
    for (int i = 0; i < 500; ++i) p->Invoke("Drop" + std::to_string(i % 5), 100.0f, [] { FAIL(); });
    for (int i = 0; i < 3; ++i) p->Invoke("Keep", 0.1f, [&] { ++kept; });
    for (int i = 0; i < 5; ++i) p->CancelInvoke("Drop" + std::to_string(i));
    // One repeating "Self" and three "Keep" calls remain.
    EXPECT_EQ(e.PendingInvokeCount(), 4u);
    for (int i = 0; i < 10; ++i) e.Step(0.02f);
    EXPECT_EQ(self, 3);
    EXPECT_FALSE(p->IsInvoking("Self"));
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(e.PendingInvokeCount(), 0u);
}
