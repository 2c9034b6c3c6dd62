/*
 * Schedules reminders that appear while the game is not running, and shows them on the desktop.
 * Schedule writes a state file with the text and due time, then arranges for the game's program to
 * be run with "--notify" and the id: by a systemd user timer, or by an autostart entry where no
 * user manager runs. That run ends up in RunNotifyCommand, which reads the state file, checks the
 * due time and posts through the session bus. The state file is the link between the two runs, so
 * its names, keys and folder must agree on both sides. Once a reminder is shown, its due time is
 * moved on.
 */
#include "notifications.h"

// The desktop reminders need a systemd user manager or an autostart folder and the session bus: not
// in a browser, whose build has none of these.
#ifndef __EMSCRIPTEN__

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/util/Log.h"
#include "process.h"

namespace fs = std::filesystem;

namespace zv {

namespace {

// A relative XDG_CONFIG_HOME is ignored, as the base directory rules ask. With no HOME either, the
// result is "./.config" under the current folder.
std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config";
}

// A value kept on one line of a unit file, state file or desktop entry.
std::string OneLine(std::string s) {
    // A line break inside a value would start a new key: the title "Hi", a line feed and "due=0"
    // would be read back as a due time. Here it becomes "Hi due=0" on one line.
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// One argument of a systemd command line: quoted, with backslashes, quotes and specifiers escaped.
std::string SystemdArg(const std::string& s) {
    // systemd expands % in unit files, so it is doubled: the path /opt/50% becomes "/opt/50%%"
    // within the quotes.
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// One argument of a desktop entry's Exec line, quoted the way the desktop entry rules ask.
std::string DesktopArg(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // An entry file is unescaped twice, first as a string value and then as a quoted argument.
        // The two backslashes put before a dollar sign become one in the first step, and that one
        // keeps the sign literal in the second.
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// Writes a temporary file beside the target and renames it over it, so a reader finds the old text
// or the new one, never half of it. False means the target was not replaced; the reason is logged.
bool WriteFile(const fs::path& path, const std::string& text, fs::perms perms) {
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, opening the file below fails and
    // is reported.
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            ZV_WARN("Notifications", "could not write %s", path.c_str());
            return false;
        }
        // The block closes the stream before the rename, and the flush brings a write error such
        // as a full disk to light while the old file is still in place.
        out << text;
        if (!out.flush()) {
            ZV_WARN("Notifications", "could not write %s", path.c_str());
            return false;
        }
    }
    fs::permissions(tmp, perms, ec);
    fs::rename(tmp, path, ec);
    if (ec) {
        ZV_WARN("Notifications", "could not write %s", path.c_str());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Gives local time without a zone, which is how systemd reads an OnCalendar value that names none.
// The text has 19 characters, so the buffer has room to spare.
std::string LocalCalendar(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

// Both Schedule and the later --notify run depend on these folders, so the two runs must see the
// same XDG_CONFIG_HOME and HOME to find the same state file.
ReminderPaths ReminderPaths::ForUser() {
    ReminderPaths p;
    const std::string config = ConfigHome();
    p.unitDir = config + "/systemd/user";
    p.autostartDir = config + "/autostart";
    p.stateDir = config + "/zorvane";
    p.program = ExecutablePath();
    // The user manager listens on its private socket in the runtime folder while it runs.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // With XDG_RUNTIME_DIR unset or empty this is false and reminders use the autostart entry. The
    // error code keeps exists from throwing.
    p.userSystemd = runtime && *runtime && fs::exists(fs::path(runtime) / "systemd" / "private", ec);
    return p;
}

// Without a runner, commands go to RunAndWait. Passing one lets the caller take over the systemctl
// calls.
DesktopNotifications::DesktopNotifications(ReminderPaths paths, Runner run)
    : paths_(std::move(paths)), run_(run ? std::move(run) : Runner(RunAndWait)) {}

std::string DesktopNotifications::TimerName(int id) {
    return "zorvane-reminder-" + std::to_string(id) + ".timer";
}
std::string DesktopNotifications::ServiceName(int id) {
    return "zorvane-reminder-" + std::to_string(id) + ".service";
}
std::string DesktopNotifications::AutostartName(int id) {
    return "zorvane-reminder-" + std::to_string(id) + ".desktop";
}

// The value is how late systemd may fire the timer in order to group wake-ups. The final return
// serves inexact and also values outside the enum.
std::string DesktopNotifications::AccuracyFor(NotifyMode mode) {
    switch (mode) {
        case NotifyMode::exact:
            return "1min";
        case NotifyMode::exactAndAllowWhileIdle:
            return "1s";
        case NotifyMode::inexact:
            break;
    }
    return "15min";
}

// Replaces an earlier reminder with the same id. Problems are only logged, as the caller gets no
// result.
void DesktopNotifications::Schedule(const Reminder& r) {
    // A line break in the path would end the ExecStart or Exec line early, and quoting does not
    // help against that.
    if (paths_.program.empty() || paths_.program.find_first_of("\r\n") != std::string::npos) {
        ZV_WARN("Notifications", "no usable path of the game's program; no reminder scheduled");
        return;
    }
    // Clears the old timer, autostart entry and state first, so a reminder that changes from one
    // mechanism to the other does not leave both behind.
    Cancel(r.id);
    // A zero or negative delay becomes one second, so the calendar time written below is not
    // already past when it is worked out.
    const long long delay = r.delay > 0 ? r.delay : 1;
    const std::time_t now = std::time(nullptr);
    ReminderState state;
    state.title = r.title;
    state.message = r.message;
    state.icon = r.bigIcon;
    state.sound = r.sound;
    state.due = static_cast<long long>(now) + delay;
    state.repeat = r.repeat > 0 ? r.repeat : 0;
    // The state goes first: a timer that fires at once must already find it, and without it the
    // command would have nothing to show.
    if (!WriteReminderState(paths_.stateDir, r.id, state)) return;
    const std::string exec = SystemdArg(paths_.program) + " --notify " + std::to_string(r.id);
    if (paths_.userSystemd) {
        std::ostringstream timer;
        // Persistent makes systemd catch up on a calendar time that passed while the user manager
        // was not running.
        timer << "[Unit]\nDescription=Zorvane come-back reminder " << r.id << "\n\n[Timer]\n"
              << "OnCalendar=" << LocalCalendar(static_cast<std::time_t>(state.due)) << "\n"
              << "Persistent=true\n"
              << "AccuracySec=" << AccuracyFor(r.mode) << "\n";
        // Counts from the last activation of the service, so repeats follow the first run at the
        // calendar time.
        if (state.repeat > 0) timer << "OnUnitActiveSec=" << state.repeat << "s\n";
        timer << "Unit=" << ServiceName(r.id) << "\n\n[Install]\nWantedBy=timers.target\n";
        std::ostringstream service;
        service << "[Unit]\nDescription=Zorvane come-back reminder " << r.id << "\n\n[Service]\n"
                << "Type=exec\nExecStart=" << exec << "\n";
        const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write;
        // The service is written before the timer that names it. If either fails, systemctl is not
        // called.
        if (!WriteFile(fs::path(paths_.unitDir) / ServiceName(r.id), service.str(), perms) ||
            !WriteFile(fs::path(paths_.unitDir) / TimerName(r.id), timer.str(), perms))
            return;
        // The manager must reread its unit files before it can enable the new timer. "enable"
        // brings the timer back at later logins, "--now" starts it in this one.
        run_({"systemctl", "--user", "daemon-reload"});
        if (run_({"systemctl", "--user", "enable", "--now", TimerName(r.id)}) != 0)
            ZV_WARN("Notifications", "systemctl could not start the reminder timer");
        return;
    }
    // No user systemd: the entry runs at every login and the command shows the reminder once it is due.
    std::ostringstream entry;
    entry << "[Desktop Entry]\nType=Application\nName=Zorvane reminder\nNoDisplay=true\n"
          << "Exec=" << DesktopArg(paths_.program) << " --notify " << r.id << "\n"
          << "X-GNOME-Autostart-enabled=true\n";
    WriteFile(fs::path(paths_.autostartDir) / AutostartName(r.id), entry.str(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// Removes what Schedule may have made for this id by either mechanism; an id that was never
// scheduled is fine, as removing a missing file is no error here.
void DesktopNotifications::Cancel(int id) {
    std::error_code ec;
    const fs::path timer = fs::path(paths_.unitDir) / TimerName(id);
    if (fs::exists(timer, ec)) {
        // Has to come before the files are removed, since systemctl needs the unit to stop it and
        // to drop its link from timers.target.
        if (paths_.userSystemd) run_({"systemctl", "--user", "disable", "--now", TimerName(id)});
        fs::remove(timer, ec);
        fs::remove(fs::path(paths_.unitDir) / ServiceName(id), ec);
        if (paths_.userSystemd) run_({"systemctl", "--user", "daemon-reload"});
    }
    fs::remove(fs::path(paths_.autostartDir) / AutostartName(id), ec);
    fs::remove(fs::path(paths_.stateDir) / ("reminder-" + std::to_string(id) + ".txt"), ec);
}

// Lines without "=" and unknown keys are skipped. On false, out is left as it was.
bool ReadReminderState(const std::string& stateDir, int id, ReminderState& out) {
    std::ifstream in(fs::path(stateDir) / ("reminder-" + std::to_string(id) + ".txt"));
    if (!in) return false;
    ReminderState s;
    bool hasDue = false;
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first "=", so a title such as "a=b" comes back whole.
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        char* end = nullptr;
        if (key == "title")
            s.title = value;
        else if (key == "message")
            s.message = value;
        else if (key == "icon")
            s.icon = value;
        else if (key == "sound")
            s.sound = value == "1";
        else if (key == "due") {
            s.due = std::strtoll(value.c_str(), &end, 10);
            // Due must be a complete number: "12x" or an empty value makes the whole file count as
            // broken. A bad or negative repeat just means no repeat.
            hasDue = end && *end == '\0' && !value.empty();
        } else if (key == "repeat") {
            s.repeat = std::strtoll(value.c_str(), &end, 10);
            if (!end || *end != '\0' || s.repeat < 0) s.repeat = 0;
        }
    }
    if (!hasDue) {
        ZV_WARN("Notifications", "reminder %d has a broken state file", id);
        return false;
    }
    out = s;
    return true;
}

// Writes the keys that ReadReminderState looks for, one per line. Sound is stored as 1 or 0, and
// the reader takes exactly "1" as true.
bool WriteReminderState(const std::string& stateDir, int id, const ReminderState& s) {
    std::ostringstream text;
    text << "title=" << OneLine(s.title) << "\nmessage=" << OneLine(s.message) << "\nicon=" << OneLine(s.icon)
         << "\nsound=" << (s.sound ? 1 : 0) << "\ndue=" << s.due << "\nrepeat=" << s.repeat << "\n";
    return WriteFile(fs::path(stateDir) / ("reminder-" + std::to_string(id) + ".txt"), text.str(),
                     fs::perms::owner_read | fs::perms::owner_write);
}

// Blocks the caller: up to five seconds for the reply and then, if onClick is given, up to
// waitSeconds for a click. The result tells whether the notification was accepted, not whether it
// was clicked. Both callbacks run on the calling thread.
bool PostNotification(const std::string& title, const std::string& message, const std::string& icon,
                      bool sound, const std::function<void()>& onClick, int waitSeconds,
                      const std::function<void()>& onShown) {
    DBusError err;
    dbus_error_init(&err);
    // A private connection is not shared with other users of libdbus in the process, so closing it
    // at the end disturbs no one else.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!bus) {
        ZV_WARN("Notifications", "no session bus: %s", err.message ? err.message : "");
        dbus_error_free(&err);
        return false;
    }
    // By default libdbus ends the process when a bus connection is lost; here that should only end
    // the wait.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    DBusMessage* call =
        dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify");
    const char* app = "Zorvane";
    // Zero asks for a new notification instead of replacing an earlier one.
    dbus_uint32_t replaces = 0;
    const char* iconText = icon.c_str();
    const char* titleText = title.c_str();
    const char* bodyText = message.c_str();
    // -1 leaves the time on screen to the notification service.
    dbus_int32_t timeout = -1;
    DBusMessageIter args, array, dict, entry, variant;
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &iconText);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &titleText);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText);
    // Actions are a flat list of key and label pairs. The array must be opened and closed even
    // when empty, since Notify expects all its arguments in a fixed order.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &array);
    if (onClick) {
        // "default" is the key the service reports when the notification itself is clicked.
        const char* key = "default";
        const char* label = "Play";
        dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &key);
        dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &label);
    }
    dbus_message_iter_close_container(&args, &array);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    const char* hintKey = "desktop-entry";
    const char* hintValue = "org.zorvane.Zorvane";
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &hintKey);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &hintValue);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
    if (sound) {
        const char* soundKey = "sound-name";
        const char* soundValue = "message-new-instant";
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &soundKey);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &soundValue);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&dict, &entry);
    }
    dbus_message_iter_close_container(&args, &dict);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    // Subscribes before sending, so a click or close right after the notification appears is not
    // missed.
    if (onClick) dbus_bus_add_match(bus, "type='signal',interface='org.freedesktop.Notifications'", nullptr);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 5000, &err);
    dbus_message_unref(call);
    bool ok = false;
    dbus_uint32_t shown = 0;
    if (reply) {
        ok = dbus_message_get_args(reply, &err, DBUS_TYPE_UINT32, &shown, DBUS_TYPE_INVALID);
        dbus_message_unref(reply);
    }
    if (!ok)
        ZV_WARN("Notifications", "the notification service did not answer: %s",
                err.message ? err.message : "");
    dbus_error_free(&err);
    // Runs before the wait, so the caller can save its state at once even if nobody clicks for a
    // long time.
    if (ok && onShown) onShown();
    // Wait for a click (or for the notification to close) on the signals of the notification service.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    bool waiting = ok && onClick;
    // Each read waits at most one second, so the deadline is checked about that often. A lost bus
    // connection also ends the loop.
    while (waiting && std::chrono::steady_clock::now() < end && dbus_connection_read_write(bus, 1000)) {
        while (DBusMessage* m = dbus_connection_pop_message(bus)) {
            dbus_uint32_t which = 0;
            const char* action = "";
            // Signals for other programs' notifications arrive here too, so the id is compared
            // with the one Notify returned.
            if (dbus_message_is_signal(m, "org.freedesktop.Notifications", "ActionInvoked") &&
                dbus_message_get_args(m, nullptr, DBUS_TYPE_UINT32, &which, DBUS_TYPE_STRING, &action,
                                      DBUS_TYPE_INVALID) &&
                which == shown) {
                onClick();
                waiting = false;
            } else if (dbus_message_is_signal(m, "org.freedesktop.Notifications", "NotificationClosed") &&
                       dbus_message_get_args(m, nullptr, DBUS_TYPE_UINT32, &which, DBUS_TYPE_INVALID) &&
                       which == shown) {
                waiting = false;
            }
            dbus_message_unref(m);
        }
    }
    // A private connection must be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return ok;
}

