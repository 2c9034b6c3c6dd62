// Preparing, continuing and ending a run, and the shared helpers of the global state.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "dialogs/DialogRoutines.h"
#include "engine/scene/GameObject.h"
#include "game/progress/ProfileFixture.h"

namespace {

// Fixture that swaps scene callbacks for recorders, so a test can set fields on Modules, call one
// of its methods and see what the game would have been told to do. Plain hooks append their names
// to one log, which keeps their order, while the text and image hooks keep the latest value for
// each object. Results are then read from three places: the record's fields, the profile store
// through Read, and these logs. Tests that loop over cases call SetUp again for each case and
// clear the log themselves.
struct Run : ProfileFixture {
    // Hook names in firing order. SetUp adds hooks but does not empty this list.
    std::vector<std::string> calls;
    // Keyed by object address; a missing entry means the hook was not called for that object,
    // which the count checks rely on.
    std::map<const zv::GameObject*, std::string> texts;
    std::map<const zv::GameObject*, bool> images;

    zv::GameObject* Make(const std::string& name, zv::GameObject* parent = nullptr) {
        return engine->CreateObject(name, parent);
    }
    void SetUp() override {
        ProfileFixture::SetUp();
        // The inner lambda copies the literal's pointer and the fixture pointer, so the hooks
        // still work after SetUp returns, but only while this fixture lives.
        auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        Modules.hooks.resetMissions = record("resetMissions");
        Modules.hooks.resetChallenge = record("resetChallenge");
        Modules.hooks.loadRivals = record("loadRivals");
        Modules.hooks.resetPickUps = record("resetPickUps");
        Modules.hooks.showInterstitial = record("showInterstitial");
        Modules.hooks.updateIndexRunTerrain = record("updateIndexRunTerrain");
        Modules.hooks.clearHeroPowerUps = record("clearHeroPowerUps");
        Modules.hooks.restartHeroMovement = record("restartHeroMovement");
        Modules.hooks.restartChaser = record("restartChaser");
        Modules.hooks.setHeroRun = record("setHeroRun");
        // The radius is cut to a whole number for the log, so 120.0f reads "clearAroundHero 120".
        Modules.hooks.clearAroundHero = [this](float r) {
            calls.push_back("clearAroundHero " + std::to_string(int(r)));
        };
        Modules.hooks.playParticles = [this](zv::GameObject& o) { calls.push_back("particles " + o.name); };
        Modules.hooks.setText = [this](zv::GameObject& o, const std::string& t) { texts[&o] = t; };
        Modules.hooks.setImageEnabled = [this](zv::GameObject& o, bool on) { images[&o] = on; };
    }
};

// Each field that should be reset first gets a value other than its expected one, so a field the
// reset forgets makes its check fail. oldTimePlayCoin and totalCoin are set to show that they are
// kept.
TEST_F(Run, ResetGamePreparesEveryRunField) {
    Modules.statusGame = StatusGame::over;
    Modules.startBonusRoad = true, Modules.speedGame = 1.4f, Modules.speedAddMoreUse = 2.0f;
    Modules.coinPlayer = 40, Modules.scorePlayer = 900.0f, Modules.xPointPlayer = 6, Modules.numberXpoint = 6;
    Modules.useSkis = Modules.usePower = Modules.useMagnet = Modules.useRocket = true;
    Modules.useJumper = Modules.useXPoint = Modules.useCable = Modules.useBonus = true;
    Modules.allowUseHoverbike = false, Modules.distanceEnemy = 0, Modules.timeSaveMe = 3,
    Modules.totalMysteryBox = 2;
    Modules.pitchCoin = 0.8f, Modules.oldTime = 12.0f, Modules.oldTimePlayCoin = 12.0f;
    Modules.showScorePlay = Modules.runGameOverEffect = Modules.getPointFirst = Modules.startViewOnline =
        true;
    Modules.totalCoin = 77;

    Modules.ResetGame();  // no scene references at all: nothing to show or hide

    EXPECT_EQ(Modules.statusGame, StatusGame::menu);
    EXPECT_FALSE(Modules.startBonusRoad);
    EXPECT_FLOAT_EQ(Modules.speedGame, 0.78f);
    EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, 1.0f);
    EXPECT_EQ(Modules.coinPlayer, 0);
    EXPECT_FLOAT_EQ(Modules.scorePlayer, 0.0f);
    EXPECT_EQ(Modules.xPointPlayer, 1);
    EXPECT_EQ(Modules.numberXpoint, 1);
    EXPECT_FALSE(Modules.useSkis || Modules.usePower || Modules.useMagnet || Modules.useRocket ||
                 Modules.useJumper || Modules.useXPoint || Modules.useCable || Modules.useBonus);
    EXPECT_TRUE(Modules.allowUseHoverbike);
    EXPECT_EQ(Modules.distanceEnemy, 1);
    EXPECT_EQ(Modules.timeSaveMe, 0);
    EXPECT_EQ(Modules.totalMysteryBox, 0);
    // 0.95 is also the ceiling of the coin pitch series. With oldTime at 0 as well, a coin sound
    // played well into game time counts as coming after a pause and starts again at 0.75.
    EXPECT_FLOAT_EQ(Modules.pitchCoin, 0.95f);
    EXPECT_FLOAT_EQ(Modules.oldTime, 0.0f);
    EXPECT_FLOAT_EQ(Modules.oldTimePlayCoin, 12.0f);  // never reset
    EXPECT_FALSE(Modules.showScorePlay || Modules.runGameOverEffect || Modules.getPointFirst ||
                 Modules.startViewOnline);
    // Banked coins belong to the profile and not to the run, so the reset leaves them alone.
    EXPECT_EQ(Modules.totalCoin, 77);
    // The whole log is compared, so an extra hook or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"resetMissions", "resetChallenge", "loadRivals", "resetPickUps"}));
}

