// The animator: triggers drive transitions, exit times, blends, state events, unscaled time.
#include "AnimFixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

using namespace zv;
using namespace zv::test;

namespace {
using Mode = AnimatorCondition::Mode;

// A dialog: Hidden -> (TriOpen) -> Open (a 0.3 s clip, x 0..3) -> Shown; Shown -> (TriClose) -> Closed.
Animator* MakeDialog(GameObject* model) {
    auto* a = model->AddComponent<Animator>();
    a->AddState({"Hidden", nullptr, 1.0f, false, 0.0f, nullptr, "", ""});
    a->AddState({"Open", MoveClip("open", 0.3f, 3.0f), 1.0f, false, 0.0f, nullptr, "OpenStarted", ""});
    a->AddState({"Shown", nullptr, 1.0f, false, 0.0f, nullptr, "", ""});
    a->AddState({"Closed", nullptr, 1.0f, false, 0.0f, nullptr, "", ""});
    a->AddTransition({"Hidden", "Open", {{"TriOpen", Mode::If, 0}}, false, 1.0f, 0.0f, false});
    a->AddTransition({"Open", "Shown", {}, true, 1.0f, 0.0f, false});
    a->AddTransition({"", "Closed", {{"TriClose", Mode::If, 0}}, false, 1.0f, 0.0f, false});
    a->AddTransition({"Closed", "Open", {{"TriOpen", Mode::If, 0}}, false, 1.0f, 0.0f, false});
    return a;
}
}  // namespace

using AnimatorTest = AnimFixture;

TEST_F(AnimatorTest, TriggersDriveTransitionsAndAreUsedUp) {
    Animator* a = MakeDialog(model);
    EXPECT_TRUE(a->IsCurrentState("Hidden"));  // before the first update too
    Run(3);
    EXPECT_TRUE(a->IsCurrentState("Hidden"));
    int opened = 0;
    a->events.On("OpenStarted", [&](const AnimationEvent&) { ++opened; });
    a->SetTrigger("TriOpen");
    Run(1);
    EXPECT_TRUE(a->IsCurrentState("Open"));
    EXPECT_FALSE(a->GetTrigger("TriOpen"));  // taken by the transition
    EXPECT_EQ(opened, 1);
    Run(3);  // the clip ends (0.3 s): exit time moves on to Shown
    EXPECT_TRUE(a->IsCurrentState("Shown"));
    EXPECT_NEAR(ArmX(), 3.0f, 1e-4f);
    // A trigger nobody can take stays set until reset.
    a->SetTrigger("TriOpen");
    Run(2);
    EXPECT_TRUE(a->GetTrigger("TriOpen"));
    a->ResetTrigger("TriOpen");
    a->SetTrigger("TriClose");
    Run(1);
    EXPECT_TRUE(a->IsCurrentState("Closed"));
    Run(1);
    EXPECT_TRUE(a->IsCurrentState("Closed"));  // the any-state transition does not re-enter itself
    a->SetTrigger("TriOpen");
    Run(1);
    EXPECT_TRUE(a->IsCurrentState("Open"));
    EXPECT_EQ(opened, 2);
}

TEST_F(AnimatorTest, ParametersAndConditions) {
    auto* a = model->AddComponent<Animator>();
    a->AddState({"Idle", nullptr, 1, false, 0, nullptr, "", ""});
    a->AddState({"Run", nullptr, 1, false, 0, nullptr, "", ""});
    a->AddState({"Fly", nullptr, 1, false, 0, nullptr, "", ""});
    a->AddTransition(
        {"Idle", "Run", {{"speed", Mode::Greater, 0.5f}, {"grounded", Mode::If, 0}}, false, 1, 0, false});
    a->AddTransition({"Run", "Fly", {{"kind", Mode::Equals, 2}}, false, 1, 0, false});
    a->AddTransition(
        {"Fly", "Idle", {{"grounded", Mode::If, 0}, {"kind", Mode::NotEqual, 2}}, false, 1, 0, false});
    struct Step {
        std::function<void()> set;
        const char* expect;
    } steps[] = {
        {[&] { a->SetFloat("speed", 1.0f); }, "Idle"},  // grounded unknown: false
        {[&] { a->SetBool("grounded", true); }, "Run"},
        {[&] { a->SetInteger("kind", 1); }, "Run"},
        {[&] { a->SetInteger("kind", 2); }, "Fly"},
        {[&] { a->SetFloat("speed", std::nanf("")); }, "Fly"},  // ignored
        {[&] { a->SetInteger("kind", 0); }, "Idle"},
    };
    for (const Step& s : steps) {
        s.set();
        Run(1);
        EXPECT_EQ(a->CurrentStateName(), s.expect);
    }
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 1.0f);
}

