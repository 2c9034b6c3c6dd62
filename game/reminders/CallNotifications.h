#pragma once
// The come-back reminder: at every start the pending reminder is cancelled and a new one scheduled a few
// days ahead, on the first weekday that allows reminders, at that weekday's time of day. Main thread only.
#include <string>
#include <vector>

#include "device.h"
#include "engine/scene/Component.h"

namespace zv {
class Notifications;
}

/// One weekday's reminder rule.
struct DayOfWeek {
    std::string dayName;     ///< label only
    bool alowRemind = true;  ///< a reminder may fall on this weekday
    std::string time;        ///< time of day, "HH:MM" or "HH:MM:SS"; unreadable = midnight
};

/// Schedules reminder 1 when its object starts.
class CallNotifications : public zv::ComponentT<CallNotifications> {
  public:
    /// The reminder's id.
    static constexpr int kReminderId = 1;
    std::vector<DayOfWeek> dayOfWeek = DefaultWeek();  ///< one entry per weekday, seven expected
    int minDate = 4;                                   ///< days at least until the reminder
    long long timeDelay = 10;                          ///< computed delay (s), set at start
    bool loopRemind = true;                            ///< repeat the reminder

    void Start() override;
    /// Cancels the pending reminder and schedules the next one through notifications at local time now.
    void Reschedule(zv::Notifications& notifications, const zv::LocalDateTime& now);
    /// Days to add past minDate for m = minDate + today's weekday number (0 = Sunday).
    int CountToDate(int m) const;
    /// Seconds from the time of day now to entry i's time (negative when earlier); entries past the list
    /// wrap around the week, an empty list counts as midnight.
    long long SecondOnDate(int i, const zv::LocalDateTime& now) const;
    /// Weekday number of a local date (0 = Sunday … 6 = Saturday).
    static int Weekday(const zv::LocalDateTime& date);
    /// Every day allowed at 19:00.
    static std::vector<DayOfWeek> DefaultWeek();
};