// Builds a small HUD tree, spoils its state, and checks that the reset hides the panels, empties
// the two containers and returns the tutorial to its first step.
TEST_F(Run, ResetGameTidiesTheHudAndRearmsTheTutorial) {
    zv::GameObject* hud = Make("Hud");
    // The loop takes the addresses of the record's own references, so each new object is stored
    // straight into its field. The shared name "panel" does no harm because the checks go through
    // the references.
    for (auto* ref : {&Modules.panelCrackGlass, &Modules.panelHighScoreNow, &Modules.panelViewEnemy,
                      &Modules.panelBonus, &Modules.panelBGEffectBonus, &Modules.panelTextEffectBonus,
                      &Modules.panelTextEffectWinLose, &Modules.parentResultOnline})
        *ref = Make("panel", hud);
    zv::GameObject* guide = Make("PanelGameGuide", hud);
    zv::GameObject* text = Make("TextGuide", guide);
    zv::GameObject* arrow = Make("ArrowGuide", guide);
    zv::GameObject* icon = Make("IconItemBuy", guide);
    // Two guide parts are hidden and the arrow is turned by 90 degrees, so the reset has something
    // to undo on each.
    text->SetActive(false), icon->SetActive(false);
    arrow->transform.SetLocalEulerAngles({0, 0, 90});
    Modules.panelGameGuide = guide;
    Modules.containButtonBuy = Make("Buy", hud);
    Make("b1", Modules.containButtonBuy.Get()), Make("b2", Modules.containButtonBuy.Get());
    Modules.containMesItems = Make("Timers", hud);
    // A zv::Ref tests false once its object is gone, so the check after the reset shows that the
    // timer was destroyed and not just moved to another parent. A raw pointer could not tell.
    zv::Ref<zv::GameObject> timer = Make("t1", Modules.containMesItems.Get());
    Modules.textXPointPlay = Make("XPoint", hud);
    Modules.stepGuide = 4;

    Modules.ResetGame();

    for (auto* ref : {&Modules.panelCrackGlass, &Modules.panelHighScoreNow, &Modules.panelViewEnemy,
                      &Modules.panelBonus, &Modules.panelBGEffectBonus, &Modules.panelTextEffectBonus,
                      &Modules.panelTextEffectWinLose, &Modules.parentResultOnline})
        EXPECT_FALSE((*ref)->activeSelf());
    EXPECT_EQ(Modules.stepGuide, 0);
    EXPECT_TRUE(text->activeSelf() && arrow->activeSelf() && icon->activeSelf());
    EXPECT_EQ(texts[text], "Swipe left");
    // The length of the angle vector covers all three axes in one check.
    EXPECT_NEAR(glm::length(arrow->transform.LocalEulerAngles()), 0.0f, 1e-3f);
    // The icon's object is active while its image is off: these are separate switches. at() throws
    // if the image hook was not called for the icon, so a skipped call fails too.
    EXPECT_FALSE(images.at(icon));
    EXPECT_EQ(Modules.containButtonBuy->ChildCount(), 0u);
    EXPECT_EQ(Modules.containMesItems->ChildCount(), 0u);
    EXPECT_FALSE(timer);
    EXPECT_EQ(texts[Modules.textXPointPlay.Get()], "x1");

    // A finished tutorial is left alone.
    Modules.gameGuide = "NO";
    // Any step other than 0 would do, since a rearmed tutorial would put it back to 0.
    Modules.stepGuide = 2;
    // Without this the text from the first reset would still be in the map and the count below
    // could not show that the second one wrote nothing.
    texts.clear();
    Modules.ResetGame();
    EXPECT_EQ(Modules.stepGuide, 2);
    EXPECT_EQ(texts.count(text), 0u);
}

