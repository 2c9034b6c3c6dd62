// The saved profile across launches: first launch, a second launch, tampering, another device, a day
// change, a version change, language detection, and the value encodings.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/LoadDataGame.h"
#include "game/progress/ProfileFixture.h"
#include "locale/AllLanguages.h"

namespace {

// Plays whole launches against a settings store and checks what the Modules record holds
// afterwards. A launch resets the record and the key, then loads from the store, so a value seen
// after it was either stored earlier or is a default. The store belongs to the engine and outlives
// the reset, which is how one launch passes data to the next. Tests change the device's clock, id
// or language between launches to trigger a day change, a rejected copy or a language detection.
struct Profile : ProfileFixture {
    /// One launch: the data loader's part of start-up.
    void Launch() {
        // Must come before the load. Without the reset, values left in the record by the previous
        // launch could pass for loaded ones.
        Wire();
        LoadDataGame::LoadAll();
    }
};

TEST_F(Profile, FirstLaunchFromAnEmptyStore) {
    device.now = {2026, 3, 7, 9, 5, 1};
    Launch();

    EXPECT_EQ(Modules.totalCoin, 0);
    EXPECT_EQ(Modules.totalKey, 0);
    EXPECT_EQ(Modules.totalSkis, 5);
    EXPECT_EQ(Modules.totalHeadStart, 3);
    EXPECT_EQ(Modules.totalScoreBooster, 0);
    // With no stored score the record starts at 100, not 0.
    EXPECT_FLOAT_EQ(Modules.totalScore, 100.0f);
    EXPECT_EQ(Modules.codeHeroUse, "001");
    EXPECT_EQ(Modules.codeSkisUse, "001");
    EXPECT_EQ(Modules.listHeroUnlock, std::vector<std::string>{"001"});
    EXPECT_EQ(Modules.listSkisUnlock, std::vector<std::string>{"001"});
    // One sum stands for all six upgrade levels, which start at 0.
    EXPECT_EQ(Modules.levelUpgradePower + Modules.levelUpgradeMagnet + Modules.levelUpgradeRocket +
                  Modules.levelUpgradeXPoint + Modules.levelUpgradeCable + Modules.levelUpgradeSkis,
              0);
    EXPECT_EQ(Modules.volumeBackground, 1);
    EXPECT_EQ(Modules.volumeAction, 1);
    EXPECT_EQ(Modules.valueSensitivity, 60);
    EXPECT_EQ(Modules.curvedWorld, 1);
    EXPECT_EQ(Modules.countryEnemy, 1);
    EXPECT_EQ(Modules.gameGuide, "YES");
    EXPECT_EQ(Modules.bonusFacebook, "No");
    // With no stored day there is nothing to match today's date, so a first launch counts as a new
    // day.
    EXPECT_TRUE(Modules.newMissions);
    EXPECT_TRUE(Modules.newChallenge);
    EXPECT_EQ(Modules.coinMaxInvite, 5000);
    EXPECT_EQ(Modules.totalUseGame, 1);
    EXPECT_EQ(Modules.indexLanguage, 0);  // English maps to "US", which is not a language of the table
    EXPECT_EQ(Modules.autoCheckLang, 1);
    EXPECT_EQ(Modules.fbName, AllLanguages::topNoName[0]);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the name begins with "Play". What follows the prefix is generated and is not compared here.
    EXPECT_EQ(Modules.namePlayOnline.rfind("Play", 0), 0u);
    EXPECT_EQ(Modules.nameRoomOnline.rfind("Room", 0), 0u);

    // Stored: the launch, both timer stamps, today's date, the invitation allowance and the version.
    EXPECT_EQ(store().GetInt("SaveTotalUseGame", -1), 1);
    EXPECT_EQ(store().GetInt("GetSkisYear", 0), 2026);
    EXPECT_EQ(store().GetInt("GetKeyMinute", 0), 5);
    // The date is written as day;month;year without leading zeros.
    EXPECT_EQ(Read("SaveOldDay"), "7;3;2026");
    EXPECT_EQ(Read("SaveCheckInviteFB"), "5000");
    EXPECT_EQ(store().GetInt("SaveVersionCode", 0), 2);
    EXPECT_FALSE(store().HasKey("SaveCheckLanguage"));  // nothing was detected
    // Defaults stay in memory: the coin entry appears only once SaveCoin runs.
    EXPECT_FALSE(store().HasKey("SaveCoin"));
}

TEST_F(Profile, SecondLaunchKeepsWhatTheFirstSavedAndTakesNoDayChange) {
    Launch();
    Modules.totalCoin = 1234;
    Modules.SaveCoin();
    // Exactly halfway between two whole numbers: 2500 is even and wins, where rounding halves up
    // would give 2501.
    Modules.totalScore = 2500.5f;  // rounds half to even
    Modules.SaveScore();
    Modules.listHeroUnlock = {"001", "004", "007"};
    Modules.SaveListHeroUnlock();
    Modules.totalKey = 9;
    Modules.SaveKey();
    Modules.bonusFirst = 1, Modules.bonusWin = 2, Modules.totalWin = 17;
    Modules.SaveBonusWinFirst();
    Modules.namePlayOnline = "Ace";
    Modules.SaveNetworkNamePlay();
    const int skisYear = store().GetInt("GetSkisYear", 0);
    // Only the hour moves, so the date comparison still finds the same day and no new missions are
    // due.
    device.now.hour = 23;  // same day, later

    Launch();
    EXPECT_EQ(Modules.totalUseGame, 2);
    EXPECT_EQ(Modules.totalCoin, 1234);
    EXPECT_FLOAT_EQ(Modules.totalScore, 2500.0f);
    EXPECT_EQ(Read("SaveScore"), "2500");
    EXPECT_EQ(Modules.listHeroUnlock, (std::vector<std::string>{"001", "004", "007"}));
    EXPECT_EQ(Modules.totalKey, 9);
    EXPECT_EQ(Modules.bonusFirst, 1);
    EXPECT_EQ(Modules.bonusWin, 2);
    EXPECT_EQ(Modules.totalWin, 17);
    EXPECT_EQ(Modules.namePlayOnline, "Ace");
    EXPECT_FALSE(Modules.newMissions);
    EXPECT_FALSE(Modules.newChallenge);
    EXPECT_EQ(store().GetInt("GetSkisYear", 0), skisYear);  // stamped only on the first launch
}

TEST_F(Profile, LaunchCounterStopsAtOneThousand) {
    // Starts at the cap: an uncapped counter would read 1001 after this launch.
    store().SetInt("SaveTotalUseGame", 1000);
    Launch();
    EXPECT_EQ(Modules.totalUseGame, 1000);
    EXPECT_EQ(store().GetInt("SaveTotalUseGame", 0), 1000);
    EXPECT_FALSE(store().HasKey("GetKeyYear"));  // not a first launch
}

TEST_F(Profile, TamperedValueFallsBackToItsDefaultAlone) {
    Launch();
    Modules.totalCoin = 50;
    Modules.SaveCoin();
    Modules.totalSkis = 8;
    Modules.SaveSkis();
    // Written straight to the store, past SaveData, so the scrambled copy still stands for "50".
    // The two no longer agree, and the load uses the default 0 for the coins. The skis have their
    // own copy and keep 8.
    store().SetString("SaveCoin", "999999");
    store().Flush();

    Launch();
    EXPECT_EQ(Modules.totalCoin, 0);
    EXPECT_EQ(Modules.totalSkis, 8);
}

TEST_F(Profile, StoreFromAnotherDeviceReadsAsDefaults) {
    device.uniqueId = "11111aaaa";
    Launch();
    Modules.totalCoin = 700;
    Modules.SaveCoin();
    Modules.totalHeadStart = 9;
    Modules.SaveHeadStart();
    Modules.gameGuide = "NO";
    Modules.SaveGameGuide();

    // The key comes from the first five characters of the id, so it changes from "11111" to
    // "22222". The coins "700" were copied as "811"; taking 2 from each place turns that into
    // "6//", which does not match, and the default is used.
    device.uniqueId = "22222bbbb";
    Launch();
    EXPECT_EQ(Modules.totalCoin, 0);
    EXPECT_EQ(Modules.totalHeadStart, 3);
    EXPECT_EQ(Modules.gameGuide, "YES");
    EXPECT_TRUE(Modules.newMissions);    // the stored day does not verify either
    EXPECT_EQ(Modules.totalUseGame, 2);  // the plain launch counter is not scrambled
}

TEST_F(Profile, DayChangeOncePerCalendarDayAlsoBackwards) {
    struct Step {
        zv::LocalDateTime now;
        bool newDay;
    };
    // The steps share one store, so each launch is compared with the date left by the step before.
    // The test is for a different date, not a later one: two hours across midnight count, and so
    // does going back from 8 to 6 March.
    const std::vector<Step> steps = {
        {{2026, 3, 7, 8, 0, 0}, true},                                    // first start
        {{2026, 3, 7, 22, 0, 0}, false},                                  // same date
        {{2026, 3, 8, 0, 1, 0}, true},                                    // next day
        {{2026, 3, 8, 0, 2, 0}, false},  {{2026, 3, 6, 10, 0, 0}, true},  // the clock moved back
        {{2027, 3, 6, 10, 0, 0}, true},                                   // same day and month, other year
    };
    for (const auto& s : steps) {
        device.now = s.now;
        Launch();
        EXPECT_EQ(Modules.newMissions, s.newDay) << s.now.day << "/" << s.now.month << "/" << s.now.year;
        EXPECT_EQ(Modules.newChallenge, s.newDay);
        // The stored day follows the device clock, also when it moves backwards, so the next
        // launch compares with this date and not with the latest one ever seen.
        EXPECT_EQ(Read("SaveOldDay"), std::to_string(s.now.day) + ";" + std::to_string(s.now.month) + ";" +
                                          std::to_string(s.now.year));
    }
}

TEST_F(Profile, DayChangeResetsTheInvitationAllowance) {
    Launch();
    Modules.coinMaxInvite = 300;
    Modules.SaveCheckInviteFB();
    // A launch on the same day must leave the reduced allowance alone, or restarting the game
    // would refill it.
    Launch();
    EXPECT_EQ(Modules.coinMaxInvite, 300);
    device.now.day += 1;
    Launch();
    EXPECT_EQ(Modules.coinMaxInvite, 5000);
    EXPECT_EQ(Read("SaveCheckInviteFB"), "5000");
}

TEST_F(Profile, VersionChangeDropsTheTrackResumePointOnce) {
    Launch();
    Modules.indexTypeTerrain = 2, Modules.indexRunTerrain = 14;
    Modules.pointRunTerrain = -1.5f, Modules.pointHeroTerrain = 2.75f;
    Modules.listCodeTerrain = "a1;b2;c3";
    Modules.SaveIndexTypeTerrain(), Modules.SaveIndexRunTerrain(), Modules.SavePointRunTerrain();
    Modules.SavePointHeroTerrain(), Modules.SaveCodeRunTerrain();
    // Positions are kept as thousandths, so -1.5 is stored as "-1500" and comes back exactly.
    EXPECT_EQ(Read("SavePointRunTerrain"), "-1500");
    EXPECT_EQ(Read("SavePointHeroTerrain"), "2750");

    Launch();  // same version: everything back
    EXPECT_EQ(Modules.indexTypeTerrain, 2);
    EXPECT_EQ(Modules.indexRunTerrain, 14);
    EXPECT_FLOAT_EQ(Modules.pointRunTerrain, -1.5f);
    EXPECT_FLOAT_EQ(Modules.pointHeroTerrain, 2.75f);
    EXPECT_EQ(Modules.listCodeTerrain, "a1;b2;c3");

    // Differs from the current version 2, which is enough to discard the resume point on the next
    // load.
    store().SetInt("SaveVersionCode", 1);  // as written by an older build
    Launch();
    // The new version is stored in the same launch, so the following one finds equal numbers and
    // keeps its resume point.
    EXPECT_EQ(store().GetInt("SaveVersionCode", 0), 2);
    EXPECT_EQ(Modules.indexTypeTerrain, 0);
    EXPECT_EQ(Modules.indexRunTerrain, 0);
    EXPECT_FLOAT_EQ(Modules.pointRunTerrain, 0.0f);
    EXPECT_EQ(Modules.listCodeTerrain, "");
    EXPECT_FLOAT_EQ(Modules.pointHeroTerrain, 2.75f);  // kept
    for (const std::string k :
         {"SaveIndexTypeTerrain", "SaveIndexRunTerrain", "SavePointRunTerrain", "SaveCodeRunTerrain"}) {
        EXPECT_FALSE(store().HasKey(k)) << k;
        // The scrambled copy has to go with the plain entry, since they are two separate keys in
        // the store.
        EXPECT_FALSE(store().HasKey(k + "mh")) << k;
    }
    EXPECT_TRUE(store().HasKey("SavePointHeroTerrain"));
}

TEST_F(Profile, DetectedLanguageWritesOnlyTheLanguageKeys) {
    // A player on an English device chose French and changed settings.
    Launch();
    // Values that differ from the defaults 0, 1, 60 and 1, so that a later fall back to a default
    // would be noticed.
    Modules.indexLanguage = 2, Modules.volumeBackground = 0, Modules.valueSensitivity = 85,
    Modules.curvedWorld = 0;
    // Stores the settings but not the detection result. Detection stays open after this, which is
    // why the change to German below still takes effect over the chosen French.
    Modules.SaveSettingValue();
    Launch();
    EXPECT_EQ(Modules.indexLanguage, 2);
    EXPECT_EQ(Modules.volumeBackground, 0);

    // The device switches to German: detected once; the other settings stay the player's.
    device.systemLanguage = "German";
    Launch();
    EXPECT_EQ(Modules.indexLanguage, 3);
    EXPECT_EQ(Modules.autoCheckLang, 0);
    EXPECT_EQ(Read("SaveCheckLanguage"), "0");
    EXPECT_EQ(Read("SaveSetLanguage"), "DE");
    // Had detection written the whole group of settings with default values, these three would
    // read 1, 60 and 1.
    EXPECT_EQ(Modules.volumeBackground, 0);
    EXPECT_EQ(Modules.valueSensitivity, 85);
    EXPECT_EQ(Modules.curvedWorld, 0);
    EXPECT_EQ(Modules.fbName, AllLanguages::topNoName[3]);

    // Detection is done: a later device language does not change the choice.
    device.systemLanguage = "Japanese";
    // The stored "0" under SaveCheckLanguage closes detection for good, so index 3 stays although
    // Japanese is a supported language.
    Launch();
    EXPECT_EQ(Modules.indexLanguage, 3);
}

TEST_F(Profile, LanguageDetectionTable) {
    struct Case {
        std::string device;
        int index;
        // 0 means a language was found and detection is finished; 1 means it will be tried again
        // at the next launch.
        int autoCheck;
    };
    const std::vector<Case> cases = {
        {"Russian", 1, 0},
        {"French", 2, 0},
        {"Catalan", 4, 0},
        {"Arabic", 6, 0},
        {"Traditional Chinese", 9, 0},
        {"Vietnamese", 10, 0},
        {"English", 0, 1},
        {"Czech", 0, 1},
        {"", 0, 1},
    };
    for (const auto& c : cases) {
        // Each case needs an empty store: after "Russian" the stored detection result would keep
        // the next device language from being looked at.
        store().DeleteAll();
        device.systemLanguage = c.device;
        Launch();
        EXPECT_EQ(Modules.indexLanguage, c.index) << c.device;
        EXPECT_EQ(Modules.autoCheckLang, c.autoCheck) << c.device;
        // The key exists exactly when detection succeeded, so an unsupported language such as
        // "Czech" leaves no trace.
        EXPECT_EQ(store().HasKey("SaveCheckLanguage"), c.autoCheck == 0) << c.device;
    }
}

TEST_F(Profile, StoredLanguageOutsideTheListReadsAsEnglish) {
    Launch();
    // Saved with a matching copy, so the entry passes the check and it is the unknown code itself
    // that has to be handled.
    SaveLoadData::SaveData("SaveSetLanguage", "XX", true);
    Modules.indexLanguage = 5;  // would stay when unsupported; "XX" maps to index 0
    // Loads directly instead of calling Launch, which would reset the record and wipe the index 5
    // set above.
    LoadDataGame::LoadAll();
    EXPECT_EQ(Modules.indexLanguage, 0);
}

TEST_F(Profile, OnlineNamesWithForeignCharactersAreRegenerated) {
    Launch();
    // Scrambling drops the space, so the copy unscrambles to "BigAce" and does not equal the plain
    // entry.
    Modules.namePlayOnline = "Big Ace";  // a space never passes the store's check
    Modules.SaveNetworkNamePlay();
    Launch();
    EXPECT_EQ(Modules.namePlayOnline.rfind("Play", 0), 0u);
    // Skips the four letters of "Play" and reads the number after them, which lies between 0 and
    // 999.
    const int n = std::stoi(Modules.namePlayOnline.substr(4));
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 999);
    // The rejected entry and its copy are still in the store, so the checked read stays empty.
    EXPECT_EQ(Read("NetworkNamePlay"), "");  // the generated name is not written back
}

