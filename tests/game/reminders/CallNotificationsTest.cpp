/*
 * Checks when the next reminder falls due and how the desktop keeps it. The first tests pass fixed
 * calendar times to CallNotifications and read the delay back from a fake that records what was
 * cancelled and scheduled. The last one lets DesktopNotifications write real files below a
 * temporary directory, while a recording callback stands in for running commands. It takes one
 * reminder through Schedule and Cancel twice, first with a user systemd and then with an autostart
 * entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Modules.h"
#include "fakes/FakeNotifications.h"
#include "notifications.h"
#include "reminders/CallNotifications.h"

namespace {

// A file that cannot be opened reads as an empty string, so a unit that was not written fails the
// find checks below instead of stopping the test.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Days count from Sunday as 0. The last date covers the leap day of a century year, which exists
// because 2000 divides by 400.
TEST(CallNotifications, WeekdayFromTheCalendar) {
    EXPECT_EQ(CallNotifications::Weekday({2026, 12, 25, 0, 0, 0}), 5);  // a Friday
    EXPECT_EQ(CallNotifications::Weekday({2026, 3, 1, 0, 0, 0}), 0);    // a Sunday
    EXPECT_EQ(CallNotifications::Weekday({2000, 2, 29, 0, 0, 0}), 2);   // a Tuesday
}

TEST(CallNotifications, EveryDayAllowedComesMinDateLaterAtEntryThreesTime) {
    Modules = {};
    CallNotifications c;
    c.dayOfWeek[3].time = "20:00";
    zv::FakeNotifications n;
    c.Reschedule(n, {2026, 12, 25, 19, 30, 0});
    ASSERT_EQ(n.cancelled, std::vector<int>{1});
    ASSERT_EQ(n.scheduled.size(), 1u);
    // Four days on at 20:00, seen from 19:30: 345600 + 1800 = 347400 s.
    EXPECT_EQ(c.timeDelay, 4 * 86400 + 1800);
    EXPECT_EQ(n.scheduled[0].delay, 4 * 86400 + 1800);
    EXPECT_EQ(n.scheduled[0].repeat, 4 * 86400 + 1800);  // repeating: the delay is also the period
    EXPECT_EQ(n.scheduled[0].color, 0xff4444u);
    EXPECT_EQ(n.scheduled[0].title, "Zorvane");
    // Earlier in the day than the current time: shorter by the difference, same day.
    c.dayOfWeek[3].time = "18:00:30";
    c.Reschedule(n, {2026, 12, 25, 19, 30, 0});
    // 18:00:30 lies 1 h 29 min 30 s before 19:30, hence 5370 s less than four whole days.
    EXPECT_EQ(c.timeDelay, 4 * 86400 - 5370);
    c.loopRemind = false;
    c.dayOfWeek[3].time = "not a time";  // midnight
    c.Reschedule(n, {2026, 12, 25, 19, 30, 0});
    EXPECT_EQ(c.timeDelay, 4 * 86400 - (19 * 3600 + 1800));
    // The fake keeps adding to its list, so the newest reminder is the last one; with loopRemind
    // off it has no period.
    EXPECT_EQ(n.scheduled.back().repeat, 0);
}

TEST(CallNotifications, FewAllowedDaysNeverReadPastTheWeek) {
    CallNotifications c;
    for (auto& d : c.dayOfWeek) d.alowRemind = false;
    c.dayOfWeek[6].alowRemind = true;
    c.dayOfWeek[6].time = "08:00";
    c.dayOfWeek[3].time = "21:00";
    // Saturday: m = 4 + 6 = 10 -> 3; the first allowed entry from 2 is 6: r = 3, days = 8, entry 7 wraps.
    EXPECT_EQ(c.CountToDate(10), 4);
    zv::FakeNotifications n;
    c.Reschedule(n, {2026, 12, 26, 10, 0, 0});
    EXPECT_EQ(c.timeDelay, 8 * 86400 + (19 - 10) * 3600);  // entry 7 wraps to entry 0 (19:00)
    for (auto& d : c.dayOfWeek) d.alowRemind = false;
    EXPECT_EQ(c.CountToDate(5), 8);  // none allowed: seven entries + 1
    c.dayOfWeek.clear();
    EXPECT_EQ(c.SecondOnDate(3, {2026, 1, 1, 1, 0, 0}), -3600);  // no entries: midnight
}

TEST(DesktopNotifications, WritesTimerAndServiceAndCancelRemovesThem) {
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("zv-remind-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    zv::ReminderPaths paths{(dir / "systemd/user").string(), (dir / "autostart").string(),
                            (dir / "zorvane").string(), "/opt/my games/zorvane", true};
    std::vector<std::vector<std::string>> ran;
    // Records the command line and reports success, so no systemctl is started by the test.
    zv::DesktopNotifications n(paths, [&](const std::vector<std::string>& argv) {
        ran.push_back(argv);
        return 0;
    });
    zv::Reminder r;
    r.delay = 3600;
    r.repeat = 7200;
    r.title = "Zorvane";
    // The line break is there to show that a message cannot spread over two lines of the stored
    // state.
    r.message = "Come\nback";
    n.Schedule(r);
    const std::string timer = ReadAll(dir / "systemd/user/zorvane-reminder-1.timer");
    const std::string service = ReadAll(dir / "systemd/user/zorvane-reminder-1.service");
    EXPECT_NE(timer.find("Persistent=true"), std::string::npos);
    EXPECT_NE(timer.find("AccuracySec=15min"), std::string::npos);
    EXPECT_NE(timer.find("OnUnitActiveSec=7200s"), std::string::npos);
    // Only the first digits of the year are compared, because the full moment depends on the clock
    // when the test runs.
    EXPECT_NE(timer.find("OnCalendar=20"), std::string::npos);
    // The program's path holds a space, so it must stand in quotes or systemd would split it into
    // two words.
    EXPECT_NE(service.find("ExecStart=\"/opt/my games/zorvane\" --notify 1"), std::string::npos);
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.back(), (std::vector<std::string>{"systemctl", "--user", "enable", "--now",
                                                    "zorvane-reminder-1.timer"}));
    zv::ReminderState s;
    ASSERT_TRUE(zv::ReadReminderState(paths.stateDir, 1, s));
    EXPECT_EQ(s.message, "Come back");  // one line: no key can be smuggled in
    EXPECT_EQ(s.repeat, 7200);
    EXPECT_EQ(std::filesystem::status(dir / "zorvane/reminder-1.txt").permissions() &
                  std::filesystem::perms::group_read,
              std::filesystem::perms::none);
    // The reminder was given no id, and the file names above show that it went out as 1, so this
    // is the one to cancel.
    n.Cancel(1);
    EXPECT_FALSE(std::filesystem::exists(dir / "systemd/user/zorvane-reminder-1.timer"));
    EXPECT_FALSE(std::filesystem::exists(dir / "systemd/user/zorvane-reminder-1.service"));
    EXPECT_FALSE(zv::ReadReminderState(paths.stateDir, 1, s));

    // Without a user systemd: an autostart entry, and no systemctl at all.
    paths.userSystemd = false;
    ran.clear();
    zv::DesktopNotifications autostart(paths, [&](const std::vector<std::string>& argv) {
        ran.push_back(argv);
        return 0;
    });
    r.mode = zv::NotifyMode::exact;
    autostart.Schedule(r);
    const std::string entry = ReadAll(dir / "autostart/zorvane-reminder-1.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/my games/zorvane\" --notify 1"), std::string::npos);
    EXPECT_TRUE(ran.empty());
    autostart.Cancel(1);
    EXPECT_FALSE(std::filesystem::exists(dir / "autostart/zorvane-reminder-1.desktop"));
    std::filesystem::remove_all(dir);
}