// The price is 2 to the power of timeSaveMe, so it runs 1, 2, 4. Three keys pay 3 - 1 = 2 and then
// 2 - 2 = 0, and the third attempt is refused.
TEST_F(Run, SaveMeCostsDoubleEachTimeAndThreeKeysBuyTwo) {
    Modules.totalKey = 3;
    Modules.statusGame = StatusGame::over;
    Modules.speedGame = 1.2f;
    Modules.parReborn = Make("ParReborn");
    ASSERT_EQ(Modules.SaveMeCost(), 1);
    EXPECT_TRUE(Modules.HandleReborn());
    EXPECT_EQ(Modules.totalKey, 2);
    // The spent key is saved during the call, so the store agrees with the record before the run
    // goes on.
    EXPECT_EQ(Read("SaveKey"), "2");
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    // None of the ResetGame hooks appear, because a revive continues the same run. setHeroRun
    // comes last, after the area is cleared and the chaser restarted.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"clearHeroPowerUps", "restartHeroMovement", "particles ParReborn",
                                        "clearAroundHero 120", "restartChaser", "setHeroRun"}));

    // The revive set the status to play, so the test puts the run back to over before each further
    // attempt.
    Modules.statusGame = StatusGame::over;
    EXPECT_TRUE(Modules.HandleReborn());  // costs 2
    EXPECT_EQ(Modules.totalKey, 0);

    Modules.statusGame = StatusGame::over;
    // Emptied so that the last check speaks only for the refused attempt.
    calls.clear();
    EXPECT_FALSE(Modules.HandleReborn());  // costs 4
    EXPECT_EQ(Modules.totalKey, 0);
    // A refusal does not count as a use: two paid revives leave 2 here, and the price stays at 4.
    EXPECT_EQ(Modules.timeSaveMe, 2);
    EXPECT_EQ(Modules.statusGame, StatusGame::over);
    EXPECT_TRUE(calls.empty());
}

// The price doubles without limit in theory, so it must stay positive and too high to pay even for
// a player holding the largest int of keys.
TEST_F(Run, SaveMeCostSaturatesInsteadOfOverflowing) {
    Modules.totalKey = INT_MAX;
    // 31 is the first count nobody can pay: 2^31 is 2147483648, one more than INT_MAX. 62 is the
    // last shift that stays positive in int64_t, 63 would reach the sign bit, and 1000 is wider
    // than the type.
    for (int uses : {31, 40, 62, 63, 1000}) {
        Modules.timeSaveMe = uses;
        EXPECT_GT(Modules.SaveMeCost(), 0) << uses;
        EXPECT_FALSE(Modules.HandleReborn()) << uses;
        EXPECT_EQ(Modules.totalKey, INT_MAX);
    }
    // The largest price that still fits the key count: 2^30 = 1073741824 is paid from 2147483647
    // and leaves 1073741823.
    Modules.timeSaveMe = 30;
    EXPECT_EQ(Modules.SaveMeCost(), int64_t{1} << 30);
    EXPECT_TRUE(Modules.HandleReborn());
    EXPECT_EQ(Modules.totalKey, INT_MAX - (1 << 30));
}

