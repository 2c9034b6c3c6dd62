// The desktop device: identifier, language names, dates, addresses and JPEG pictures.
#include <gtest/gtest.h>

#include "Settings.h"
#include "device.h"

namespace {

// The machine id is 32 hex digits and the result 64, so the id is not a reshaped copy of the
// input. The stored value is pinned literally, because comparing two calls alone would not notice
// a changed hash or salt.
TEST(DesktopDeviceId, IsASaltedHashStableAndNeverTheRawId) {
    const std::string raw = "4c4c4544004d3510804bb4c04f4e3732";
    const std::string id = zv::DesktopDevice::IdFromMachineId(raw);
    // The identifier stored by earlier versions for this machine id: it must never change.
    EXPECT_EQ(id, "502ba7b81b4e6a7f77a081f74790b64c5e8d391cbd12364f99b4abeff3ce3eec");
    EXPECT_EQ(id.size(), 64u);
    // npos means that no character falls outside lowercase hex.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, zv::DesktopDevice::IdFromMachineId(raw));
    EXPECT_EQ(id.find(raw.substr(0, 8)), std::string::npos);
    // Only the last digit differs from raw, and that must be enough to give another identifier.
    EXPECT_NE(id, zv::DesktopDevice::IdFromMachineId("4c4c4544004d3510804bb4c04f4e3733"));
    // A missing machine id stays empty instead of becoming the hash of nothing, which every such
    // machine would share.
    EXPECT_EQ(zv::DesktopDevice::IdFromMachineId(""), "");
    // Two devices made on this machine agree.
    zv::Settings s;
    EXPECT_EQ(zv::DesktopDevice(s).UniqueId(), zv::DesktopDevice(s).UniqueId());
}

TEST(DesktopDeviceLanguage, LocaleNamesMapToEnglishLanguageNames) {
    // Chinese is the one language here whose region matters: zh_CN and zh_TW get different names,
    // and a bare zh gets a third. Elsewhere the encoding suffix and region drop out, and a hyphen
    // separates as well as an underscore. Names without a known language give an empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cs_CZ.UTF-8", "Czech"},
        {"en_US.UTF-8", "English"},
        {"de_AT", "German"},
        {"pt_BR.utf8", "Portuguese"},
        {"zh_CN.UTF-8", "Simplified Chinese"},
        {"zh_TW", "Traditional Chinese"},
        {"zh", "Chinese"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"hr_HR", "Serbo-Croatian"},
        {"C", ""},
        {"POSIX", ""},
        {"", ""},
        {"xx_YY", ""},
        {"fr-CA", "French"},
    };
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(zv::DesktopDevice::LanguageFromLocale(locale), name) << locale;
}

TEST(DesktopDeviceSettings, LanguageAndLocationComeFromSettings) {
    zv::Settings s;
    s.IgnoreEnvironment(true);
    s.Set("device.language", "Japanese");
    zv::DesktopDevice noLocation(s);
    EXPECT_EQ(noLocation.SystemLanguage(), "Japanese");
    EXPECT_FALSE(noLocation.LocationEnabledByUser());
    // Starting without a position must end in failed, not stay in running.
    noLocation.StartLocation();
    EXPECT_EQ(noLocation.LocationState(), zv::LocationStatus::failed);

    s.Set("device.latitude", "48.8566");
    s.Set("device.longitude", "2.3522");
    // A second device is made once both coordinates are set, so the test does not depend on
    // whether an existing device notices later changes.
    zv::DesktopDevice located(s);
    ASSERT_TRUE(located.LocationEnabledByUser());
    located.StartLocation();
    EXPECT_EQ(located.LocationState(), zv::LocationStatus::running);
    // Zero differs from both expected values, so a call that returned true without writing them
    // would be caught below.
    double lat = 0, lon = 0;
    ASSERT_TRUE(located.LastLocation(lat, lon));
    EXPECT_DOUBLE_EQ(lat, 48.8566);
    EXPECT_DOUBLE_EQ(lon, 2.3522);
    located.StopLocation();
    EXPECT_EQ(located.LocationState(), zv::LocationStatus::stopped);
}

