#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "notifications.h"

namespace {

// A private session bus (dbus-daemon) for the test; empty address when none can be started.
struct PrivateBus {
    std::string address;
    pid_t pid = 0;
    PrivateBus() {
        // With --fork the command returns once the daemon is running, having printed the address
        // first and the process id second, which is the order the two reads rely on.
        FILE* p = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!p) return;
        char line[512];
        if (std::fgets(line, sizeof line, p)) address = line;
        if (std::fgets(line, sizeof line, p)) pid = static_cast<pid_t>(std::atoi(line));
        pclose(p);
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    }
    // The daemon has detached itself and outlives pclose, so it has to be ended by its id.
    ~PrivateBus() {
        if (pid > 0) kill(pid, SIGTERM);
    }
};

}  // namespace

// The notification goes out as the desktop's Notify call, with the texts as they are (no quoting of any
// kind reaches them), the icon, a "default" action, and a click answered through ActionInvoked.
TEST(PostNotification, SendsNotifyAndAnswersAClick) {
    PrivateBus bus;
    if (bus.address.empty()) GTEST_SKIP() << "no dbus-daemon";
    // Set before the notification is posted, so that the call reaches this bus and not the session
    // of whoever runs the tests.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    std::atomic<bool> ready{false};
    std::string gotTitle, gotBody, gotIcon, gotAction;
    std::thread service([&] {
        // A private connection belongs to this thread alone, which is why it may be closed at the
        // end.
        DBusConnection* c = dbus_connection_open_private(bus.address.c_str(), nullptr);
        if (!c) return;
        dbus_bus_register(c, nullptr);
        dbus_bus_request_name(c, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr);
        ready = true;
        // Waits at most about 100 times 100 ms and stops once a title has arrived, so a call that
        // never comes cannot hang the join.
        for (int i = 0; i < 100 && gotTitle.empty(); ++i) {
            dbus_connection_read_write(c, 100);
            while (DBusMessage* m = dbus_connection_pop_message(c)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
                    DBusMessageIter it;
                    dbus_message_iter_init(m, &it);
                    const char* s = nullptr;
                    dbus_message_iter_next(&it);  // app name
                    dbus_message_iter_next(&it);  // replaces id
                    // The string belongs to the message, so it is copied into a std::string before
                    // the message is released.
                    dbus_message_iter_get_basic(&it, &s), gotIcon = s, dbus_message_iter_next(&it);
                    dbus_message_iter_get_basic(&it, &s), gotTitle = s, dbus_message_iter_next(&it);
                    dbus_message_iter_get_basic(&it, &s), gotBody = s, dbus_message_iter_next(&it);
                    DBusMessageIter actions;
                    dbus_message_iter_recurse(&it, &actions);
                    if (dbus_message_iter_get_arg_type(&actions) == DBUS_TYPE_STRING)
                        dbus_message_iter_get_basic(&actions, &s), gotAction = s;
                    DBusMessage* reply = dbus_message_new_method_return(m);
                    // The reply and the click carry the same id, which ties the click to this
                    // notification.
                    dbus_uint32_t id = 7;
                    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                    dbus_connection_send(c, reply, nullptr);
                    dbus_message_unref(reply);
                    DBusMessage* click = dbus_message_new_signal(
                        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
                    const char* key = "default";
                    dbus_message_append_args(click, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &key,
                                             DBUS_TYPE_INVALID);
                    dbus_connection_send(c, click, nullptr);
                    dbus_message_unref(click);
                    // Sending only queues the messages; the flush writes them out before the loop
                    // ends and the connection closes.
                    dbus_connection_flush(c);
                }
                dbus_message_unref(m);
            }
        }
        dbus_connection_close(c);
        dbus_connection_unref(c);
    });
    while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int clicks = 0, shown = 0;
    // Quotes, a command substitution and a semicolon would come out changed if a shell or markup
    // step handled the title.
    const std::string title = "Zorvane \"$(rm -rf ~)\" ';";
    EXPECT_TRUE(zv::PostNotification(
        title, "Come back", "zorvane", true, [&] { ++clicks; }, 5, [&] { ++shown; }));
    // The join makes the strings written by the service thread complete and visible here.
    service.join();
    EXPECT_EQ(gotTitle, title);
    EXPECT_EQ(gotBody, "Come back");
    EXPECT_EQ(gotIcon, "zorvane");
    EXPECT_EQ(gotAction, "default");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(clicks, 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
