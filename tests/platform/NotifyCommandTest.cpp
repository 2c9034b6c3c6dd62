#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "notifications.h"

// The command an autostart entry runs at every login: it shows the reminder only once it is due, and a
// reminder that could not be shown stays due for the next login.
TEST(NotifyCommand, ShowsOnlyWhenDueAndKeepsAnUnshownReminderDue) {
    const auto dir = std::filesystem::temp_directory_path() / ("zv-notify-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-bus", 1);
    const std::string state = (dir / "zorvane").string();
    EXPECT_EQ(zv::RunNotifyCommand(1, 1000), 1);  // nothing scheduled

    zv::ReminderState s;
    s.title = "Zorvane";
    s.message = "Come back";
    s.due = 5000;
    s.repeat = 1000;
    ASSERT_TRUE(zv::WriteReminderState(state, 1, s));
    EXPECT_EQ(zv::RunNotifyCommand(1, 1000), 0);  // a login before it is due: nothing shown
    zv::ReminderState after;
    ASSERT_TRUE(zv::ReadReminderState(state, 1, after));
    EXPECT_EQ(after.due, 5000);

    EXPECT_EQ(zv::RunNotifyCommand(1, 7500), 1);  // due, but no notification service here
    ASSERT_TRUE(zv::ReadReminderState(state, 1, after));
    EXPECT_EQ(after.due, 5000);
    std::filesystem::remove_all(dir);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