// Calls RebornGame directly, so no keys are involved. It separates what a revive keeps (score,
// coins, multiplier, speed) from what it clears (active power-ups, the cracked glass and the
// game-over flags).
TEST_F(Run, SaveMeKeepsScoreCoinsAndMultiplierAndLeavesTheChaserBehind) {
    Modules.scorePlayer = 4321.0f, Modules.coinPlayer = 55, Modules.xPointPlayer = 4,
    Modules.speedGame = 1.1f;
    Modules.useMagnet = Modules.useSkis = Modules.useBonus = true;
    Modules.speedAddMoreUse = 0.0f, Modules.distanceEnemy = 0;
    Modules.runGameOverEffect = Modules.getPointFirst = true;
    Modules.panelCrackGlass = Make("Crack");
    Modules.RebornGame();
    EXPECT_FLOAT_EQ(Modules.scorePlayer, 4321.0f);
    EXPECT_EQ(Modules.coinPlayer, 55);
    EXPECT_EQ(Modules.xPointPlayer, 4);
    EXPECT_FLOAT_EQ(Modules.speedGame, 1.1f);
    EXPECT_FALSE(Modules.useMagnet || Modules.useSkis || Modules.useBonus);
    EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, 1.0f);
    // A fresh run gets 1 from ResetGame, while a revived one gets 2.
    EXPECT_EQ(Modules.distanceEnemy, 2);
    // The use is counted inside RebornGame and not where the keys are taken, so even this direct
    // call raises the next price from 1 to 2.
    EXPECT_EQ(Modules.timeSaveMe, 1);
    EXPECT_FALSE(Modules.panelCrackGlass->activeSelf());
    EXPECT_FALSE(Modules.runGameOverEffect || Modules.getPointFirst);
}

