/*
 * Replaces the pending reminder with a newly timed one. Start takes the local time and hands it to
 * Reschedule, which turns the date into a weekday number, lets CountToDate add days to minDate and
 * adds the offset within the day from SecondOnDate. The sum in seconds is the delay and, with
 * looping on, the repeat interval too.
 */
#include "reminders/CallNotifications.h"

#include <algorithm>
#include <cstdio>

#include "core/Modules.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "notifications.h"

std::vector<DayOfWeek> CallNotifications::DefaultWeek() {
    std::vector<DayOfWeek> week;
    for (const char* name : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
        week.push_back({name, true, "19:00"});
    return week;
}

int CallNotifications::Weekday(const zv::LocalDateTime& d) {
    // Days since 1970-01-01 (a Thursday) of the civil date.
    const int y = d.month <= 2 ? d.year - 1 : d.year;
    // Years run from March here, so a leap day ends its year. An era is 400 years or 146097 days;
    // the y - 399 keeps the division rounding down for negative years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (d.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + d.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    // Day 0 gives (0 + 7 + 4) % 7 = 4, Thursday. The added 7 keeps dates before 1970 from giving a
    // negative number.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

int CallNotifications::CountToDate(int m) const {
    // Folds m back into one week: Saturday (6) with minDate 4 gives 10, so 3, Wednesday.
    if (m > 7) m -= 7;
    const int n = static_cast<int>(dayOfWeek.size());
    int r = n;
    for (int j = std::max(m - 1, 0); j < n; ++j)
        if (dayOfWeek[j].alowRemind) {
            r = j - m;
            break;
        }
    if (r != -1) return r + 1;
    if (m - 1 < 1) return 0;
    for (int i = 0; i <= m - 2 && i < n; ++i)
        if (dayOfWeek[i].alowRemind) return i;
    return m - 1;
}

long long CallNotifications::SecondOnDate(int i, const zv::LocalDateTime& now) const {
    int hour = 0, minute = 0, second = 0;
    if (!dayOfWeek.empty()) {
        const int n = static_cast<int>(dayOfWeek.size());
        // The double modulo keeps negative entries in range: with seven entries, -1 reads index 6.
        const std::string& text = dayOfWeek[static_cast<size_t>(((i % n) + n) % n)].time;
        int h = 0, mi = 0, s = 0, used = 0;
        // %n stores how far the scan got and does not count in got. A text with anything left
        // over, such as "19:00x", fails the length test and stays at midnight.
        const int got = std::sscanf(text.c_str(), "%d:%d%n:%d%n", &h, &mi, &used, &s, &used);
        const bool whole = used > 0 && static_cast<size_t>(used) == text.size();
        if (got >= 2 && whole && h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60) {
            hour = h, minute = mi, second = got == 3 ? s : 0;
        }
    }
    // At 20:30:15 an entry of 19:00 gives -3600 - 1800 - 15 = -5415; four days ahead, Reschedule
    // then gets 345600 - 5415 = 340185 seconds.
    return (hour - now.hour) * 3600LL + (minute - now.minute) * 60LL + (second - now.second);
}

void CallNotifications::Reschedule(zv::Notifications& notifications, const zv::LocalDateTime& now) {
    notifications.Cancel(kReminderId);
    const int w = Weekday(now);
    const int days = minDate + CountToDate(minDate + w);
    timeDelay = days * 86400LL + SecondOnDate(days - 1, now);
    ZV_LOG("CallNotifications", "=====\nRimind after: %d days count down: %lld secs\n======", days,
           timeDelay);
    zv::Reminder r;
    r.id = kReminderId;
    r.delay = timeDelay;
    r.repeat = loopRemind ? timeDelay : 0;
    r.title = AllLanguages::notifiTitle[Modules.indexLanguage];
    r.message = AllLanguages::notifiContent[Modules.indexLanguage];
    r.color = 255u * 65536u + 68u * 256u + 68u;
    r.bigIcon = "zorvane";
    r.mode = zv::NotifyMode::inexact;
    notifications.Schedule(r);
}

void CallNotifications::Start() {
    if (!Modules.notifications) return;
    Reschedule(*Modules.notifications, Modules.device ? Modules.device->Now() : zv::LocalNow());
}
