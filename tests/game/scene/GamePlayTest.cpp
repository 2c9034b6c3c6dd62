// The game scene played as a player plays it: the selected board ridden, the power-up timer panels, the
// tutorial's board step, the menu's free-reward dialogs, the lanes' side walls, the resume point after a
// crash in the air, the chaser's cues after a revival, the multiplier text, the score-to-beat pop-up and
// the player's country.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/CooldownSkis.h"
#include "dialogs/MessageSaveMe.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "fakes/FakeDevice.h"
#include "hero/HeroAttach.h"
#include "hero/HeroController.h"
#include "hero/HeroItems.h"
#include "hero/ItemAddHero.h"
#include "hero/MagnetController.h"
#include "hero/PanelShowUseItem.h"
#include "hero/PlaySparksSkis.h"
#include "hero/SkisController.h"
#include "locale/AllLanguages.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"
#include "world/TerrainController.h"
#include "world/TerrainInformation.h"

namespace {

// Starts the whole game for each test and drives it in fixed steps of 1/60 s, so every wait below
// is game time and not wall time. Tests set the stock and choices in the global Modules, start a
// run with Play, act through keys, clicks or direct calls, and then read Modules and the scene
// objects.
struct GamePlay : ::testing::Test {
    zv::Engine engine;
    zv::FakeDevice device;

    void SetUp() override {
        // The reset comes first because it would also wipe the device pointer set below. Device,
        // store and seed are in place before StartGame, so the scenes that start up already see
        // them.
        Modules = {};
        device.systemLanguage = "French";
        Modules.device = &device;
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(11);
        StartGame(engine, ZV_CONTENT_DIR);
        // At most 120 * 60 = 7200 steps; the wait ends at the first one that finds the game scene
        // active.
        ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene() == "MainGame"; }, 120.0f));
        Run(0.3f);
        ASSERT_NE(Page(), nullptr);
    }
    void TearDown() override {
        // The store points into this fixture's engine and Modules at its device. Both are members
        // that die after this call, so the globals must let go of them here.
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    void Run(float seconds) {
        // The product is cut to whole steps: Run(0.25f) makes 15.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) engine.Step(1.0f / 60.0f);
    }
    // The condition is tested before each step and once more on return, so one that comes true on
    // the very last step still counts.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) engine.Step(1.0f / 60.0f);
        return done();
    }
    // Looked up on each call and null without a camera or component, so a test need not hold the
    // pointer across scene changes.
    PageMainGame* Page() const {
        zv::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<PageMainGame>() : nullptr;
    }
    HeroController* Hero() const {
        zv::GameObject* h = Modules.mainCharacter.Get();
        return h ? h->GetComponent<HeroController>() : nullptr;
    }
    /// A tap on the menu, then until the run is on.
    void Play(bool tutorial = false) {
        // The tutorial switch is a string, set before the tap so that the run starts with it.
        Modules.gameGuide = tutorial ? "YES" : "NO";
        Page()->ClickPlayGame(true);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(RunUntil([] { return Modules.statusGame == StatusGame::play; }, 10.0f));
    }
    // The key is held for exactly one step and released before the next, so it acts as a short
    // press. With 0.1 s after it the call makes 1 + 6 steps.
    void Key(zv::Key k, float thenSeconds = 0.6f) {
        engine.input.InjectKeyDown(k);
        engine.Step(1.0f / 60.0f);
        engine.input.InjectKeyUp(k);
        Run(thenSeconds);
    }
    // The board being ridden, or null. A board that is put away stays under the bone as a parked
    // object, so finding the child is not enough.
    zv::GameObject* Board() const {
        zv::GameObject* h = Modules.mainCharacter.Get();
        zv::GameObject* bone = h ? HeroAttach::GetChildGameObject(*h, "boneBoard") : nullptr;
        zv::GameObject* board = bone ? bone->FindChild("Skis") : nullptr;
        return board && !HeroAttach::IsParked(*board) ? board : nullptr;  // a parked one is off
    }
    // Returns a text even without a panel, so a failed comparison prints what was missing instead
    // of reading through a null pointer.
    std::string PanelIcon(TypeItems kind) const {
        PanelShowUseItem* p = PanelShowUseItem::Find(kind);
        zv::GameObject* icon = p ? p->gameObject().FindChild("Icon") : nullptr;
        const auto* image = icon ? icon->GetComponent<zv::Image>() : nullptr;
        return image ? image->spriteId : "(no panel)";
    }
    // Judges by the clip a source still holds, not by whether it is sounding. A cue from earlier
    // would count as well, so clear the clips before the action under test.
    bool CuePlayed(const zv::AudioClipPtr& clip) const {
        for (const auto& ref : Modules.audioSource)
            if (const zv::AudioSource* s = ref.Get(); s && s->clip == clip) return true;
        return false;
    }
};