TEST_F(AnimatorTest, TimedTransitionBlendsAndExitTimeWaits) {
    auto* a = model->AddComponent<Animator>();
    auto hold = [](float x) {
        auto c = MoveClip("hold", 1.0f, 0.0f, {}, WrapMode::Loop);
        c->tracks[0].position = {{0.0f, {x, 0, 0}}};
        return c;
    };
    a->AddState({"A", hold(0.0f), 1, true, 0, nullptr, "", "LeftA"});
    a->AddState({"B", hold(10.0f), 1, true, 0, nullptr, "EnteredB", ""});
    a->AddTransition({"A", "B", {{"go", Mode::If, 0}}, true, 0.5f, 0.4f, false});
    std::vector<std::string> log;
    a->events.On("LeftA", [&](const AnimationEvent& e) { log.push_back(e.function); });
    a->events.On("EnteredB", [&](const AnimationEvent& e) { log.push_back(e.function); });
    a->SetTrigger("go");
    Run(4);  // 0.4 s: exit time 0.5 not reached yet
    EXPECT_TRUE(a->IsCurrentState("A"));
    EXPECT_FALSE(a->IsInTransition());
    Run(1);  // 0.5 s: the transition starts
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->NextStateName(), "B");
    EXPECT_EQ(log, (std::vector<std::string>{"LeftA", "EnteredB"}));
    Run(2);  // halfway through the 0.4 s blend
    EXPECT_NEAR(ArmX(), 5.0f, 1e-3f);
    EXPECT_TRUE(a->IsCurrentState("A"));
    Run(2);
    EXPECT_TRUE(a->IsCurrentState("B"));
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(ArmX(), 10.0f, 1e-3f);
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTheGameIsPaused) {
    Animator* dialog = MakeDialog(model);
    dialog->useUnscaledTime = true;
    GameObject* other = engine.CreateObject("other");
    GameObject* otherArm = engine.CreateObject("arm", other);
    Animator* scaled = MakeDialog(other);
    engine.time.timeScale = 0.0f;
    dialog->SetTrigger("TriOpen");
    scaled->SetTrigger("TriOpen");
    Run(5);
    EXPECT_TRUE(dialog->IsCurrentState("Shown"));
    EXPECT_NEAR(ArmX(), 3.0f, 1e-4f);
    EXPECT_TRUE(scaled->IsCurrentState("Open"));  // entered, but its clip stands still
    EXPECT_NEAR(otherArm->transform.LocalPosition().x, 0.0f, 1e-5f);
}

TEST_F(AnimatorTest, CallbackStatesAndReEnablingReturnsToTheDefault) {
    auto* a = model->AddComponent<Animator>();
    std::vector<float> progress;
    a->AddState({"Idle", nullptr, 1, false, 0, nullptr, "", ""});
    a->AddState({"Grow", nullptr, 1, false, 0.4f, [&](float n) { progress.push_back(n); }, "", ""});
    a->AddTransition({"Idle", "Grow", {{"TriOpen", Mode::If, 0}}, false, 1, 0, false});
    a->SetTrigger("TriOpen");
    Run(3);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_NEAR(progress[0], 0.0f, 1e-5f);  // entered this update
    EXPECT_NEAR(progress[2], 0.5f, 1e-5f);
    model->SetActive(false);
    model->SetActive(true);
    EXPECT_TRUE(a->IsCurrentState("Idle"));
    a->keepStateOnDisable = true;
    a->SetTrigger("TriOpen");
    Run(1);
    model->SetActive(false);
    model->SetActive(true);
    EXPECT_TRUE(a->IsCurrentState("Grow"));
    EXPECT_FALSE(a->Play("Nowhere"));
    EXPECT_TRUE(a->Play("Idle"));
    EXPECT_TRUE(a->IsCurrentState("Idle"));
}

// A state's callback that replaces its own state (and grows the list of states) finishes safely; the
// new callback runs from the next update, and a copied animator keeps the callbacks.
TEST_F(AnimatorTest, ACallbackThatReplacesItsOwnStateFinishesAndTheNewOneRunsNext) {
    auto* a = model->AddComponent<Animator>();
    std::vector<int> calls;
    a->AddState(
        {"Spin", nullptr, 1, true, 1.0f,
         [&, a](float) {
             calls.push_back(1);
             a->AddState({"Spin", nullptr, 1, true, 1.0f, [&](float) { calls.push_back(2); }, "", ""});
             for (int i = 0; i < 8; ++i)
                 a->AddState({"Extra" + std::to_string(i), nullptr, 1, false, 0, nullptr, "", ""});
         },
         "", ""});
    Run(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    GameObject* copy = engine.Instantiate(*model);
    Run(1);
    ASSERT_NE(copy->GetComponent<Animator>(), nullptr);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2, 2, 2}));
}

