// Service settings from TOML and the environment, and the XML reader.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Settings.h"
#include "xml.h"

namespace {

// Feeds literal texts to the settings and XML parsers and checks what lookups give back, including
// for input that must be turned down. Nested tables are reached by dotted keys: address under
// [scores] is scores.address. The environment is consulted at lookup time, so a variable set after
// FromToml still changes the answer.
TEST(Settings, ReadsNestedTablesAndTheEnvironmentOverridesThem) {
    zv::Settings s = zv::Settings::FromToml(R"(
[scores]
address = "http://127.0.0.1:8080/"
[geocode]
address = "https://maps.example"
[device]
latitude = 50.5
port = 7
on = true
)");
    EXPECT_EQ(s.GetString("scores.address"), "http://127.0.0.1:8080/");
    EXPECT_DOUBLE_EQ(s.GetDouble("device.latitude", 0), 50.5);
    EXPECT_EQ(s.GetString("device.port"), "7");
    EXPECT_EQ(s.GetString("device.on"), "true");
    EXPECT_EQ(s.GetString("missing.key", "dflt"), "dflt");
    EXPECT_FALSE(s.Find("geocode.key"));

    // The key geocode.address becomes the prefix ZORVANE_ plus GEOCODE_ADDRESS, with the dot as an
    // underscore. The variable belongs to the whole process, so it is unset below to keep it out
    // of later tests.
    setenv("ZORVANE_GEOCODE_ADDRESS", "https://other.example", 1);
    EXPECT_EQ(s.GetString("geocode.address"), "https://other.example");
    s.IgnoreEnvironment(true);
    EXPECT_EQ(s.GetString("geocode.address"), "https://maps.example");
    unsetenv("ZORVANE_GEOCODE_ADDRESS");

    s.Set("geocode.address", "https://flag.example");
    EXPECT_EQ(s.GetString("geocode.address"), "https://flag.example");
}

TEST(Settings, BrokenFileAndBadNumbersFallBack) {
    zv::Settings s = zv::Settings::FromToml("[scores\naddress = ", "broken.toml");
    EXPECT_FALSE(s.Find("scores.address"));
    s.Set("device.latitude", "north");
    EXPECT_DOUBLE_EQ(s.GetDouble("device.latitude", 1.5), 1.5);
    // A number at the front is not enough: the whole value must parse, or the default 1.5 is
    // returned instead of 12.5.
    s.Set("device.latitude", "12.5x");
    EXPECT_DOUBLE_EQ(s.GetDouble("device.latitude", 1.5), 1.5);
}

TEST(Xml, ReadsElementsTextsAndChildrenInOrder) {
    std::string error;
    auto doc = zv::ParseXml("<a><b>one</b><c><b>two</b><d/></c><b attr='x'>three</b></a>", &error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->name, "a");
    ASSERT_EQ(doc->children.size(), 3u);
    // FindFirst searches below direct children too, as the lookup of d inside c shows.
    EXPECT_EQ(doc->FindFirst("b")->text, "one");
    EXPECT_EQ(doc->FindFirst("d")->text, "");
    EXPECT_EQ(doc->Child("c")->Child("b")->text, "two");
    EXPECT_EQ(doc->children[2].text, "three");
    EXPECT_EQ(doc->FindFirst("zzz"), nullptr);
}

TEST(Xml, MalformedTextsAreRefusedWithAReason) {
    for (const std::string bad : {"", "<a><b></a>", "no xml", "<a></b>"}) {
        std::string error;
        EXPECT_FALSE(zv::ParseXml(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // These 400 nested elements are well formed, so only their depth can get them refused.
    std::string deep;
    for (int i = 0; i < 400; ++i) deep += "<x>";
    for (int i = 0; i < 400; ++i) deep += "</x>";
    EXPECT_FALSE(zv::ParseXml(deep));
}

}  // namespace