TEST_F(GamePlay, TheSelectedBoardIsCarriedAndRidden) {
    // Choice and stock are set before ResetGame, which readies the hero's board from them.
    Modules.codeSkisUse = "003";
    Modules.totalSkis = 2;
    Page()->ResetGame();
    Run(0.2f);
    HeroItems* items = Modules.mainCharacter->GetComponent<HeroItems>();
    ASSERT_NE(items, nullptr);
    ASSERT_NE(items->mySkis.Get(), nullptr);
    EXPECT_EQ(items->mySkis->GetComponent<SkisController>()->idSkis, "003");
    zv::GameObject* spare = HeroAttach::GetChildGameObject(*Modules.mainCharacter, "SpareSkis");
    ASSERT_NE(spare, nullptr);
    Play();
    // Running without a ride: no board under the feet, the spare one showing. The ride below swaps
    // the two and takes one from the stock, 2 to 1.
    EXPECT_EQ(Board(), nullptr);
    EXPECT_TRUE(spare->activeSelf());
    Key(zv::Key::Space, 0.3f);
    ASSERT_TRUE(Modules.useSkis);
    zv::GameObject* board = Board();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetComponent<SkisController>(), nullptr);
    EXPECT_EQ(board->GetComponent<SkisController>()->idSkis, "003");
    EXPECT_EQ(items->skisNow.Get(), board);
    const auto* field = board->GetComponentInChildren<MagnetController>(true);
    ASSERT_NE(field, nullptr);  // the board's narrow coin field rides with it
    EXPECT_EQ(field->typeMagnet, TypeMagnet::hoverboard);
    EXPECT_FALSE(spare->activeSelf());
    EXPECT_EQ(Modules.totalSkis, 1);
}

TEST_F(GamePlay, TheFirstRideWakesTheBoardReadiedBeforeTheRun) {
    Modules.totalSkis = 2;
    Page()->ResetGame();
    Run(0.2f);
    zv::GameObject* bone = HeroAttach::GetChildGameObject(*Modules.mainCharacter, "boneBoard");
    ASSERT_NE(bone, nullptr);
    // Fetched directly and not through Board(), which would return null for a parked board.
    zv::GameObject* readied = bone->FindChild("Skis");
    ASSERT_NE(readied, nullptr) << "the ridden board is made with the hero";
    // Held through a Ref that can be tested for null after the ride, before the raw field pointer
    // into the same board is used again.
    const zv::Ref<zv::GameObject> kept(readied);
    auto* field = readied->GetComponentInChildren<MagnetController>(true);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->enabled()) << "no board field at work in the menu";
    EXPECT_NE(readied->GetComponentInChildren<PlaySparksSkis>(true), nullptr);
    Play();
    Key(zv::Key::Space, 0.3f);
    ASSERT_TRUE(Modules.useSkis);
    ASSERT_NE(kept.Get(), nullptr);
    EXPECT_EQ(Board(), kept.Get()) << "the first ride wakes the readied board";
    EXPECT_TRUE(field->isActiveAndEnabled()) << "its field works while ridden";
    // Exactly one of each: waking the board must not attach a second coin field or a second set of
    // sparks to it.
    EXPECT_EQ(kept->GetComponentsInChildren<MagnetController>(true).size(), 1u);
    EXPECT_EQ(kept->GetComponentsInChildren<PlaySparksSkis>(true).size(), 1u);
}