// The page is chosen in a fixed order: a score above the best opens the record page, otherwise any
// mystery boxes open the box page, otherwise the results are shown. With a best of 100, a score of
// 500 with two boxes gives the record page, and 100 with two boxes gives the box page. The coins
// are banked in every case, 10 + 5 = 15.
TEST_F(Run, GameOverBanksCoinsAndOpensTheRightPage) {
    struct Case {
        float score;
        int boxes;
        const char* page;
    };
    const std::vector<Case> cases = {
        {150.0f, 0, "record"},                          // beats 100
        {100.0f, 0, "results"},                         // equal is no record
        {100.0f, 2, "box"},     {500.0f, 2, "record"},  // a record wins over the boxes
        {20.0f, 1, "box"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh record and hooks. No TearDown runs in between, so the log is
        // cleared here and the store at the end of the loop.
        SetUp();
        calls.clear();
        Modules.totalScore = 100.0f;
        Modules.totalCoin = 10;
        Modules.coinPlayer = 5;
        Modules.scorePlayer = c.score;
        Modules.totalMysteryBox = c.boxes;
        // A marker value: it must survive unless the box page is the one opened.
        Modules.nextPageOpenBox = "Other";
        Modules.containMainGame = Make("Main");
        Modules.containHighScore = Make("Record");
        Modules.containOpenBox = Make("Box");
        Modules.containAchievement = Make("Results");
        // The pages start hidden, so one that is active afterwards was opened by HandleGameOver.
        for (auto* p : {&Modules.containHighScore, &Modules.containOpenBox, &Modules.containAchievement})
            (*p)->SetActive(false);

        Modules.HandleGameOver();

        EXPECT_EQ(Modules.totalCoin, 15) << c.page;
        EXPECT_EQ(Read("SaveCoin"), "15");
        EXPECT_TRUE(Modules.showScorePlay);
        EXPECT_FALSE(Modules.containMainGame->activeSelf());
        const std::string page = c.page;
        EXPECT_EQ(Modules.containHighScore->activeSelf(), page == "record") << c.score << " " << c.boxes;
        EXPECT_EQ(Modules.containOpenBox->activeSelf(), page == "box") << c.score << " " << c.boxes;
        EXPECT_EQ(Modules.containAchievement->activeSelf(), page == "results") << c.score << " " << c.boxes;
        EXPECT_FLOAT_EQ(Modules.totalScore, page == "record" ? c.score : 100.0f);
        // The best score is saved only when it was beaten, as a whole number: 150.0f is stored as
        // 150.
        EXPECT_EQ(Read("SaveScore"), page == "record" ? std::to_string(int(c.score)) : "");
        // Only the box page needs to know where to go next, and it is sent on to the results. When
        // a record wins over waiting boxes, the field stays untouched.
        EXPECT_EQ(Modules.nextPageOpenBox, page == "box" ? "ShowAchievement" : "Other");
        // Only the first two hooks are pinned; later ones may follow without failing the test.
        EXPECT_EQ(calls[0], "showInterstitial");
        EXPECT_EQ(calls[1], "updateIndexRunTerrain");
        // A SaveScore left by a record case would otherwise be found by a later case that expects
        // none.
        store().DeleteAll();
    }
}

// The first bonus adds 5000 coins, 10 + 5000 = 5010, and marks itself as given. With no dialog to
// wait for, the call must go on to the results by itself, or the player would be stuck.
TEST_F(Run, FirstBonusWithoutItsDialogStillEndsTheRun) {
    Modules.bonusFirst = 0;
    Modules.totalCoin = 10;
    Modules.containMainGame = Make("Main");
    Modules.containAchievement = Make("Results");
    Modules.containAchievement->SetActive(false);
    DialogRoutines::EndRunFromDialog();  // the scene has no first-bonus dialog
    EXPECT_EQ(Modules.bonusFirst, 1);
    EXPECT_EQ(Modules.totalCoin, 5010);
    EXPECT_TRUE(Modules.showScorePlay);
    EXPECT_TRUE(Modules.containAchievement->activeSelf());
}

// The lock must follow the permission on the head start button only. Both buttons have a child
// named IconLock, so the code returned by buyButtonCode is what tells them apart.
TEST_F(Run, HeadStartLockFollowsTheHoverbikePermission) {
    zv::GameObject* buy = Make("Buy");
    Modules.containButtonBuy = buy;
    zv::GameObject* head = Make("ButtonHead", buy);
    zv::GameObject* headLock = Make("IconLock", head);
    zv::GameObject* headLockChild = Make("Chain", headLock);
    zv::GameObject* booster = Make("ButtonBooster", buy);
    zv::GameObject* boosterLock = Make("IconLock", booster);
    zv::GameObject* boosterLockChild = Make("Chain", boosterLock);
    // Hidden beforehand so that locking the wrong button would show.
    boosterLockChild->SetActive(false);
    Modules.hooks.buyButtonCode = [head](const zv::GameObject& b) {
        return &b == head ? "headStart" : "scoreBooster";
    };

    Modules.SetAllowHoverbike(true);  // unchanged: nothing happens
    EXPECT_TRUE(images.empty());

    Modules.SetAllowHoverbike(false);
    EXPECT_FALSE(Modules.allowUseHoverbike);
    // A lock is shown in two ways, by enabling its own image through the hook and by activating
    // its children, and both must change together.
    EXPECT_TRUE(images.at(headLock));
    EXPECT_TRUE(headLockChild->activeSelf());
    EXPECT_EQ(images.count(boosterLock), 0u);
    EXPECT_FALSE(boosterLockChild->activeSelf());

    Modules.SetAllowHoverbike(true);
    EXPECT_FALSE(images.at(headLock));
    EXPECT_FALSE(headLockChild->activeSelf());
}

// Each duration is a pair of numbers, and ten upgrade levels add 30 to both: a magnet goes from
// (5, 10) to (35, 40), a hoverboard from (10, 12) to (40, 42).
TEST(RunHelpers, PowerUpDurationsGrowWithTheirUpgradeLevel) {
    Modules = {};
    struct Case {
        TypeItems kind;
        // A pointer to member lets each row name the level field its kind depends on; the loop
        // writes through it with Modules.*c.level.
        int ModulesRecord::*level;
        glm::vec2 atZero;
    };
    const std::vector<Case> cases = {
        {TypeItems::sneaker, &ModulesRecord::levelUpgradePower, {5, 10}},
        {TypeItems::magnet, &ModulesRecord::levelUpgradeMagnet, {5, 10}},
        {TypeItems::jetpack, &ModulesRecord::levelUpgradeRocket, {5, 10}},
        {TypeItems::xpoint, &ModulesRecord::levelUpgradeXPoint, {5, 10}},
        {TypeItems::hoverbike, &ModulesRecord::levelUpgradeCable, {5, 10}},
        {TypeItems::hoverboard, &ModulesRecord::levelUpgradeSkis, {10, 12}},
        {TypeItems::coin, &ModulesRecord::levelUpgradeSkis, {10, 12}},  // every other kind: the hoverboard
    };
    for (const auto& c : cases) {
        // Clears the level 10 set by the previous row, which would otherwise spoil a later row
        // sharing the same field, as the last two do.
        Modules = {};
        EXPECT_EQ(Modules.GetTimeItemUse(c.kind), c.atZero) << int(c.kind);
        Modules.*c.level = 10;
        EXPECT_EQ(Modules.GetTimeItemUse(c.kind), c.atZero + glm::vec2(30.0f)) << int(c.kind);
    }
    Modules = {};
    Modules.levelUpgradeMagnet = 4;  // another kind's level does not count
    EXPECT_EQ(Modules.GetTimeItemUse(TypeItems::sneaker), glm::vec2(5, 10));
}

// The count is the seconds divided by the fixed step, rounded up. Exact multiples must not gain a
// step from float error: at 0.02, 12 s is 600 and not 601.
TEST_F(Run, SecondsBecomeFixedStepsRoundedUp) {
    const std::vector<std::pair<int, int>> at002 = {{0, 0},   {1, 50},   {3, 150},
                                                    {5, 250}, {10, 500}, {12, 600}};
    for (auto [s, steps] : at002) EXPECT_EQ(Modules.SecondsToTimePerFrame(s), steps) << s;
    engine->time.fixedDeltaTime = 0.03f;
    EXPECT_EQ(Modules.SecondsToTimePerFrame(7), 234);  // 233.33 rounds up
    // A zero step gives 0 steps where a plain division would have no usable result.
    engine->time.fixedDeltaTime = 0.0f;
    EXPECT_EQ(Modules.SecondsToTimePerFrame(7), 0);
}

// Each character adds its distance from '0' to ten times the value so far. For "-1", '-' lies 3
// below '0', so the result is -3 * 10 + 1 = -29. Eleven nines keep only the low 32 bits,
// 99999999999 - 23 * 2^32 = 1215752191.
TEST(RunHelpers, IntParseFastReadsDigitsWithoutChecks) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"007", 7},
        {"", 0},
        {"0", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},      // wraps in 32 bits
        {"99999999999", 1215752191},  // wraps, no undefined behaviour
        {"-1", -29},                  // no sign handling: '-' counts as -3
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ModulesRecord::IntParseFast(text), value) << text;
}