// Returns 0 when the reminder was posted or is not due yet, and 1 when its state cannot be read or
// it could not be posted.
int RunNotifyCommand(int id, std::time_t now) {
    const ReminderPaths paths = ReminderPaths::ForUser();
    ReminderState state;
    if (!ReadReminderState(paths.stateDir, id, state)) {
        ZV_WARN("Notifications", "no reminder %d is scheduled", id);
        return 1;
    }
    // An autostart entry runs at every login: show the reminder only once it is due.
    if (static_cast<long long>(now) + 60 < state.due) return 0;
    // Once shown, a repeating reminder moves on to its next time and a single one is done; one that
    // could not be shown (no desktop session yet) stays due for the next try.
    if (state.repeat > 0)
        state.due += ((static_cast<long long>(now) - state.due) / state.repeat + 1) * state.repeat;
    else
        state.due = static_cast<long long>(now) + 100LL * 365 * 86400;
    const std::string stateDir = paths.stateDir;
    const std::string program = paths.program;
    // The new due time exists only in memory until onShown writes it. The write happens before the
    // half-hour wait for a click, so another run during that wait does not show the reminder
    // again.
    const bool posted = PostNotification(
        state.title, state.message, state.icon, state.sound,
        [program] {
            if (!program.empty()) SpawnDetached({program});
        },
        30 * 60, [&] { WriteReminderState(stateDir, id, state); });
    return posted ? 0 : 1;
}

}  // namespace zv

#endif  // !__EMSCRIPTEN__