TEST_F(GamePlay, EveryTimerPanelShowsItsOwnPowerUp) {
    // The hoverboard case goes through the key and needs a board in stock; the other kinds are
    // handed to the hero directly.
    Modules.totalSkis = 1;
    Play();
    HeroController* hero = Hero();
    const float x = hero->transform().Position().x;
    struct Case {
        TypeItems kind;
        const char* icon;
    } cases[] = {{TypeItems::magnet, "magnet"},     {TypeItems::sneaker, "sneakers"},
                 {TypeItems::xpoint, "multiplier"}, {TypeItems::hoverboard, "hoverboard"},
                 {TypeItems::jetpack, "jetpack"},   {TypeItems::hoverbike, "hoverbike"}};
    for (const Case& c : cases) {
        if (c.kind == TypeItems::hoverboard)
            Key(zv::Key::Space, 0.1f);  // the double tap
        else
            hero->RunFunctionItem(c.kind, x, false);
        Run(0.1f);
        EXPECT_EQ(PanelIcon(c.kind), c.icon) << static_cast<int>(c.kind);
    }
}

TEST_F(GamePlay, TheTutorialsBoardStepWaitsForABoardThatComes) {
    Modules.totalSkis = 0;
    Modules.totalHeadStart = 0;
    Play(true);
    // One swipe for each of the first four steps, in this order, with 1.2 s after each for the
    // move to finish; the step counter then stands at 4.
    for (zv::Key k : {zv::Key::Left, zv::Key::Right, zv::Key::Up, zv::Key::Down}) Key(k, 1.2f);
    ASSERT_EQ(Modules.stepGuide, 4);
    Key(zv::Key::Space);  // no board in stock: refused
    EXPECT_FALSE(Modules.useSkis);
    EXPECT_EQ(Modules.stepGuide, 4);
    EXPECT_EQ(Modules.gameGuide, "YES");
    // The same key now finds a board: the step moves from 4 to 5 and the tutorial switches itself
    // off. Had the refused press counted, the player would have left the tutorial without ever
    // riding.
    Modules.totalSkis = 1;
    Key(zv::Key::Space);
    EXPECT_TRUE(Modules.useSkis);
    EXPECT_EQ(Modules.stepGuide, 5);
    EXPECT_EQ(Modules.gameGuide, "NO");
}

TEST_F(GamePlay, AttachmentsTakeTheBodysScale) {
    Modules.codeHeroUse = "003";  // body N03: a larger magnet
    Page()->ResetGame();
    Play();
    HeroController* hero = Hero();
    ASSERT_EQ(hero->codeBody, "N03");
    hero->RunFunctionItem(TypeItems::magnet, hero->transform().Position().x, false);
    zv::GameObject* magnet = HeroAttach::GetChildGameObject(*Modules.mainCharacter, "Magnet");
    ASSERT_NE(magnet, nullptr);
    const ItemAddHero* table = Modules.itemMagnet->GetComponent<ItemAddHero>();
    // Stays zero if the table has no line for this body, which the magnet's real scale would then
    // not match. The product is taken component by component and compared exactly.
    glm::vec3 expected(0.0f);
    for (const auto& line : table->setupItem)
        if (line.codeBody == "N03") expected = Modules.itemMagnet->transform.LocalScale() * line.localScale;
    // Guards the test itself: with a product of one, an attachment that ignored the table could
    // pass.
    ASSERT_NE(expected, glm::vec3(1.0f));
    EXPECT_EQ(magnet->transform.LocalScale(), expected);
}

