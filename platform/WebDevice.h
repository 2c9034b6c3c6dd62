#pragma once
// The browser's device: a random identifier kept in the page's stored profile folder, the language of
// navigator.language, the local clock, addresses opened in a new tab; no location. Only the browser build
// has it. Main thread only.
#include <string>

#include "device.h"

namespace zv {

/// The device of the browser build.
class WebDevice : public Device {
  public:
    /// A device whose identifier lives in dataDir (the stored profile folder).
    WebDevice(const Settings& settings, const std::string& dataDir);
    std::string UniqueId() const override { return id_; }
    std::string SystemLanguage() const override { return language_; }
    LocalDateTime Now() const override { return LocalNow(); }
    bool LocationEnabledByUser() const override { return false; }
    void StartLocation() override { locationState_ = LocationStatus::failed; }
    LocationStatus LocationState() const override { return locationState_; }
    bool LastLocation(double&, double&) const override { return false; }
    void StopLocation() override { locationState_ = LocationStatus::stopped; }
    bool OpenAddress(const std::string& address) override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }

  private:
    std::string id_;
    std::string language_;
    LocationStatus locationState_ = LocationStatus::stopped;
    bool quit_ = false;
};

}  // namespace zv
