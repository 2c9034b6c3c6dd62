// The input area: pointer swipes, desktop keys and the back key drive the hero.
#include "HeroFixture.h"

#include "hero/HeroInput.h"

namespace {

// Injected keys and pointer events enter through engine.input, HeroInput picks them up on the next
// step, and the tests read the outcome from the hero's public state or from counters. SetUp starts
// from the running hero of HeroFixture and replaces the outgoing links with lambdas that only
// count calls. An injection does nothing by itself, so each one is followed by at least one step
// before its effect is checked.
struct HeroInputs : HeroFixture {
    HeroInput* input = nullptr;
    int pauses = 0, settings = 0, boards = 0;
    bool dialog = false;
    void SetUp() override {
        // The base goes first because it creates the hero whose link is replaced below.
        HeroFixture::SetUp();
        engine.input.SetScreenSize(540, 960);
        input = engine.CreateObject("InputArea")->AddComponent<HeroInput>();
        input->openPause = [this] { ++pauses; };
        input->openSettings = [this] { ++settings; };
        // Reads the flag at the time of the call, so a test can open and close the dialog between
        // keys.
        input->dialogOpen = [this] { return dialog; };
        hero->links.CallSkis = [this] { ++boards; };
    }
    void Key(zv::Key k) {
        // Press and release get a step each, so the key is down for one whole step and a call
        // takes 0.04 s of game time.
        engine.input.InjectKeyDown(k);
        Steps(1);
        engine.input.InjectKeyUp(k);
        Steps(1);
    }
};

TEST_F(HeroInputs, KeysAreSwipes) {
    Key(zv::Key::A);
    EXPECT_TRUE(hero->mesStartMove);
    EXPECT_EQ(hero->sightCheckMove, -1);
    Key(zv::Key::Right);  // busy: queued like a swipe
    // 2 is the stored number for a move to the right, the same one HeroMoveRules::QueuedMove
    // decodes.
    EXPECT_EQ(hero->addMoreMove, 2);
    // The left move ends in lane -1 and the queued right brings the hero back to 0, so W is
    // pressed with no lane change running.
    StepUntil([&] { return hero->doneMoveLeftRight && hero->numberLaneOld == 0; });
    Key(zv::Key::W);
    EXPECT_EQ(hero->statusHero, StatusHero::jump);
    Key(zv::Key::Space);
    EXPECT_EQ(boards, 1) << "space is the double tap";
}

TEST_F(HeroInputs, PointerSwipeAndDoubleTap) {
    engine.input.InjectPointerDown(0, 270, 500);
    Steps(1);
    engine.input.InjectPointerMove(0, 150, 505);  // window pixels: left
    Steps(1);
    // The finger went 120 px across and only 5 px along the height, and the move starts while it
    // is still down.
    EXPECT_TRUE(hero->mesStartMove);
    EXPECT_EQ(hero->sightCheckMove, -1);
    engine.input.InjectPointerUp(0, 150, 505);
    Steps(1);
    // Two taps on the same spot within 0.25 s.
    engine.input.InjectPointerDown(0, 300, 300);
    Steps(1);
    engine.input.InjectPointerUp(0, 300, 300);
    Steps(2);
    // This press comes three steps, or 0.06 s, after the first and about 2 px away from it.
    engine.input.InjectPointerDown(0, 302, 301);
    Steps(1);
    EXPECT_EQ(boards, 1);
    engine.input.InjectPointerUp(0, 302, 301);
    Steps(1);
}

TEST_F(HeroInputs, ASwipeThatStartsOnAButtonIsNotAMoveAndTheButtonIsAskedOnlyAsItGoesDown) {
    bool onButton = true;
    int asked = 0;
    // The comma counts the call first and then returns the current value of onButton.
    input->pointerOverUi = [&] { return ++asked, onButton; };
    Steps(3);
    EXPECT_EQ(asked, 0) << "no pointer went down";
    engine.input.InjectPointerDown(0, 270, 500);
    Steps(1);
    EXPECT_EQ(asked, 1);
    onButton = false;  // the finger slides off the button: still the button's press
    engine.input.InjectPointerMove(0, 150, 505);
    Steps(1);
    engine.input.InjectPointerUp(0, 150, 505);
    Steps(1);
    EXPECT_FALSE(hero->mesStartMove);
    // The answer given at pointer down holds until release, so sliding off the button asks nothing
    // again.
    EXPECT_EQ(asked, 1);
    engine.input.InjectPointerDown(0, 270, 500);  // a press beside the buttons swipes
    Steps(1);
    engine.input.InjectPointerMove(0, 150, 505);
    Steps(1);
    EXPECT_TRUE(hero->mesStartMove);
    EXPECT_EQ(hero->sightCheckMove, -1);
    EXPECT_EQ(asked, 2);
    engine.input.InjectPointerUp(0, 150, 505);
    Steps(1);
}

TEST_F(HeroInputs, BackKeyOpensPauseInPlayAndSettingsInTheMenu) {
    Key(zv::Key::Escape);
    EXPECT_EQ(pauses, 1);
    dialog = true;
    Key(zv::Key::Backspace);
    EXPECT_EQ(pauses, 1) << "a dialog is open";
    dialog = false;
    Modules.statusGame = StatusGame::menu;
    Key(zv::Key::Back);
    EXPECT_EQ(settings, 1);
}

TEST_F(HeroInputs, SensitivityMovesTheThresholds) {
    input->UpdateValueSensitivity(60);
    EXPECT_FLOAT_EQ(input->swipe.minSwipeDistX, input->originSwipeDistX - 2.0f);
    // Each call starts from the original distance: after 60 this gives +1, where adding to the
    // previous shift would give -1.
    input->UpdateValueSensitivity(45);  // 2 × 5 / 10 = 1
    EXPECT_FLOAT_EQ(input->swipe.minSwipeDistY, input->originSwipeDistY + 1.0f);
    input->UpdateValueSensitivity(47);  // 0.6 rounds to 1
    EXPECT_FLOAT_EQ(input->swipe.minSwipeDistY, input->originSwipeDistY + 1.0f);
    input->UpdateValueSensitivity(0);
    EXPECT_FLOAT_EQ(input->swipe.minSwipeDistX, input->originSwipeDistX + 10.0f);
}

}  // namespace
