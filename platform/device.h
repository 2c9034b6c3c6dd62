#pragma once
// The device the game runs on: its identifier, interface language, local clock, location service,
// opening addresses in the browser, quitting, and JPEG pictures. DesktopDevice is the real one on
// Linux; fakes/FakeDevice.h serves tests. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class Settings;

/// A local calendar date and time of day.
struct LocalDateTime {
    int year = 2000;  ///< e.g. 2026
    int month = 1;    ///< 1..12
    int day = 1;      ///< 1..31
    int hour = 0;     ///< 0..23
    int minute = 0;   ///< 0..59
    int second = 0;   ///< 0..59
    /// True when every field is in range and the day exists in that month.
    bool IsValid() const;
    /// Equal date and time.
    bool operator==(const LocalDateTime&) const = default;
};

/// State of the location service.
enum class LocationStatus { stopped, initializing, running, failed };

/// A decoded picture: 8-bit RGBA rows, top row first.
struct Picture {
    int width = 0;              ///< pixels
    int height = 0;             ///< pixels
    std::vector<uint8_t> rgba;  ///< width × height × 4 bytes
};

/// Device services.
class Device {
  public:
    virtual ~Device() = default;
    /// Stable identifier of this device for this game ("" when the device has none).
    virtual std::string UniqueId() const = 0;
    /// The interface language by English name ("Czech", "Simplified Chinese", ...); "" when unknown.
    virtual std::string SystemLanguage() const = 0;
    /// Local date and time now.
    virtual LocalDateTime Now() const = 0;
    /// True when the user allows the location service.
    virtual bool LocationEnabledByUser() const = 0;
    /// Starts the location service.
    virtual void StartLocation() = 0;
    /// Current state of the location service.
    virtual LocationStatus LocationState() const = 0;
    /// Last known position in degrees; false when none.
    virtual bool LastLocation(double& latitude, double& longitude) const = 0;
    /// Stops the location service.
    virtual void StopLocation() = 0;
    /// Opens an http(s) address in the system browser; false when refused or failed.
    virtual bool OpenAddress(const std::string& address) = 0;
    /// Asks the application to quit at the end of the frame.
    virtual void Quit() = 0;
    /// True once Quit was called.
    virtual bool QuitRequested() const = 0;
};

/// The desktop (Linux) device. Identifier: /etc/machine-id hashed with the game's salt; language from
/// the locale environment (or the setting "device.language"); location only when the settings
/// "device.latitude" and "device.longitude" are given as degrees on the globe (else a warning, no location).
class DesktopDevice : public Device {
  public:
    /// A device configured from settings.
    explicit DesktopDevice(const Settings& settings);
    std::string UniqueId() const override { return id_; }
    std::string SystemLanguage() const override { return language_; }
    LocalDateTime Now() const override;
    bool LocationEnabledByUser() const override { return hasLocation_; }
    void StartLocation() override;
    LocationStatus LocationState() const override { return locationState_; }
    bool LastLocation(double& latitude, double& longitude) const override;
    void StopLocation() override { locationState_ = LocationStatus::stopped; }
    bool OpenAddress(const std::string& address) override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }

    /// The identifier derived from a machine id text (hex of a salted HMAC-SHA-256); "" for an empty id.
    static std::string IdFromMachineId(const std::string& machineId);
    /// English language name of a POSIX locale ("cs_CZ.UTF-8" -> "Czech"); "" when unknown.
    static std::string LanguageFromLocale(const std::string& locale);

  private:
    std::string id_;
    std::string language_;
    bool hasLocation_ = false;
    double latitude_ = 0.0;
    double longitude_ = 0.0;
    LocationStatus locationState_ = LocationStatus::stopped;
    bool quit_ = false;
};

/// The local date and time of the system clock.
LocalDateTime LocalNow();
/// A JPEG of a picture at quality 1..100; empty on failure.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality);
/// Decodes JPEG bytes; false (and an empty picture) on failure.
bool DecodeJpeg(const std::vector<uint8_t>& bytes, Picture& out);

}  // namespace zv