TEST(DesktopDeviceClock, NowIsAValidLocalDate) {
    EXPECT_TRUE(zv::DesktopDevice(zv::Settings()).Now().IsValid());
}

TEST(LocalDateTime, ValidityChecksEveryField) {
    struct Case {
        zv::LocalDateTime t;
        bool valid;
    };
    // The February rows follow the leap year rule: 2024 divides by 4, 1900 divides by 100 but not
    // by 400, and 2000 divides by 400. The others sit on the edge of a field's range or just past
    // it, such as 23:59:59 against hour 24.
    const std::vector<Case> cases = {
        {{2024, 2, 29, 0, 0, 0}, true},  {{2023, 2, 29, 0, 0, 0}, false}, {{1900, 2, 29, 0, 0, 0}, false},
        {{2000, 2, 29, 0, 0, 0}, true},  {{2026, 4, 31, 0, 0, 0}, false}, {{2026, 12, 31, 23, 59, 59}, true},
        {{2026, 13, 1, 0, 0, 0}, false}, {{2026, 0, 1, 0, 0, 0}, false},  {{2026, 1, 0, 0, 0, 0}, false},
        {{2026, 1, 1, 24, 0, 0}, false}, {{2026, 1, 1, 0, 60, 0}, false}, {{2026, 1, 1, 0, 0, -1}, false},
        {{0, 1, 1, 0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.t.IsValid(), c.valid)
            << c.t.year << "-" << c.t.month << "-" << c.t.day << " " << c.t.hour;
}

TEST(DesktopDeviceAddress, OnlyWebAddressesAreOpened) {
    zv::DesktopDevice d{zv::Settings()};
    // The last address has an accepted scheme but holds a line break, so checking the prefix alone
    // is not enough.
    for (const std::string a : {"file:///etc/passwd", "javascript:alert(1)", "; rm -rf /", "", "ftp://x",
                                "https://ok.example/\nrm"})
        EXPECT_FALSE(d.OpenAddress(a)) << a;
    // Quit records a request and returns; the process goes on, and the flag can be read
    // afterwards.
    d.Quit();
    EXPECT_TRUE(d.QuitRequested());
}

TEST(Jpeg, EncodesAndDecodesAPicture) {
    zv::Picture p;
    p.width = 32, p.height = 16;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // The largest values are 31 * 8 = 248 and 15 * 16 = 240, so neither ramp wraps around
            // in a byte.
            p.rgba.push_back(static_cast<uint8_t>(x * 8));
            p.rgba.push_back(static_cast<uint8_t>(y * 16));
            p.rgba.push_back(128);
            p.rgba.push_back(255);
        }
    const std::vector<uint8_t> jpeg = zv::EncodeJpeg(p, 90);
    ASSERT_GT(jpeg.size(), 2u);
    // FF D8 is the marker that starts every JPEG stream.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    zv::Picture back;
    ASSERT_TRUE(zv::DecodeJpeg(jpeg, back));
    EXPECT_EQ(back.width, 32);
    EXPECT_EQ(back.height, 16);
    ASSERT_EQ(back.rgba.size(), p.rgba.size());
    // JPEG is lossy, so the pictures are compared by their largest difference in any channel,
    // alpha included, and not byte for byte.
    int worst = 0;
    for (size_t i = 0; i < p.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(p.rgba[i]) - int(back.rgba[i])));
    EXPECT_LT(worst, 40);
}

TEST(Jpeg, BadInputGivesNothing) {
    zv::Picture out;
    EXPECT_FALSE(zv::DecodeJpeg({}, out));
    // A correct start marker followed by rubbish must fail too, and leave the picture empty.
    EXPECT_FALSE(zv::DecodeJpeg({0xFF, 0xD8, 0x00, 0x01, 0x02}, out));
    EXPECT_EQ(out.width, 0);
    EXPECT_TRUE(out.rgba.empty());
    zv::Picture wrong;
    // A 4 by 4 picture needs 64 bytes of RGBA, so the encoder has to compare the size with the
    // buffer before reading it.
    wrong.width = 4, wrong.height = 4;  // no pixels
    EXPECT_TRUE(zv::EncodeJpeg(wrong, 80).empty());
}

}  // namespace