TEST_F(GamePlay, TheFreeBoardDialogOpensFromTheMenuAndGrantsOnceReady) {
    PageMainGame* page = Page();
    const int before = Modules.totalSkis;
    ASSERT_TRUE(UiHooks::Click(page->parentSkis.Get()));
    Run(0.3f);
    zv::GameObject* box = page->getSkisBox.Get();
    ASSERT_TRUE(UiHooks::Shown(box));
    auto* cooldown = box->GetComponent<CooldownSkis>();
    ASSERT_NE(cooldown, nullptr);
    // The expected texts come from the tables at the current language, so the checks do not depend
    // on which one was picked.
    const int lang = Modules.indexLanguage;
    EXPECT_EQ(UiHooks::Text(box->FindDeep("TextTitle")), AllLanguages::menuGetHoverboard[lang]);
    EXPECT_EQ(UiHooks::Text(box->FindDeep("TextStatus")), AllLanguages::menuPleaseWait[lang]);
    // Click reports that the button took the click, not that anything was granted; the unchanged
    // stock shows the refusal.
    EXPECT_TRUE(UiHooks::Click(box->FindDeep("ButtonViewAds")));  // not ready: nothing
    EXPECT_EQ(Modules.totalSkis, before);
    // The wait follows the device's clock, so the test moves that clock instead of stepping
    // through 15 s. The 1.1 s after it give the open dialog time to notice.
    device.now.second += 20;  // the wait of 15 s is over
    Run(1.1f);
    EXPECT_EQ(UiHooks::Fill(box->FindDeep("RunProgress")), 1.0f);
    EXPECT_EQ(UiHooks::Text(box->FindDeep("TextStatus")), AllLanguages::menuClickView[lang]);
    EXPECT_TRUE(UiHooks::Click(box->FindDeep("ButtonViewAds")));
    // The grant is one or two boards, so the check is a range.
    EXPECT_GE(Modules.totalSkis, before + 1);
    EXPECT_LE(Modules.totalSkis, before + 2);
    EXPECT_LT(UiHooks::Fill(box->FindDeep("RunProgress")), 1.0f);  // the next wait has begun
    EXPECT_TRUE(UiHooks::Click(box->FindDeep("ButtonClose")));
    Run(0.3f);
    EXPECT_FALSE(UiHooks::Shown(box));
    ASSERT_TRUE(UiHooks::Click(page->parentKey.Get()));
    Run(0.3f);
    EXPECT_TRUE(UiHooks::Shown(page->getKeysBox.Get()));
    EXPECT_EQ(UiHooks::Text(page->getKeysBox->FindDeep("TextTitle")), AllLanguages::menuGetKeys[lang]);
}

