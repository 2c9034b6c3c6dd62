// The settings file is read only when it is a regular file of sensible size: a FIFO, a device, a folder
// or a huge file is refused at once (never waited on or read forever), and the game goes on with
// defaults. A position off the globe gives no location.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Settings.h"
#include "device.h"

namespace fs = std::filesystem;

namespace {

// Points every place the settings are looked for into an empty temporary folder, and back afterwards.
struct SettingsFile : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zv_settings_" + std::to_string(::getpid()));
    fs::path oldCwd = fs::current_path();

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        fs::current_path(dir);  // no ./zorvane.toml here
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ZORVANE_CONFIG");
        fs::current_path(oldCwd);
        fs::remove_all(dir);
    }
    // The settings Load finds with ZORVANE_CONFIG naming path.
    static zv::Settings LoadFrom(const std::string& path) {
        setenv("ZORVANE_CONFIG", path.c_str(), 1);
        zv::Settings s = zv::Settings::Load();
        s.IgnoreEnvironment(true);
        return s;
    }
};

TEST_F(SettingsFile, OnlyARegularFileOfSensibleSizeIsRead) {
    const std::string line = "[scores]\naddress = \"http://127.0.0.1:8080/\"\n";
    std::ofstream(dir / "good.toml") << line;
    {
        std::ofstream big(dir / "big.toml");
        big << line << "# " << std::string(zv::Settings::kMaxFileBytes, 'x') << "\n";
    }
    ASSERT_EQ(::mkfifo((dir / "fifo.toml").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.toml");

    EXPECT_EQ(LoadFrom((dir / "good.toml").string()).GetString("scores.address"), "http://127.0.0.1:8080/");
    for (const std::string& refused :
         {(dir / "big.toml").string(), (dir / "fifo.toml").string(), std::string("/dev/zero"),
          (dir / "folder.toml").string(), (dir / "missing.toml").string()})
        EXPECT_FALSE(LoadFrom(refused).Find("scores.address")) << refused;

    // A refused file does not hide the next place: the user's config folder.
    fs::create_directories(dir / "config" / "zorvane");
    std::ofstream(dir / "config" / "zorvane" / "zorvane.toml") << line;
    EXPECT_TRUE(LoadFrom("/dev/zero").Find("scores.address"));
}

TEST(DeviceLocation, OnlyDegreesOnTheGlobeGiveALocation) {
    struct Case {
        const char* latitude;
        const char* longitude;
        bool located;
    };
    const Case cases[] = {
        {"48.8566", "2.3522", true}, {"-90", "180", true},   {"90", "-180", true},   {"nan", "2", false},
        {"2", "nan", false},         {"inf", "2", false},    {"-inf", "2", false},   {"1e308", "2", false},
        {"1e400", "2", false},       {"90.001", "0", false}, {"0", "-180.5", false}, {"north", "2", false},
    };
    for (const Case& c : cases) {
        zv::Settings s;
        s.IgnoreEnvironment(true);
        s.Set("device.latitude", c.latitude);
        s.Set("device.longitude", c.longitude);
        zv::DesktopDevice d(s);
        EXPECT_EQ(d.LocationEnabledByUser(), c.located) << c.latitude << " " << c.longitude;
        double lat = 0.0, lon = 0.0;
        d.StartLocation();
        EXPECT_EQ(d.LastLocation(lat, lon), c.located) << c.latitude << " " << c.longitude;
        if (c.located) {
            EXPECT_TRUE(std::isfinite(lat) && std::isfinite(lon));
        }
    }
}

}  // namespace