TEST_F(AnimatorTest, UiPartsAreAnimatedThroughTheirRectAndGroup) {
    GameObject* dialog = engine.CreateObject("dialog");
    auto* rect = dialog->AddComponent<RectTransform>();
    auto* group = dialog->AddComponent<CanvasGroup>();
    GameObject* title = engine.CreateObject("title", dialog);
    auto* label = title->AddComponent<Label>();
    title->AddComponent<RectTransform>();
    auto open = std::make_shared<AnimationClip>();
    open->name = "open";
    open->length = 0.2f;
    PartTrack self;  // the dialog: grows from nothing and fades in
    self.scale = {{0.0f, {0, 0, 1}}, {0.2f, {1, 1, 1}}};
    self.alpha = {{0.0f, 0.0f}, {0.2f, 1.0f}};
    self.rotation = {{0.0f, {0, 0, -90}}, {0.2f, {0, 0, 0}}};
    PartTrack t;  // the title slides in and fades its own colour
    t.path = "title";
    t.position = {{0.0f, {-100, 50, 0}}, {0.2f, {0, 50, 0}}};
    t.alpha = {{0.0f, 0.0f}, {0.2f, 1.0f}};
    open->tracks = {self, t};
    auto* a = dialog->AddComponent<Animator>();
    a->useUnscaledTime = true;
    a->AddState({"Hidden", nullptr, 1, false, 0, nullptr, "", ""});
    a->AddState({"Open", open, 1, false, 0, nullptr, "", ""});
    a->AddTransition({"", "Open", {{"TriOpen", Mode::If, 0}}, false, 1, 0, false});
    a->SetTrigger("TriOpen");
    Run(2);  // entered at the first update (time 0), 0.1 s at the second
    EXPECT_NEAR(rect->scale.x, 0.5f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(rect->rotation, -45.0f, 1e-2f);
    EXPECT_NEAR(title->GetComponent<RectTransform>()->anchoredPosition.x, -50.0f, 1e-3f);
    EXPECT_NEAR(label->color.w, 0.5f, 1e-4f);
    Run(2);
    EXPECT_NEAR(rect->scale.y, 1.0f, 1e-4f);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(dialog->transform.LocalScale().x, 1.0f);  // the 3D transform is left alone
}

TEST_F(AnimatorTest, TransitionsFindStatesAddedAfterThem) {
    // Transitions may be set up before their states: each is taken once both its ends exist, and a
    // state replaced under its name keeps its transitions.
    auto* a = model->AddComponent<Animator>();
    a->AddTransition({"Idle", "Run", {{"Go", Mode::If, 0}}, false, 1.0f, 0.0f, false});
    a->AddTransition({"Run", "Idle", {{"Stop", Mode::If, 0}}, false, 1.0f, 0.0f, false});
    a->AddState({"Idle", nullptr, 1.0f, false, 0.0f, nullptr, "", ""});
    a->SetTrigger("Go");
    Run(1);
    EXPECT_TRUE(a->IsCurrentState("Idle"));  // no "Run" yet: the trigger waits
    a->AddState({"Run", MoveClip("run", 1.0f, 10.0f, {}, WrapMode::Loop), 1.0f, true, 0.0f, nullptr, "", ""});
    Run(1);
    EXPECT_TRUE(a->IsCurrentState("Run"));
    a->AddState({"Idle", MoveClip("idle", 1.0f, -4.0f), 1.0f, false, 0.0f, nullptr, "", ""});
    a->SetTrigger("Stop");
    Run(1);
    EXPECT_TRUE(a->IsCurrentState("Idle"));
    Run(5);
    EXPECT_NEAR(ArmX(), -2.0f, 1e-4f);  // half a second into the new idle clip
    // Copies of the model answer to their own parameters, not the original's or each other's.
    model->MakeTemplate();
    auto* b = engine.Instantiate(*model)->GetComponent<Animator>();
    auto* c = engine.Instantiate(*model)->GetComponent<Animator>();
    ASSERT_TRUE(b && c);
    Run(1);
    EXPECT_TRUE(b->IsCurrentState("Idle"));
    b->SetTrigger("Go");
    Run(1);
    EXPECT_TRUE(b->IsCurrentState("Run"));
    EXPECT_TRUE(c->IsCurrentState("Idle"));
    c->SetTrigger("Go");
    Run(1);
    EXPECT_TRUE(c->IsCurrentState("Run"));
}
