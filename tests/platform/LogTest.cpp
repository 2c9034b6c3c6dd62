/*
 * Checks the text that log calls produce, first as captured from stderr for each level and then as
 * handed to a custom sink. The sink is shared by the whole process, so the test that sets one
 * removes it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/Log.h"

namespace {

TEST(Log, StderrLinesCarryLevelAndTag) {
    struct Case {
        zv::LogLevel level;
        const char* expected;
    };
    const Case cases[] = {{zv::LogLevel::Info, "[Run] coins 12 of 40\n"},
                          {zv::LogLevel::Warning, "warning: [Run] coins 12 of 40\n"},
                          {zv::LogLevel::Error, "error: [Run] coins 12 of 40\n"}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        zv::Log::Write(c.level, "Run", "coins %d of %d", 12, 40);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
}

TEST(Log, SinkGetsWholeLinesEvenWhenItLogsInTurn) {
    std::vector<std::string> lines;
    bool answered = false;  // the sink logs once, while it holds the first line
    zv::Log::SetSink([&](zv::LogLevel, const std::string& line) {
        // Without this guard the sink's own log call would call it again without end.
        if (!answered) {
            answered = true;
            ZV_LOG("Inner", "from the sink, %s", "second");
        }
        lines.push_back(line);
    });
    // A long text shows that lines are not cut at a small buffer size.
    const std::string longText(300, 'x');
    ZV_LOG("Outer", "first %s", longText.c_str());
    ZV_WARN("Short", "third");
    // The sink refers to local variables and must not outlive them.
    zv::Log::SetSink(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[Inner] from the sink, second");
    EXPECT_EQ(lines[1], "[Outer] first " + longText);
    EXPECT_EQ(lines[2], "[Short] third");
}

}  // namespace
