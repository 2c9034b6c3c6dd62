#pragma once
// The come-back reminder: a local notification scheduled some seconds ahead, once or repeating, that
// reaches the player while the game is not running. DesktopNotifications writes a systemd user timer
// and service (or, without a user systemd, an autostart entry) whose command is `zorvane --notify ID`;
// that command posts the notification over the desktop's notification D-Bus service
// (PostNotification). fakes/FakeNotifications.h records the calls for tests. Main thread only.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace zv {

/// How closely a reminder keeps its time.
enum class NotifyMode { inexact = 0, exact = 1, exactAndAllowWhileIdle = 2 };

/// One reminder to schedule.
struct Reminder {
    int id = 1;                             ///< reminder id; scheduling the same id again replaces it
    long long delay = 0;                    ///< seconds from now to the first showing
    long long repeat = 0;                   ///< seconds between showings after the first, 0 = show once
    std::string title;                      ///< notification title
    std::string message;                    ///< notification text
    uint32_t color = 0xff4444;              ///< accent colour as red × 65536 + green × 256 + blue
    bool sound = true;                      ///< play the desktop's message sound
    bool vibrate = true;                    ///< kept for devices that vibrate
    bool lights = true;                     ///< kept for devices with a light
    std::string bigIcon;                    ///< icon name or file shown with the text
    NotifyMode mode = NotifyMode::inexact;  ///< timing accuracy
};

/// The local-notification facility.
class Notifications {
  public:
    virtual ~Notifications() = default;
    /// Schedules a reminder (replacing one of the same id).
    virtual void Schedule(const Reminder& reminder) = 0;
    /// Removes the reminder of that id; nothing when there is none.
    virtual void Cancel(int id) = 0;
};

/// Where the desktop reminders live and how they are activated.
struct ReminderPaths {
    std::string unitDir;       ///< systemd user units ($XDG_CONFIG_HOME/systemd/user)
    std::string autostartDir;  ///< autostart entries ($XDG_CONFIG_HOME/autostart)
    std::string stateDir;      ///< reminder texts and due times ($XDG_CONFIG_HOME/zorvane)
    std::string program;       ///< the game's executable, run as `program --notify ID`
    bool userSystemd = false;  ///< a systemd user manager is running
    /// The paths of this user's session.
    static ReminderPaths ForUser();
};

/// The desktop reminder: systemd user timer + service, or an autostart entry.
class DesktopNotifications : public Notifications {
  public:
    /// Runs a command by argument vector and answers its exit status.
    using Runner = std::function<int(const std::vector<std::string>&)>;
    /// Reminders under paths; commands (systemctl) go through run (default: RunAndWait).
    explicit DesktopNotifications(ReminderPaths paths, Runner run = {});
    void Schedule(const Reminder& reminder) override;
    void Cancel(int id) override;

    /// File names of reminder id's timer, service and autostart entry.
    static std::string TimerName(int id);
    static std::string ServiceName(int id);    ///< "zorvane-reminder-ID.service"
    static std::string AutostartName(int id);  ///< "zorvane-reminder-ID.desktop"
    /// systemd's AccuracySec for a mode.
    static std::string AccuracyFor(NotifyMode mode);

  private:
    ReminderPaths paths_;
    Runner run_;
};

/// What `zorvane --notify ID` shows, read back from the reminder's state file.
struct ReminderState {
    std::string title, message, icon;  ///< texts and icon
    bool sound = true;                 ///< play the message sound
    long long due = 0;                 ///< epoch seconds of the next showing
    long long repeat = 0;              ///< seconds between showings, 0 = once
};

/// Reads reminder id's state from stateDir; false when missing or broken (logged).
bool ReadReminderState(const std::string& stateDir, int id, ReminderState& out);
/// Writes it (user-only file); false on failure (logged).
bool WriteReminderState(const std::string& stateDir, int id, const ReminderState& state);

/// Posts a notification now over org.freedesktop.Notifications; onShown runs once the service took it;
/// when onClick is set, then waits up to waitSeconds for the player to click it and calls onClick then.
/// False when no service answered.
bool PostNotification(const std::string& title, const std::string& message, const std::string& icon,
                      bool sound, const std::function<void()>& onClick, int waitSeconds,
                      const std::function<void()>& onShown = {});

/// The `--notify ID` command: posts reminder id when it is due (an autostart entry runs it at every
/// login), moves a repeating reminder's due time on, and starts the game when the player clicks it.
/// Answers the process exit status.
int RunNotifyCommand(int id, std::time_t now);

}  // namespace zv
