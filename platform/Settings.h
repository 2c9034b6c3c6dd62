#pragma once
// Settings of outside services (addresses, identifiers, overrides) from a zorvane.toml file and the
// environment. A key "section.name" is read from the file's [section] table, and the environment
// variable ZORVANE_SECTION_NAME (upper case, dots become underscores) overrides it. Main thread only.
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace zv {

/// Read-only settings of the outside services.
class Settings {
  public:
    /// Empty settings (only the environment is consulted).
    Settings() = default;
    /// Settings read from a TOML text; a broken text logs one line and yields empty settings.
    static Settings FromToml(const std::string& text, const std::string& origin = "settings");
    /// Largest settings file read (bytes).
    static constexpr size_t kMaxFileBytes = 256 * 1024;
    /// Settings from the first file found: $ZORVANE_CONFIG, ./zorvane.toml,
    /// $XDG_CONFIG_HOME/zorvane/zorvane.toml. Only a regular file up to kMaxFileBytes is read; anything
    /// else (a FIFO, a device, a folder, a huge file) is refused with a warning and the next one tried.
    static Settings Load();

    /// The value of key, or nullopt when neither the environment nor the file has it.
    std::optional<std::string> Find(const std::string& key) const;
    /// Text value or fallback.
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    /// Number value or fallback (a value that is not a finite number logs and gives fallback).
    double GetDouble(const std::string& key, double fallback) const;
    /// Sets a value in memory (tests, command-line flags); wins over file and environment.
    void Set(const std::string& key, const std::string& value) { overrides_[key] = value; }
    /// Turns environment lookups off (tests).
    void IgnoreEnvironment(bool ignore) { ignoreEnv_ = ignore; }

  private:
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> overrides_;
    bool ignoreEnv_ = false;
};

}  // namespace zv