TEST_F(GamePlay, NoSwipeSequenceLeavesTheWorld) {
    Modules.totalKey = 100000;  // crashes are bought back, so the swipes go on through the districts
    Modules.bonusFirst = 1;
    Play();
    // The raw generator output is used because the standard fixes its values, so each platform
    // draws the same swipes. The list's repeats weigh them: left and right 3 in 8 each, up and
    // down 1 in 8 each.
    std::mt19937 draw(3);
    const zv::Key keys[] = {zv::Key::Left,  zv::Key::Left,  zv::Key::Left, zv::Key::Right,
                            zv::Key::Right, zv::Key::Right, zv::Key::Up,   zv::Key::Down};
    float widest = 0.0f;
    std::set<std::string> codes;
    TerrainController* track = TerrainController::FindIn(engine);
    ASSERT_NE(track, nullptr);
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 at = Modules.mainCharacter->transform.Position();
        // A results page here means that the run ended without passing through the offer handled
        // below.
        ASSERT_FALSE(UiHooks::Shown(Modules.containAchievement.Get()) ||
                     UiHooks::Shown(Modules.containHighScore.Get()))
            << "the run ended at swipe " << i << ", hero at " << at.x << ", " << at.y;
        if (Modules.statusGame == StatusGame::over) {
            zv::GameObject* offer = Modules.mesSaveMeBox.Get();
            ASSERT_TRUE(RunUntil([&] { return UiHooks::Shown(offer); }, 4.0f)) << "swipe " << i;
            // The price is asked for afresh at each crash and compared with the keys left, since
            // paying for one revival lowers the stock for the next.
            if (Modules.SaveMeCost() <= Modules.totalKey) {
                offer->GetComponent<MessageSaveMe>()->ButtonSaveMeClick();
                Run(0.5f);
            } else {  // too dear: the next run goes on from where this one ended
                offer->GetComponent<MessageSaveMe>()->PanelOutsideClick();
                Run(0.5f);
                Page()->ResetGame();
                Play();
            }
        }
        // Each swipe takes 1 + 14 steps, a quarter of a second, so a new one can arrive before the
        // last move has ended. 300 of them make 75 s of running, besides the waits for offers.
        const zv::Key k = keys[draw() % 8];
        engine.input.InjectKeyDown(k);
        engine.Step(1.0f / 60.0f);
        engine.input.InjectKeyUp(k);
        for (int f = 0; f < 14; ++f) {
            engine.Step(1.0f / 60.0f);
            // Measured on each of these frames and not just at the end of the swipe, so a brief
            // overshoot in the middle of a lane change is caught too.
            widest = std::max(widest, std::abs(Modules.mainCharacter->transform.Position().x));
            if (!track->listShowTerrain.empty())
                if (TerrainInformation* info = TerrainController::Info(track->listShowTerrain.front())) {
                    codes.insert(info->codeTerrain);
                }
        }
    }
    EXPECT_LT(widest, 7.5f);
    // Guards the width check: it says little if the run never left the first few kinds of track.
    EXPECT_GE(codes.size(), 12u) << "the swipes met most kinds of segment";
}

TEST_F(GamePlay, ARunLeftInTheAirResumesOnTheGround) {
    Play();
    Key(zv::Key::Up, 0.25f);
    HeroController* hero = Hero();
    ASSERT_GT(hero->transform().Position().y, 1.0f);
    Key(zv::Key::Escape, 0.1f);  // pause in mid-air, then home: the run ends there
    zv::GameObject* pause = Page()->mesPauseGame.Get();
    ASSERT_TRUE(UiHooks::Shown(pause));
    // Checked again after the pause, since the steps in between could have landed him and the test
    // would then prove nothing.
    ASSERT_GT(hero->transform().Position().y, 1.0f);
    ASSERT_TRUE(UiHooks::Click(pause->FindDeep("ButtonHome")));
    Run(0.3f);
    // The stored height is that of the ground, although he was more than 1 above it when the run
    // was left. Kept as it was, it would start the next run in the air.
    EXPECT_NEAR(Modules.pointHeroTerrain, 0.0f, 0.05f);
    EXPECT_EQ(Modules.statusGame, StatusGame::menu);
    EXPECT_LT(Modules.mainCharacter->transform.Position().y, 0.5f);  // the menu stands him on the ground
}

TEST_F(GamePlay, TheChaserAnnouncesItsDropBackAfterARevival) {
    Modules.totalKey = 10;
    Play();
    ASSERT_EQ(Modules.distanceEnemy, 1);  // right behind at the start
    Hero()->ColliderWithBarrier(TypeFalling::front);
    zv::GameObject* offer = Modules.mesSaveMeBox.Get();
    ASSERT_TRUE(RunUntil([&] { return UiHooks::Shown(offer); }, 3.0f));
    // Done once the offer is up, so a cue from the start or the crash cannot be taken for the one
    // that follows the revival.
    for (const auto& ref : Modules.audioSource)
        if (zv::AudioSource* s = ref.Get()) s->clip = nullptr;
    offer->GetComponent<MessageSaveMe>()->ButtonSaveMeClick();
    Run(0.2f);
    // The chaser falls from distance 1 to 2, and it is this change that the cue goes with.
    EXPECT_EQ(Modules.distanceEnemy, 2);
    EXPECT_TRUE(CuePlayed(Modules.audioPoFar));
}