// Pins the numeric values, not just the names. An enumerator inserted ahead of a checked one
// shifts its number and fails here.
TEST(RunHelpers, EnumerationNumbersAreFixed) {
    EXPECT_EQ(int(StatusGame::over), 5);
    EXPECT_EQ(int(StatusGame::stop), 7);
    EXPECT_EQ(int(TypeItems::headStart), 9);
    EXPECT_EQ(int(TypeItems::endTunner), 19);
    EXPECT_EQ(int(StatusHero::fallC), 9);
    EXPECT_EQ(int(TypeCollider::slower), 5);
    EXPECT_EQ(int(TypeFalling::policeCatch), 3);
    EXPECT_EQ(int(TypeBarrier::slowSpeed), 3);
    EXPECT_EQ(int(TypeMagnet::hoverboard), 2);
    EXPECT_EQ(int(TypeAniRun::callSkis), 47);
    EXPECT_EQ(int(TypeAniRun::dieCatch), 60);
}

// These are the values before any profile is loaded. Loading can replace them: the data loader
// test in StartUpTest sees totalKey become 0 on a first launch.
TEST(RunHelpers, StartUpValuesOfTheRecord) {
    Modules = {};
    EXPECT_EQ(Modules.totalKey, 10);
    EXPECT_EQ(Modules.totalSkis, 5);
    EXPECT_FLOAT_EQ(Modules.totalScore, 100.0f);
    EXPECT_EQ(Modules.listHeroUnlock, std::vector<std::string>{"001"});
    EXPECT_EQ(Modules.statusGame, StatusGame::menu);
    EXPECT_EQ(Modules.colorListLine, glm::vec4(235.0f / 255.0f, 235.0f / 255.0f, 235.0f / 255.0f, 1.0f));
    EXPECT_EQ(Modules.versionCode, 2);
    EXPECT_EQ(Modules.fbName, "Null");
    EXPECT_FALSE(Modules.mainCharacter);
}

}  // namespace

