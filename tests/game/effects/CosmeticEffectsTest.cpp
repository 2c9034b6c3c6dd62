// The scenery and interface effects: the turning sky and its low-effects stop, the spinners, the speed
// lines' angle by window shape, the one-shot effect's clean-up, the overlay following its saved setting,
// and the four guards against a division by nothing.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/Modules.h"
#include "effects/ChangeImageClick.h"
#include "effects/DebugController.h"
#include "effects/DestroyParticle.h"
#include "effects/PlayAudioOnEnable.h"
#include "effects/RotateParticleSpeed.h"
#include "effects/RotateQuads.h"
#include "effects/RotateSkyBox.h"
#include "effects/RotateZModels.h"
#include "effects/RunEffectPanel.h"
#include "engine/core/Engine.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace {

// Builds small scenes in an engine, steps them at a fixed 0.02 s and reads back the angle, colour,
// alpha, text or lifetime that the effect components produce. The components take some of their
// settings from the global Modules, so the fixture resets it before and after each test. Static
// helpers such as the speed lines' angle or the frame-rate line are also called directly with edge
// values, which needs no scene.
bool Finite(const glm::vec4& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.w);
}

struct Effects : ::testing::Test {
    zv::Engine engine;
    void SetUp() override { Modules = {}; }
    void TearDown() override { Modules = {}; }
    // Rounds to the nearest whole step, so 0.7 s is 35 steps; plain truncation could lose a step
    // when the float product lands just under a whole number.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 50.0f)); ++i) engine.Step(0.02f);
    }
};