TEST_F(GamePlay, TheMultiplierTextFollowsThePickUpAndItsPlusOneFades) {
    Play();
    HeroController* hero = Hero();
    hero->RunFunctionItem(TypeItems::xpoint, hero->transform().Position().x, false);
    zv::GameObject* floating = Modules.containEffectAddPoint.Get();
    // The floating text is there at once, before any step. This also keeps the loop below from
    // passing over an empty list.
    ASSERT_GT(floating->ChildCount(), 0u);
    Run(0.5f);
    EXPECT_EQ(Modules.xPointPlayer, 2);
    EXPECT_EQ(UiHooks::Text(Modules.textXPointPlay.Get()), "x2");
    for (size_t i = 0; i < floating->ChildCount(); ++i)
        EXPECT_FALSE(floating->Child(i)->activeSelf()) << "\"+1\" lives 0.3 s";
}

TEST_F(GamePlay, AScoreBoosterFromTheRunStartButtonShowsInTheText) {
    Modules.totalScoreBooster = 1;
    Modules.totalHeadStart = 0;
    Play();
    zv::GameObject* buttons = Modules.containButtonBuy.Get();
    zv::GameObject* booster = nullptr;
    // The button is found by its icon, so its place in the row does not matter. If none matches,
    // booster stays null and the click is expected to fail.
    for (size_t i = 0; i < buttons->ChildCount(); ++i)
        if (const auto* icon = buttons->Child(i)->FindChild("Icon")->GetComponent<zv::Image>();
            icon->spriteId == Modules.iconScoreBooster)
            booster = buttons->Child(i);
    ASSERT_TRUE(UiHooks::Click(booster));
    EXPECT_EQ(Modules.totalScoreBooster, 0);
    EXPECT_EQ(Modules.xPointPlayer, 2) << "at once";
    Run(0.5f);
    // Still 2 after half a second of frames, so the running game does not set the multiplier back.
    EXPECT_EQ(Modules.xPointPlayer, 2);
    EXPECT_EQ(UiHooks::Text(Modules.textXPointPlay.Get()), "x2");
    HeroController* hero = Hero();
    hero->RunFunctionItem(TypeItems::xpoint, hero->transform().Position().x, false);
    Run(0.5f);
    // The two effects multiply: 2 from the booster times 2 from the pick-up gives 4, where adding
    // one would give 3.
    EXPECT_EQ(Modules.xPointPlayer, 4);
    EXPECT_EQ(UiHooks::Text(Modules.textXPointPlay.Get()), "x4");
}

TEST_F(GamePlay, PassingTheBestScorePopsUpHighScore) {
    Play();
    zv::GameObject* pops = Page()->containMainGame->FindDeep("ContainEffectAvatar");
    ASSERT_NE(pops, nullptr);
    bool popped = false;
    std::string text;
    // Looks after every step because the pop-up is short-lived, and copies its text at once, while
    // the object still exists. It gives up after 600 steps.
    for (int i = 0; i < 60 * 10 && !popped; ++i) {
        engine.Step(1.0f / 60.0f);
        if (pops->ChildCount() > 0) {
            popped = true;
            text = UiHooks::Text(pops->Child(0)->FindDeep("TextHighScore"));
        }
    }
    ASSERT_TRUE(popped);
    EXPECT_EQ(text, AllLanguages::playHighScore[Modules.indexLanguage]);
    Run(1.2f);
    // The pop-up is removed from its container, not merely switched off, so passing the score
    // leaves no objects behind.
    EXPECT_EQ(pops->ChildCount(), 0u);
}

// SetUp does the work here: it names the device's language as French before the game starts, and
// the start-up stores the matching code.
TEST_F(GamePlay, TheCountryIsStoredFromTheDeviceLanguage) {
    EXPECT_EQ(SaveLoadData::LoadData("CodeCountry", true), "FR");
}

}  // namespace
