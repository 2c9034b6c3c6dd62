// Free-reward cooldown dialogs: progress from the stamp, readiness, a clock set back, the watch button,
// and elapsed time across daylight-saving changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/Modules.h"
#include "dialogs/CooldownKey.h"
#include "dialogs/CooldownSkis.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "fakes/FakeDevice.h"
#include "locale/AllLanguages.h"
#include "progress/SaveLoadData.h"

namespace {

/// Runs a block under a time zone and puts the previous one back.
struct ZoneScope {
    // The old value is copied, because the text returned by getenv may no longer be valid once
    // setenv changes the variable.
    std::string old;
    // Tells an unset variable from an empty one, so that the destructor can remove TZ again
    // instead of leaving it set.
    bool had = false;
    explicit ZoneScope(const char* zone) {
        if (const char* tz = std::getenv("TZ")) old = tz, had = true;
        setenv("TZ", zone, 1);
        // The C library keeps its own zone data, and tzset makes it read TZ again. The destructor
        // needs the same call, or later tests would go on with this zone.
        tzset();
    }
    ~ZoneScope() {
        if (had)
            setenv("TZ", old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

// A negative elapsed time is reported as a clock set back, with a ratio of 0. A cooldown of zero
// or less counts as ready at once, which also avoids dividing by zero. Otherwise the ratio is
// elapsed over cooldown, held at 1: 5 of 15 s gives a third, and 900000 s still gives 1.
TEST(CooldownRules, ProgressOfElapsedTime) {
    struct Case {
        long long elapsed;
        int cooldown;
        bool setBack, ready;
        float ratio;
    };
    const Case cases[] = {
        {0, 15, false, false, 0.0f},
        {5, 15, false, false, 1.0f / 3.0f},
        {14, 15, false, false, 14.0f / 15.0f},
        {15, 15, false, true, 1.0f},
        {900000, 15, false, true, 1.0f},
        {-1, 15, true, false, 0.0f},
        {-3600, 15, true, false, 0.0f},
        {0, 0, false, true, 1.0f},
        {3, -5, false, true, 1.0f},
    };
    for (const Case& c : cases) {
        const auto p = CooldownDialog::ProgressOf(c.elapsed, c.cooldown);
        EXPECT_EQ(p.clockSetBack, c.setBack) << c.elapsed << "/" << c.cooldown;
        EXPECT_EQ(p.ready, c.ready) << c.elapsed << "/" << c.cooldown;
        EXPECT_FLOAT_EQ(p.ratio, c.ratio) << c.elapsed << "/" << c.cooldown;
    }
}

TEST(CooldownRules, ElapsedTimeFollowsTheLocalTimeZoneRules) {
    ZoneScope zone("Europe/Berlin");
    struct Case {
        zv::LocalDateTime from, to;
        long long seconds;
        const char* what;
    };
    // The readings carry no mark for summer or winter time, so the zone's rules must supply it.
    // From 01:59:50 to 03:00:10 on the October night the clock shows 1 h 20 s, but the repeated
    // hour makes it 7220 s. On 1 May there is no change to explain an earlier reading, so it stays
    // negative.
    const Case cases[] = {
        {{2026, 1, 10, 12, 0, 0}, {2026, 1, 10, 12, 0, 5}, 5, "plain"},
        {{2026, 12, 31, 23, 59, 50}, {2027, 1, 1, 0, 0, 10}, 20, "new year"},
        {{2028, 2, 28, 23, 0, 0}, {2028, 3, 1, 0, 0, 0}, 25 * 3600, "leap day"},
        // Spring forward (29 March 2026, 02:00 -> 03:00): twenty seconds, not an hour and twenty.
        {{2026, 3, 29, 1, 59, 50}, {2026, 3, 29, 3, 0, 10}, 20, "spring forward"},
        // Fall back (25 October 2026, 03:00 -> 02:00): the wall clock reads earlier, time went on.
        {{2026, 10, 25, 2, 59, 50}, {2026, 10, 25, 2, 0, 10}, 20, "fall back"},
        {{2026, 10, 25, 1, 59, 50}, {2026, 10, 25, 3, 0, 10}, 2 * 3600 + 20, "across the repeated hour"},
        {{2026, 5, 1, 8, 0, 0}, {2026, 5, 1, 7, 0, 0}, -3600, "clock set back"},
    };
    for (const Case& c : cases) EXPECT_EQ(CooldownDialog::ElapsedSeconds(c.from, c.to), c.seconds) << c.what;
}

// A fixture with two separate times: engine time, moved by Seconds, runs the scheduled updates,
// while the fake device's clock, set by Clock, decides how long the player has waited. Tests have
// to move both to see a dialog progress.
struct CooldownScene : ::testing::Test {
    zv::Engine engine;
    zv::FakeDevice device;
    zv::GameObject* box = nullptr;
    zv::GameObject* counter = nullptr;
    zv::GameObject* progress = nullptr;
    zv::GameObject* title = nullptr;
    zv::GameObject* info = nullptr;
    zv::GameObject* status = nullptr;

    void SetUp() override {
        Modules = {};
        Modules.engine = &engine;
        Modules.device = &device;
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        box = engine.CreateObject("MessageBox");
        box->AddComponent<zv::Animator>();
        counter = Text("Number");
        progress = engine.CreateObject("RunProgress");
        progress->AddComponent<zv::Image>()->SetFillAmount(0.0f);
        title = Text("Title");
        info = Text("Info");
        status = Text("Status");
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    zv::GameObject* Text(const char* name) {
        zv::GameObject* o = engine.CreateObject(name);
        o->AddComponent<zv::Label>();
        return o;
    }
    // Makes a dialog of the wanted type and connects it to the fixture's objects. Dialogs made in
    // the same test share them, so a trigger or text left by one is still there for the next.
    template <class T>
    T* Dialog() {
        T* d = engine.CreateObject("Cooldown")->AddComponent<T>();
        d->messageBox = box;
        d->textNumMenu = counter;
        d->runProgress = progress;
        d->textTitle = title;
        d->textInfo = info;
        d->textStatus = status;
        return d;
    }
    std::string TextOf(zv::GameObject* o) const { return o->GetComponent<zv::Label>()->text; }
    float Fill() const { return progress->GetComponent<zv::Image>()->fillAmount; }
    // Reads the animator's close trigger, which shows that closing was asked for, not that the box
    // has vanished.
    bool Closed() const { return box->GetComponent<zv::Animator>()->GetTrigger("TriClose"); }
    // Ten frames of 0.1 s per second, so that an update repeated each second gets its turn. The
    // device clock does not move with them.
    void Seconds(int n) {
        for (int i = 0; i < n * 10; ++i) engine.Step(0.1f);
    }
    void Clock(int hour, int minute, int second) { device.now = {2026, 3, 7, hour, minute, second}; }
};

TEST_F(CooldownScene, FiveSecondsIntoFifteenShowsAThirdAndPleaseWait) {
    // SaveNewDateTime stamps the device's current time, so the clock has to be set before the
    // call.
    Clock(12, 0, 0);
    Modules.SaveNewDateTime("GetSkis");
    Clock(12, 0, 5);
    auto* dialog = Dialog<CooldownSkis>();
    dialog->ShowMessageBox();
    // 5 s of the 15 s wait have passed, and the first showing fills the bar without waiting for an
    // update.
    EXPECT_NEAR(Fill(), 1.0f / 3.0f, 1e-6f);
    EXPECT_FALSE(dialog->allowClick);
    EXPECT_EQ(TextOf(status), AllLanguages::menuPleaseWait[0]);
    EXPECT_EQ(TextOf(title), AllLanguages::menuGetHoverboard[0]);
    EXPECT_EQ(TextOf(info), AllLanguages::menuNoteHoverboard[0]);
    EXPECT_EQ(title->GetComponent<zv::Label>()->fontId, AllLanguages::listFontLangA[0]);
    EXPECT_EQ(info->GetComponent<zv::Label>()->fontId, AllLanguages::listFontLangB[0]);

    // The progress follows the clock every second and becomes ready at the full wait.
    Clock(12, 0, 15);
    // One second of engine time lets the repeating update run; the dialog is not shown again or
    // refreshed by hand.
    Seconds(1);
    EXPECT_TRUE(dialog->allowClick);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_EQ(TextOf(status), AllLanguages::menuClickView[0]);
}

TEST_F(CooldownScene, WatchButtonRenewsOnlyWhenReady) {
    Clock(12, 0, 0);
    Modules.SaveNewDateTime("GetKey");
    // A value from another bonus is put in first, so a refused press can be told from one that
    // wrote something.
    Modules.itemBonusViewAds = "DoubleCoins";
    Clock(12, 0, 10);
    auto* dialog = Dialog<CooldownKey>();
    dialog->ShowMessageBox();
    EXPECT_EQ(TextOf(title), AllLanguages::menuGetKeys[0]);
    // Only 10 s have passed and the wait is not over, so the press must change neither the bonus
    // nor the stamp.
    dialog->ButtonViewAdsClick();
    EXPECT_EQ(Modules.itemBonusViewAds, "DoubleCoins");
    EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), (zv::LocalDateTime{2026, 3, 7, 12, 0, 0}));

    Clock(12, 0, 20);
    // The engine is not stepped in this test, so the update is called by hand to make the dialog
    // see the new time.
    dialog->UpdateTime();
    dialog->ButtonViewAdsClick();
    EXPECT_EQ(Modules.itemBonusViewAds, "Key");
    EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), device.now);
    dialog->UpdateTime();
    EXPECT_FALSE(dialog->allowClick) << "a renewed stamp starts a new wait";
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(CooldownScene, AClockSetBackRenewsTheStampAndKeepsTheStock) {
    struct Case {
        bool skis;
        const char* prefix;
    };
    for (const Case c : {Case{true, "GetSkis"}, Case{false, "GetKey"}}) {
        Modules.totalSkis = 4;
        Modules.totalKey = 9;
        // Both rounds use the same box, so the trigger is cleared first; otherwise the close from
        // the first round would satisfy the check in the second.
        box->GetComponent<zv::Animator>()->ResetTrigger("TriClose");
        Clock(12, 0, 0);
        Modules.SaveNewDateTime(c.prefix);
        // One hour before the stamp, which gives an elapsed time of -3600 s.
        Clock(11, 0, 0);
        CooldownDialog* dialog = c.skis ? static_cast<CooldownDialog*>(Dialog<CooldownSkis>())
                                        : static_cast<CooldownDialog*>(Dialog<CooldownKey>());
        dialog->ShowMessageBox();
        EXPECT_EQ(Modules.totalSkis, 4) << c.prefix;
        EXPECT_EQ(Modules.totalKey, 9) << c.prefix;
        EXPECT_EQ(TextOf(counter), c.skis ? "4" : "9");
        // Without a new stamp at 11:00 the dialog would see a negative time again at each opening
        // until the clock passed 12:00.
        EXPECT_EQ(Modules.LoadOldDateTime(c.prefix), device.now) << "stamp renewed";
        EXPECT_TRUE(Closed());
        // The dialog closes itself here, so no repeating update may be left running behind it.
        EXPECT_FALSE(dialog->IsInvoking("UpdateTime"));
        EXPECT_FALSE(dialog->allowClick);
    }
}

TEST_F(CooldownScene, ClosingStopsTheUpdates) {
    Clock(12, 0, 0);
    Modules.SaveNewDateTime("GetSkis");
    auto* dialog = Dialog<CooldownSkis>();
    dialog->ShowMessageBox();
    EXPECT_TRUE(dialog->IsInvoking("UpdateTime"));
    dialog->ButtonCloseClick();
    EXPECT_TRUE(Closed());
    // A minute is well past the wait. An update that was still running would have filled the bar
    // and allowed the click within the two seconds that follow.
    Clock(12, 1, 0);
    Seconds(2);
    EXPECT_FALSE(dialog->allowClick);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(CooldownScene, RewardGoesThroughTheVideoReward) {
    int granted = 0;
    // The callback belongs to the class, not to one dialog, and it captures a local by reference.
    // It has to be cleared before the test returns, or it would refer to a variable that is gone.
    CooldownDialog::grantReward = [&] { ++granted; };
    auto* dialog = Dialog<CooldownSkis>();
    // The argument says whether the reward was earned; false must not reach the callback.
    dialog->CallReward(false);
    EXPECT_EQ(granted, 0);
    dialog->CallReward(true);
    EXPECT_EQ(granted, 1);
    CooldownDialog::grantReward = nullptr;
    dialog->CallReward(true);  // nothing connected: logged, nothing granted
    EXPECT_EQ(granted, 1);
}

}  // namespace
