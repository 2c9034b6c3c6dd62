// Numbers, counts and sizes in the track content are bounded: a value outside its range, a list longer
// than its cap, a file above the size cap or a file that is not a regular file is an error naming the
// file and the entry, and the game falls back to the plain track instead of overflowing or running out
// of memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/util/Log.h"
#include "world/TrackContentLoader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A copy of the good fixture in a fresh folder, to be broken one way per case.
struct TrackBounds : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/zv-track-bounds-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Fresh() {
        fs::remove_all(dir);
        fs::copy(fs::path(ZV_TEST_DATA_DIR) / "good", dir);
    }
    json Read(const std::string& file) const { return json::parse(std::ifstream(dir / file)); }
    void Write(const std::string& file, const json& j) const { std::ofstream(dir / file) << j.dump(1); }
    std::vector<std::string> Errors() const {
        TrackContent c;
        std::vector<std::string> errors;
        EXPECT_FALSE(TrackContentLoader::Load(dir.string(), c, errors));
        return errors;
    }
    static bool Has(const std::vector<std::string>& errors, const std::string& text) {
        for (const auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    static std::string Joined(const std::vector<std::string>& errors) {
        std::string s;
        for (const auto& e : errors) s += e + "\n";
        return s;
    }
};

}  // namespace