// The decisions taken against 0/0: each guard with the input that would divide by nothing.
TEST_F(Effects, GuardsAgainstDividingByNothing) {
    // A name and a check that returns true when the guard holds, so that one loop can run unlike
    // cases and name the one that failed.
    struct Case {
        const char* what;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"a window of height 0 leaves the speed lines' frame out",
         [this] {
             // The engine's input never reports less than one pixel; the angle itself refuses 0 too.
             zv::GameObject* lines = engine.CreateObject("ParSpeedFly");
             lines->AddComponent<RotateParticleSpeed>();
             engine.input.SetScreenSize(540, 960);
             engine.Step(0.02f);
             // Takes the yaw from where the local z axis points, because the same rotation can be
             // written as several sets of Euler angles. atan2 answers between -180 and 180, so a
             // turn of 225 degrees reads as -135.
             const glm::vec3 ahead = lines->transform.LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
             const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
             return std::abs(yaw + 135.0f) < 0.01f &&
                    !RotateParticleSpeed::AngleFor(540, 0, 15).has_value() &&
                    !RotateParticleSpeed::AngleFor(0, 0, 15).has_value();
         }},
        {"a text range without extent blends at t = 0, the end colour",
         [] {
             zv::TextGradient g;
             g.startColor = {1, 1, 1, 1};
             g.endColor = {0.2f, 0.4f, 0.6f, 1};
             // Three equal positions leave a range of length zero. The two colours differ, so the
             // exact comparison shows that t = 0 means the end colour and not the start.
             const glm::vec4 c = g.ColorAt(12.0f, 12.0f, 12.0f);
             return Finite(c) && c == g.endColor &&
                    zv::TextGradient::Position(3.0f, 5.0f, 1.0f, 0.0f) == 0.0f;
         }},
        {"a smoothed frame time of 0 shows no frame rate",
         [] {
             return DebugController::FpsLine(0.0f).empty() && DebugController::FpsLine(-0.01f).empty() &&
                    DebugController::FpsLine(std::nanf("")).empty() &&
                    DebugController::FpsLine(1.0f / 50.0f) == "\nFPS:50";
         }},
        {"a particle effect with no clip is destroyed without playing",
         [this] {
             zv::GameObject* fx = engine.CreateObject("Burst");
             auto* ps = fx->AddComponent<zv::ParticleSystem>();
             ps->duration = 0.5f, ps->loop = false;
             fx->AddComponent<DestroyParticle>()->timeMore = 0.2f;
             // The Ref reads null once its object is destroyed, whereas the plain pointer fx could
             // not be tested after that.
             zv::Ref<zv::GameObject> ref = fx;
             // The life is 0.5 s of run plus 0.2 s of timeMore, 0.7 s in all: still there at 0.6 s
             // and gone at 0.8 s.
             Run(0.6f);
             const bool keptDuringRun = ref.Get() != nullptr;
             Run(0.2f);
             return keptDuringRun && ref.Get() == nullptr;
         }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.what;
}

// The shape picks one of two angles and does not scale them: taller than wide gives -135, square
// or wider gives -110, and 2000 by 500 turns no further than 960 by 540. A width of 0 is still a
// valid shape; only a height of 0 has no angle, so no such row may be added here, where the result
// is dereferenced unchecked.
TEST_F(Effects, SpeedLinesAngleFollowsTheWindowShape) {
    const struct {
        int w, h;
        float angle;
    } cases[] = {{540, 960, -135.0f},
                 {960, 540, -110.0f},
                 {800, 800, -110.0f},
                 {2000, 500, -110.0f},
                 {0, 960, -135.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(*RotateParticleSpeed::AngleFor(c.w, c.h, 15), c.angle) << c.w;
}

TEST_F(Effects, SkyTurnsWithTimeAndStandsStillAtTheLowEffectsLevel) {
    auto& sky = engine.System<zv::RenderSettings>();
    engine.CreateObject("Sky")->AddComponent<RotateSkyBox>()->speed = 2.0f;
    Run(3.0f);
    EXPECT_NEAR(sky.skyTurn, 6.0f, 0.05f);
    Modules.reducedEffect = 2;
    const float last = sky.skyTurn;
    Run(2.0f);
    EXPECT_EQ(sky.skyTurn, last);  // its last value stays
    Modules.reducedEffect = 1;
    Run(1.0f);
    // The turn is worked out from the elapsed time and not added up per frame. After 3 + 2 + 1 s
    // at 2 degrees a second it is 12, not 8, so the sky jumps ahead over the time it stood still.
    EXPECT_NEAR(sky.skyTurn, 12.0f, 0.05f);
    // One million seconds at 1 degree each are 2777 whole turns (999,720 degrees) and 280 more,
    // plus the half.
    EXPECT_NEAR(RotateSkyBox::TurnAt(1.0e6 + 0.5, 1.0f), 280.5f, 1e-3f);  // long sessions keep the fraction
}

TEST_F(Effects, SpinnersTurnAboutZAndTheModelSpinnerGoesBackWhenStopped) {
    zv::GameObject* gate = engine.CreateObject("world_road_bonus");
    engine.CreateObject("Gate", gate);
    zv::GameObject* inner = engine.CreateObject("SpinInner", gate);
    // Of the two children only SpinInner gets a spinner. The second call must add none, since two
    // spinners on one part would double its speed: 90 degrees after half a second instead of 45.
    EXPECT_EQ(RotateQuads::AddToSpinParts(*gate, 90.0f), 1);
    EXPECT_EQ(RotateQuads::AddToSpinParts(*gate, 90.0f), 0);  // never twice
    Run(0.5f);
    EXPECT_NEAR(inner->transform.LocalEulerAngles().z, 45.0f, 0.1f);

    zv::GameObject* badge = engine.CreateObject("Badge");
    auto* rect = badge->AddComponent<zv::RectTransform>();
    auto* spin = badge->AddComponent<RotateZModels>();
    spin->originAngle = {0.0f, 0.0f, 10.0f};
    Run(0.5f);
    EXPECT_EQ(rect->rotation, 0.0f);  // not started
    spin->StartRotate();
    Run(0.5f);
    // The turn starts from 0 and not from originAngle, at 100 degrees a second by default.
    // originAngle only counts on stopping, when the rotation is set to its z value.
    EXPECT_NEAR(rect->rotation, 50.0f, 0.1f);
    spin->StopRotate();
    Run(0.5f);
    EXPECT_EQ(rect->rotation, 10.0f);
}

TEST_F(Effects, OneShotEffectLivesItsRunPlusTimeMoreOrForeverWhenNegative) {
    EXPECT_FLOAT_EQ(DestroyParticle::LifeSeconds(0.5f, 1.2f), 1.7f);
    EXPECT_FLOAT_EQ(DestroyParticle::LifeSeconds(1.0f, 0.0f), 1.0f);  // no particle system of its own
    // A negative timeMore decides alone. Simply adding the two would give 0.2 s and destroy an
    // effect that is meant to stay.
    EXPECT_LT(DestroyParticle::LifeSeconds(-1.0f, 1.2f), 0.0f);
    zv::GameObject* kept = engine.CreateObject("Kept");
    auto* d = kept->AddComponent<DestroyParticle>();
    d->timeMore = -1.0f;
    zv::Ref<zv::GameObject> ref = kept;
    Run(30.0f);
    EXPECT_NE(ref.Get(), nullptr);
    EXPECT_FALSE(d->scheduled);
}

TEST_F(Effects, OverlayFollowsItsSavedSettingAndF3OnTop) {
    zv::GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<zv::Canvas>();
    DebugController* debug = DebugController::Install(engine, canvas);
    Modules.showFps = 1;  // as loaded from the profile
    engine.Step(0.02f);
    EXPECT_TRUE(debug->Shown());
    Modules.showFps = 0;  // switched off in the settings dialog
    engine.Step(0.02f);
    EXPECT_FALSE(debug->Shown());
    // The saved setting is still 0 here, so only the key can show the overlay. The second step,
    // after the release, checks that the unchanged setting does not hide it again.
    engine.input.InjectKeyDown(zv::Key::F3);
    engine.Step(0.02f);
    engine.input.InjectKeyUp(zv::Key::F3);
    engine.Step(0.02f);
    EXPECT_TRUE(debug->Shown());  // the key shows it for the session
}

TEST_F(Effects, ModelButtonRunsItsRoutineThenLightsItsModelAndTurnsItsSecondChild) {
    engine.layers.Define(13, ChangeImageClick::kNightLayer);
    zv::GameObject* button = engine.CreateObject("Hero004");
    auto* image = button->AddComponent<zv::Image>();
    // The order of creation matters: the button lights its first child and turns its second. Arm
    // sits below Model to show that the layer reaches the whole tree.
    zv::GameObject* model = engine.CreateObject("Model", button);
    zv::GameObject* part = engine.CreateObject("Arm", model);
    zv::GameObject* halo = engine.CreateObject("Halo", button);
    auto* haloRect = halo->AddComponent<zv::RectTransform>();
    halo->AddComponent<RotateZModels>()->originAngle = {0.0f, 0.0f, 5.0f};
    auto* look = button->AddComponent<ChangeImageClick>();
    look->codeObject = "004";
    look->colorFontButton = {1, 0, 0, 1};
    look->colorOriginButton = {0, 0, 1, 1};
    std::string chosen;
    look->onClick = [&](const std::string& code) { chosen = code; };
    look->ButtonClick();
    EXPECT_EQ(chosen, "004");
    EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(part->layer, engine.layers.NameToLayer(ChangeImageClick::kLitLayer));
    Run(0.5f);
    EXPECT_NEAR(haloRect->rotation, 50.0f, 0.1f);
    // Closing undoes all three effects of the click: the button takes its origin colour, the model
    // returns to the night layer 13, and the halo stops at its originAngle of 5.
    look->CloseImageFront();
    EXPECT_EQ(image->color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(part->layer, 13);
    EXPECT_EQ(haloRect->rotation, 5.0f);
}

TEST_F(Effects, BannerSoundPlaysEachTimeItShows) {
    zv::GameObject* banner = engine.CreateObject("PanelTextEffectBonus");
    // Hidden before the component is added, so that adding it does not already count as being
    // shown.
    banner->SetActive(false);
    auto* sound = banner->AddComponent<PlayAudioOnEnable>();
    EXPECT_EQ(sound->played, 0);  // built hidden: silent
    for (int i = 1; i <= 3; ++i) {
        banner->SetActive(true);
        engine.Step(0.02f);
        banner->SetActive(false);
        // Read after hiding again, so a sound played on hiding would show up as one too many.
        EXPECT_EQ(sound->played, i);
    }
}

TEST_F(Effects, CurtainOpensAndGoesOrClosesAndStays) {
    zv::GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<zv::Canvas>();
    RunEffectPanel* opening = RunEffectPanel::Build(engine, canvas, true, {0, 0, 0, 1});
    RunEffectPanel* closing = RunEffectPanel::Build(engine, canvas, false, {0, 0, 0, 1});
    zv::Ref<zv::GameObject> open = &opening->gameObject();
    // A plain pointer is enough for the closing curtain because it stays after its run; the
    // opening one destroys itself and needs the Ref above.
    auto* shut = closing->gameObject().GetComponent<zv::CanvasGroup>();
    Run(0.5f);
    ASSERT_NE(open.Get(), nullptr);
    EXPECT_NEAR(open->GetComponent<zv::CanvasGroup>()->alpha, 0.5f, 0.05f);
    EXPECT_EQ(shut->alpha, 0.0f);  // waits for its call
    closing->CallClose();
    // The opening curtain is now 1.2 s old, but the closing one counts from CallClose and is only
    // 0.7 s into its run.
    Run(0.7f);
    EXPECT_EQ(open.Get(), nullptr);  // gone timeRun after it started
    EXPECT_NEAR(shut->alpha, 0.7f, 0.05f);
    Run(1.0f);
    // 1.7 s after the call the alpha must have stopped at 1 and not have run on past it.
    EXPECT_EQ(shut->alpha, 1.0f);
}

}  // namespace
