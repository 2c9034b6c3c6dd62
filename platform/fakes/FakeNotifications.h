#pragma once
// Notifications for tests: every scheduled and cancelled reminder is recorded. Main thread only.
#include <vector>

#include "notifications.h"

namespace zv {

/// Records reminders instead of scheduling them.
class FakeNotifications : public Notifications {
  public:
    std::vector<Reminder> scheduled;  ///< every Schedule call, in order
    std::vector<int> cancelled;       ///< every Cancel call, in order
    void Schedule(const Reminder& reminder) override { scheduled.push_back(reminder); }
    void Cancel(int id) override { cancelled.push_back(id); }
};

}  // namespace zv