namespace {

// On the normal road the hero leaves the world beyond 10 to either side or below a floor between
// -49.9 and -50.1, which ends the run and banks its coins. On the bonus road a fall, noticed
// somewhere between -4 and -6, only fires its own hook and play goes on.
TEST_F(Run, LeavingTheWorldEndsTheRunWithoutSaveMe) {
    struct Case {
        glm::vec3 hero;
        bool bonus;
        ModulesRecord::WorldExit exit;
    };
    using E = ModulesRecord::WorldExit;
    // The bonus row at -60 is also below the normal floor, so it shows that the bonus rule is
    // applied first.
    const std::vector<Case> cases = {
        {{0, 0, 0}, false, E::none},           {{10, -49.9f, 0}, false, E::none},
        {{0, -50.1f, 0}, false, E::leftWorld}, {{10.1f, 0, 0}, false, E::leftWorld},
        {{-10.1f, 0, 0}, false, E::leftWorld}, {{0, -6, 0}, true, E::bonusRoadFall},
        {{0, -60, 0}, true, E::bonusRoadFall}, {{0, -4, 0}, true, E::none},
    };
    for (const auto& c : cases) {
        SetUp();
        calls.clear();
        // Run::SetUp does not install these two hooks, so they are added after it for each case.
        Modules.hooks.bonusRoadFall = [this] { calls.push_back("bonusRoadFall"); };
        Modules.hooks.resetRoom = [this] { calls.push_back("resetRoom"); };
        Modules.statusGame = StatusGame::play;
        Modules.startViewOnline = true;
        Modules.useBonus = c.bonus;
        Modules.coinPlayer = 3;
        EXPECT_EQ(Modules.CheckFallOutOfWorld(c.hero), c.exit) << c.hero.x << "," << c.hero.y;
        const bool left = c.exit == E::leftWorld;
        EXPECT_EQ(Modules.statusGame, left ? StatusGame::over : StatusGame::play);
        EXPECT_EQ(Modules.startViewOnline, !left);
        EXPECT_EQ(Modules.totalCoin, left ? 3 : 0);  // the run was banked at once
        if (left) {
            // The online room is reset before the game-over hooks run.
            EXPECT_EQ(calls[0], "resetRoom");
        }
        if (c.exit == E::bonusRoadFall) {
            // Comparing the whole log shows that a bonus fall triggers no game-over hook.
            EXPECT_EQ(calls, std::vector<std::string>{"bonusRoadFall"});
        }
        store().DeleteAll();
    }
    // The hero is far below the floor, yet nothing is reported, so a finished run cannot be ended
    // and banked a second time.
    Modules.statusGame = StatusGame::over;  // only while playing
    EXPECT_EQ(Modules.CheckFallOutOfWorld({0, -100, 0}), ModulesRecord::WorldExit::none);
}

}  // namespace
