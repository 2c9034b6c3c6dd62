// The run video in the game scene: the save-me dialog's share-video button, greyed out until a recording
// exists, opens the share panel over the offer and holds the offer's countdown while it is open.
#include <gtest/gtest.h>

#include <functional>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/MessageSaveMe.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "fakes/FakeRecorder.h"
#include "hero/HeroController.h"
#include "online/ButtonStatus.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"
#include "video/RunVideo.h"

namespace {

struct RunVideoScene : ::testing::Test {
    zv::Engine engine;
    zv::FakeRecorder recorder;

    void SetUp() override {
        Modules = {};
        Modules.recorder = &recorder;
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(5);
        StartGame(engine, ZV_CONTENT_DIR);
        ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene() == "MainGame"; }, 120.0f));
        Run(0.3f);
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) engine.Step(1.0f / 60.0f);
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) engine.Step(1.0f / 60.0f);
        return done();
    }
    PageMainGame* Page() const {
        zv::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<PageMainGame>() : nullptr;
    }
    void Play() {
        Modules.gameGuide = "NO";
        Page()->ClickPlayGame(true);
        ASSERT_TRUE(RunUntil([] { return Modules.statusGame == StatusGame::play; }, 10.0f));
    }
    /// A real crash into an obstacle, until the save-me offer is up.
    void Crash() {
        Modules.mainCharacter->GetComponent<HeroController>()->ColliderWithBarrier(TypeFalling::front);
        ASSERT_TRUE(RunUntil([] { return UiHooks::Shown(Modules.mesSaveMeBox.Get()); }, 3.0f));
        Run(0.4f);  // the dialog's opening animation
    }
    MessageSaveMe* Offer() const { return Modules.mesSaveMeBox->GetComponent<MessageSaveMe>(); }
};

TEST_F(RunVideoScene, SaveMeSharesTheRecordingAndHoldsTheOfferWhileThePanelIsOpen) {
    RunVideo* video = RunVideo::Instance();
    ASSERT_NE(video, nullptr);
    zv::GameObject* share = Offer()->butShareVideo.Get();
    ASSERT_NE(share, nullptr);
    ASSERT_EQ(share, video->buttonShareSaveMe.Get());
    auto* status = share->GetComponent<ButtonStatus>();
    ASSERT_NE(status, nullptr);

    // No recording yet: the button is greyed out and a tap opens nothing.
    Modules.totalKey = 10;
    Modules.bonusFirst = 1;  // not the very first run: its end goes straight to the results
    Play();
    Crash();
    EXPECT_FALSE(status->IsEnabled());
    UiHooks::Click(share);
    Run(0.1f);
    EXPECT_FALSE(UiHooks::Shown(video->panelShare.Get()));
    Offer()->ButtonSaveMeClick();  // paid: the run goes on
    ASSERT_TRUE(RunUntil([] { return Modules.statusGame == StatusGame::play; }, 3.0f));

    // Record a part of the run with the play screen's button; the crash stops the recording.
    Run(0.5f);
    ASSERT_TRUE(UiHooks::Click(video->buttonRecord.Get()));
    EXPECT_EQ(recorder.state, zv::RecordState::recording);
    Run(1.0f);
    Crash();
    EXPECT_EQ(recorder.state, zv::RecordState::idle);
    EXPECT_TRUE(status->IsEnabled());

    // The share panel opens over the offer; the offer's countdown waits for it.
    const int elapsed = Offer()->tunTime;
    ASSERT_TRUE(UiHooks::Click(share));
    Run(0.5f);
    EXPECT_TRUE(UiHooks::Shown(video->panelShare.Get()));
    Run(4.0f);  // longer than the whole offer
    EXPECT_TRUE(UiHooks::Shown(Modules.mesSaveMeBox.Get()));
    EXPECT_TRUE(Offer()->mesShow);
    EXPECT_LE(Offer()->tunTime, elapsed + 1);
    // The back key closes the panel, and only the panel.
    engine.input.InjectKeyDown(zv::Key::Escape);
    engine.Step(1.0f / 60.0f);
    engine.input.InjectKeyUp(zv::Key::Escape);
    Run(0.5f);
    EXPECT_FALSE(UiHooks::Shown(video->panelShare.Get()));
    EXPECT_FALSE(UiHooks::Shown(Page()->mesPauseGame.Get()));
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    // Closed: the offer runs out as usual and the run ends.
    EXPECT_TRUE(RunUntil([&] { return !Offer()->mesShow; }, 5.0f));
    Run(0.5f);
    EXPECT_TRUE(UiHooks::Shown(Modules.containAchievement.Get()) ||
                UiHooks::Shown(Modules.containHighScore.Get()) ||
                UiHooks::Shown(Modules.containOpenBox.Get()));  // the run ended into its pages
}

}  // namespace
