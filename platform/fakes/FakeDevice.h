#pragma once
// A device for tests: every answer is a public field the test sets. Main thread only.
#include <string>
#include <vector>

#include "device.h"

namespace zv {

/// Device whose identifier, language, clock and location are set by the test.
class FakeDevice : public Device {
  public:
    std::string uniqueId = "a1b2c3d4e5";        ///< returned by UniqueId
    std::string systemLanguage = "English";     ///< returned by SystemLanguage
    LocalDateTime now{2026, 3, 7, 12, 30, 15};  ///< returned by Now
    bool locationEnabled = false;               ///< returned by LocationEnabledByUser
    /// Number of LocationState calls that answer "initializing" after StartLocation.
    int initializingPolls = 0;
    bool locationFails = false;       ///< StartLocation ends in failure
    double latitude = 50.0755;        ///< last known position (degrees)
    double longitude = 14.4378;       ///< last known position (degrees)
    std::vector<std::string> opened;  ///< addresses passed to OpenAddress
    int startCount = 0;               ///< StartLocation calls
    int stopCount = 0;                ///< StopLocation calls
    bool quit = false;                ///< Quit was called

    std::string UniqueId() const override { return uniqueId; }
    std::string SystemLanguage() const override { return systemLanguage; }
    LocalDateTime Now() const override { return now; }
    bool LocationEnabledByUser() const override { return locationEnabled; }
    void StartLocation() override;
    LocationStatus LocationState() const override;
    bool LastLocation(double& lat, double& lon) const override;
    void StopLocation() override;
    bool OpenAddress(const std::string& address) override;
    void Quit() override { quit = true; }
    bool QuitRequested() const override { return quit; }

  private:
    LocationStatus state_ = LocationStatus::stopped;
    mutable int pollsLeft_ = 0;
};

}  // namespace zv