TEST_F(TrackBounds, ValuesOutsideTheirRangeNameFileAndEntry) {
    struct Case {
        const char* file;
        const char* pointer;
        json value;
        const char* error;
    };
    const Case cases[] = {
        {"scenes.json", "/track/maxShowTerrainFront", 2147483647,
         "scenes.json: track: \"maxShowTerrainFront\" must be 1..16, not 2147483647"},
        {"scenes.json", "/track/maxShowTerrainBack", 2147483648u, "\"maxShowTerrainBack\" must be 1..16"},
        {"scenes.json", "/track/maxShowTerrainBack", 18446744073709551615u,
         "\"maxShowTerrainBack\" must be 1..16"},
        {"scenes.json", "/track/timeChangeSpeed", 1e300,
         "scenes.json: track: \"timeChangeSpeed\" must be 0..3600"},
        {"scenes.json", "/scenes/0/skyColour", json::array({0.5, 0.5, 7.0, 1.0}),
         "scene north: \"skyColour\" must hold numbers in 0..1"},
        {"segments_a.json", "/segments/1/content/0/coins", 2147483647,
         "segments_a.json: segment B content[0]: \"coins\" must be 1..100"},
        {"segments_a.json", "/segments/1/content/0/coins", 1000000, "\"coins\" must be 1..100"},
        {"segments_a.json", "/segments/1/content/0/step", -1e9, "segment B content[0]: \"step\" must be"},
        {"segments_a.json", "/segments/0/length", 1e38, "segment A: \"length\" must be 0..1000"},
        {"segments_a.json", "/segments/1/percentRan", -2147483648LL,
         "segment B: \"percentRan\" must be 0..100"},
        {"segments_a.json", "/segments/0/code", std::string(5000, 'A'), "\"code\" is longer than 256"},
        {"kinds.json", "/obstacles/train/speedMove", 1e20, "obstacle train: \"speedMove\" must be -100..100"},
        // A district's look and dressing.
        {"scenes.json", "/scenes/0/look/skyTop", json::array({0.2, 1.5, 0.2}),
         "scene north look: \"skyTop\" must hold numbers in 0..1"},
        {"scenes.json", "/scenes/0/look/fogRange", json::array({200, 60}), "\"fogRange\" must end beyond"},
        {"scenes.json", "/scenes/0/look/sunDirection", json::array({0, 0, 0}), "\"sunDirection\" must point"},
        {"scenes.json", "/scenes/0/look/lightIntensity", 1e9, "\"lightIntensity\" must be 0..4"},
        {"scenes.json", "/scenes/0/look", "dusk", "scene north: \"look\" must be an object"},
        {"scenes.json", "/scenes/0/dressing", json::array({{{"model", "m"}, {"every", 0.001}}}),
         "scene north dressing[0]: \"every\" must be 0 (one copy) or at least 1"},
        {"scenes.json", "/scenes/0/dressing", json::array({{{"model", "m"}, {"every", 5}, {"span", 40}}}),
         "a stretched piece has no \"every\""},
        {"scenes.json", "/scenes/0/dressing", json::array({{{"at", json::array({0, 0, 0})}}}),
         "dressing[0]: needs a \"model\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        Fresh();
        json j = Read(c.file);
        j[json::json_pointer(c.pointer)] = c.value;
        Write(c.file, j);
        const auto errors = Errors();
        EXPECT_TRUE(Has(errors, c.error)) << Joined(errors);
    }
}

TEST_F(TrackBounds, ListsAboveTheirCapAreRefused) {
    Fresh();
    json scenes = Read("scenes.json");
    json seq = json::array();
    for (int i = 0; i < 50000; ++i) seq.push_back("A");
    scenes["scenes"][0]["sequence"] = seq;
    Write("scenes.json", scenes);
    EXPECT_TRUE(Has(Errors(), "scenes.json: scene north: too many sequence entries (50000, at most 256)"));

    Fresh();
    scenes = Read("scenes.json");
    for (int i = 0; i < 10; ++i) {  // each within the cap, together too many for the pool
        json s = {{"name", "copy" + std::to_string(i)}, {"sequence", json::array()}};
        for (int k = 0; k < 200; ++k) s["sequence"].push_back("A");
        scenes["scenes"].push_back(s);
    }
    Write("scenes.json", scenes);
    EXPECT_TRUE(Has(Errors(), "entries in all"));

    Fresh();
    json segs = Read("segments_a.json");
    for (int i = 0; i < 300; ++i) segs["segments"][0]["content"].push_back({{"coins", 1}});
    Write("segments_a.json", segs);
    EXPECT_TRUE(Has(Errors(), "segments_a.json: segment A: too many content entries (301, at most 256)"));

    // Many problems within the caps are all returned, but the log shows the first ones and a count.
    Fresh();
    segs = Read("segments_a.json");
    for (int i = 0; i < 500; ++i) segs["segments"].push_back(segs["segments"][0]);
    Write("segments_a.json", segs);
    EXPECT_EQ(Errors().size(), 500u);
    std::vector<std::string> log;
    zv::Log::SetSink([&log](zv::LogLevel, const std::string& l) { log.push_back(l); });
    TrackContentLoader::LoadOrFallback(dir.string());
    zv::Log::SetSink(nullptr);
    EXPECT_LE(log.size(), 25u);
    EXPECT_TRUE(Has(log, "... and 480 more problems"));
}

TEST_F(TrackBounds, OversizedOrSpecialFilesAreNotRead) {
    Fresh();
    {
        std::ofstream big(dir / "kinds.json", std::ios::app);
        big << std::string(2u << 20, ' ');  // valid JSON, padded past the cap
    }
    EXPECT_TRUE(Has(Errors(), "kinds.json: is 2"));

    Fresh();
    fs::remove(dir / "scenes.json");
    ASSERT_EQ(mkfifo((dir / "scenes.json").c_str(), 0600), 0);  // would block a plain read forever
    EXPECT_TRUE(Has(Errors(), "scenes.json: not a regular file"));

    // The game itself logs the problems and plays the plain track.
    std::vector<std::string> log;
    zv::Log::SetSink([&log](zv::LogLevel, const std::string& l) { log.push_back(l); });
    const TrackContent fallback = TrackContentLoader::LoadOrFallback(dir.string());
    zv::Log::SetSink(nullptr);
    EXPECT_EQ(fallback.TotalEntries(), TrackContent::Fallback().TotalEntries());
    EXPECT_TRUE(Has(log, "using the plain built-in track"));
}
