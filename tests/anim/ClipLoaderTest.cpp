// Reading clips from JSON: good files, and broken ones that log and yield nothing without crashing.
#include <gtest/gtest.h>

#include "engine/anim/ClipLibrary.h"
#include "engine/anim/ClipLoader.h"
#include "engine/util/Log.h"

using namespace zv;

namespace {
// Captures log lines for one test.
struct LogCapture {
    std::vector<std::string> lines;
    // The sink keeps a pointer to this object, so a capture must stay where it was built for as
    // long as it is installed.
    LogCapture() {
        Log::SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    }
    // Without this the next log line would be written into a destroyed vector. The sink is
    // cleared, not put back to an earlier one, so captures cannot be nested.
    ~LogCapture() { Log::SetSink(nullptr); }
    // True when a single line contains the part; text spread over two lines does not match.
    bool Has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};
}  // namespace

// "run" gives no length, mixes [time, value] pairs with time/value objects in one channel and
// lists its events out of order; "wave" gives a length and leaves out the wrap.
TEST(ClipLoaderTest, ReadsPartsChannelsEventsAndBothKeyForms) {
    auto clips = ClipLoader::Parse(R"({"clips": [
        {"name": "run", "wrap": "loop",
         "parts": {"armL": {"rotation": [[0, [-40, 0, 0]], {"time": 0.3, "value": [40, 0, 0]}]},
                   "": {"alpha": [[0, 0], [0.2, 1]]}},
         "events": [{"time": 0.25, "function": "FootStep", "int": 2}, {"time": 0.1, "function": "Dust"}]},
        {"name": "wave", "length": 2, "parts": {"body/armR": {"position": [[0, [0, 1, 0]]]}}}
    ]})",
                                   "test.json");
    ASSERT_EQ(clips.size(), 2u);
    const AnimationClip& run = *clips[0];
    EXPECT_EQ(run.name, "run");
    EXPECT_EQ(run.wrapMode, WrapMode::Loop);
    EXPECT_FLOAT_EQ(run.length, 0.3f);  // from the last key
    // The part with the empty path counts as a track like "armL".
    ASSERT_EQ(run.tracks.size(), 2u);
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_EQ(run.events[0].function, "Dust");  // sorted by time
    // The 0.25 s event was listed first and is now second; its int moved with it.
    EXPECT_EQ(run.events[1].intParameter, 2);
    // The written length wins over the last key, which is at 0.
    EXPECT_FLOAT_EQ(clips[1]->length, 2.0f);
    EXPECT_EQ(clips[1]->tracks[0].path, "body/armR");
    EXPECT_EQ(clips[1]->wrapMode, WrapMode::Once);
}

// Each input must yield no clip and log both the file name and the place of the fault. Indexes
// count from 0, so position[1] is the second key, whose time 0.2 falls below the 0.5 before it.
TEST(ClipLoaderTest, BrokenEntriesAreNamedAndSkipped) {
    // The inputs use both accepted layouts, a "clips" list and a single clip as the whole
    // document. 1e400 is too large for a double, and that case asks only for the file name in the
    // log.
    struct Case {
        const char* json;
        const char* logPart;  // the entry the log line must name
    } cases[] = {
        {R"({"clips": [{"name": "a", "parts": {"arm": {"position": [[0.5, [1, 2, 3]], [0.2, [0, 0, 0]]]}}}]})",
         "parts.arm.position[1]: key times must rise"},
        {R"({"name": "b", "parts": {"arm": {"position": [[0, [1, 2]]]}}})", "parts.arm.position[0].value"},
        {R"({"name": "c", "parts": {"arm": {"spin": [[0, [1, 2, 3]]]}}})", "parts.arm.spin: unknown channel"},
        {R"({"name": "d", "wrap": "bounce", "length": 1})", "wrap: unknown wrap"},
        {R"({"name": "e", "length": -1})", "length: negative time"},
        {R"({"name": "f", "length": 0.1, "events": [{"time": 0.5, "function": "X"}]})", "length: shorter"},
        {R"({"name": "g", "events": [{"time": 0.5}]})", "events[0]"},
        {R"({"parts": {}})", "missing \"name\""},
        {R"({"name": "h", "parts": {"arm": {"scale": [[0, [1e400, 1, 1]]]}}})", "test.json"},
        {R"({"name": "i", "parts": {"arm": {"scale": [[-0.5, [1, 1, 1]]]}}})", "negative time"},
        {R"({"clips": {"name": "j"}})", "\"clips\" is not a list"},
        {R"({"clips": [{"name": "k", "parts": {"arm": {"alpha": [[0, "x"]]}}}]})", "clip 0 \"k\""},
        {"{\"name\": \"l\", ", "not valid JSON"},
        {"", "not valid JSON"},
        {"[1, 2, 3]", "not an object"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so a line logged for an earlier input cannot satisfy the
        // checks of this one.
        LogCapture log;
        auto clips = ClipLoader::Parse(c.json, "test.json");
        EXPECT_TRUE(clips.empty()) << c.json;
        EXPECT_TRUE(log.Has("test.json")) << c.json;
        // The message falls back to an empty text because lines[0] must not be read when nothing
        // was logged.
        EXPECT_TRUE(log.Has(c.logPart)) << c.json << " -> " << (log.lines.empty() ? "" : log.lines[0]);
    }
}

// The second entry has text where its length should be a number, and the third repeats the first
// one's name.
TEST(ClipLoaderTest, OneBadClipDoesNotSinkTheFileAndDuplicatesAreRefused) {
    LogCapture log;
    auto clips = ClipLoader::Parse(R"({"clips": [{"name": "good", "length": 1},
                                                 {"name": "bad", "length": "long"},
                                                 {"name": "good", "length": 2}]})",
                                   "mixed.json");
    ASSERT_EQ(clips.size(), 1u);
    // Length 1, not 2, shows that the first "good" was kept and the later one refused.
    EXPECT_FLOAT_EQ(clips[0]->length, 1.0f);
    EXPECT_TRUE(log.Has("clip 1 \"bad\""));
    EXPECT_TRUE(log.Has("a second clip with this name"));
}

TEST(ClipLoaderTest, LibraryLoadsAFolderAndSurvivesMissingOnes) {
    LogCapture log;
    ClipLibrary lib;
    // ZV_TEST_DATA_DIR has to be a quoted string, as the compiler joins it to the literal after
    // it.
    int n = lib.LoadDirectory(ZV_TEST_DATA_DIR "/clips");
    EXPECT_EQ(n, 2);  // good.json holds two; broken.json none
    // Clips are found by the name written inside the JSON, not by the name of their file.
    EXPECT_NE(lib.Find("blink"), nullptr);
    EXPECT_NE(lib.Find("nod"), nullptr);
    EXPECT_EQ(lib.Find("broken"), nullptr);
    EXPECT_TRUE(log.Has("broken.json"));
    // A missing folder or file counts as 0 clips loaded, the same result as one that holds no
    // usable clip.
    EXPECT_EQ(lib.LoadDirectory(ZV_TEST_DATA_DIR "/no-such-folder"), 0);
    EXPECT_EQ(lib.LoadFile(ZV_TEST_DATA_DIR "/no-such-file.json"), 0);
    EXPECT_TRUE(log.Has("cannot"));
}