TEST_F(Profile, TimeStampsRoundTripAndInvalidOnesReadAsNow) {
    device.now = {2026, 2, 28, 23, 59, 58};
    // The name is a prefix: year, day, hour, minute and the other parts are stored as separate
    // integers such as GetKeyHour, which the lines below edit one at a time.
    Modules.SaveNewDateTime("GetKey");
    device.now = {2026, 5, 1, 8, 0, 0};
    EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), (zv::LocalDateTime{2026, 2, 28, 23, 59, 58}));

    // A missing component takes the current one.
    store().DeleteKey("GetKeyHour");
    // The clock now says 8:00, so the missing hour reads as 8 instead of the stored 23.
    EXPECT_EQ(Modules.LoadOldDateTime("GetKey").hour, 8);

    // A hand-edited 31 February is no date: the whole stamp reads as now.
    store().SetInt("GetKeyDay", 31);
    EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), device.now);
    // Puts a valid day back, so that the minute 75 is the only thing wrong with the next stamp.
    store().SetInt("GetKeyDay", 28);
    store().SetInt("GetKeyMinute", 75);
    EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), device.now);
    // Nothing stored at all: now.
    EXPECT_EQ(Modules.LoadOldDateTime("GetSkis"), device.now);
}

TEST_F(Profile, SettingsAreWrittenInFullAndSkyEffectIsNotReadBack) {
    Launch();
    Modules.indexLanguage = 7, Modules.volumeAction = 0, Modules.reducedEffect = 2, Modules.skyEffect = 1;
    Modules.countryEnemy = 0;
    // One call writes the whole group of settings, including those this test left unchanged.
    Modules.SaveSettingValue();
    EXPECT_EQ(Read("SaveSetLanguage"), "JP");
    EXPECT_EQ(Read("SaveSetVolumeAT"), "0");
    EXPECT_EQ(Read("SaveReducedEffect"), "2");
    EXPECT_EQ(Read("SaveSkyEffect"), "1");
    EXPECT_EQ(Read("SaveCountryEnemy"), "0");
    Launch();
    EXPECT_EQ(Modules.indexLanguage, 7);
    EXPECT_EQ(Modules.volumeAction, 0);
    EXPECT_EQ(Modules.reducedEffect, 2);
    EXPECT_EQ(Modules.countryEnemy, 0);
    // The store holds "1", yet the record keeps the 0 it got from the reset.
    EXPECT_EQ(Modules.skyEffect, 0);
}

TEST_F(Profile, ProfileSurvivesARealFileAcrossProcesses) {
    const std::string path = ::testing::TempDir() + "/zv_profile_test.db";
    // A file left by an interrupted run would raise the launch counter and break the expected 2
    // below.
    std::remove(path.c_str());
    engine = MakeEngine(path);
    Launch();
    Modules.totalCoin = 321;
    Modules.SaveCoin();
    Modules.codeHeroUse = "004";
    Modules.SaveBodyHero();

    // The record still points at the replaced engine here. The launch that follows must come
    // before any save or load, because it points the record at the new one.
    engine = MakeEngine(path);  // a new process on the same file
    Launch();
    EXPECT_EQ(Modules.totalCoin, 321);
    EXPECT_EQ(Modules.codeHeroUse, "004");
    EXPECT_EQ(Modules.totalUseGame, 2);
    // The engine is let go before its file is deleted, so that the store no longer uses the path.
    engine.reset();
    std::remove(path.c_str());
}

}  // namespace
