// The game's command line: good values are taken, and every bad one is refused by the real program with
// the usage text and exit status 2 before anything starts. A screenshot that cannot be written fails
// the run instead of being reported as saved.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Options.h"

namespace {

struct Parsed {
    ParseOutcome outcome;
    Options options;
    std::string error;
};

Parsed Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zorvane");
    Parsed p{};
    p.outcome = ParseOptions(static_cast<int>(args.size()), args.data(), p.options, p.error);
    return p;
}

struct RunResult {
    int status = -1;  // exit status, -1 when the program did not exit normally
    std::string output;
};

// Runs the game with the arguments (already quoted for the shell), stdout and stderr together.
// Each run gets a profile folder of its own: one copy of the game per profile may run at a time.
RunResult RunGame(const std::string& args) {
    RunResult r;
    char home[] = "/tmp/zv-options-XXXXXX";
    if (!mkdtemp(home)) return r;
    const std::string cmd = "XDG_DATA_HOME='" + std::string(home) +
                            "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '" +
                            std::string(ZV_GAME_BINARY) + "' " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (pipe) {
        char buf[4096];
        size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
        const int raw = pclose(pipe);
        if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return r;
}

TEST(Options, GoodValuesAreTaken) {
    const Parsed p = Parse({"--headless", "--autoplay", "--seconds", "12.5", "--seed", "9223372036854775807",
                            "--pose", "saveme", "--shot", "a.png", "--shot-frame", "3", "--lang", "10",
                            "--width", "64", "--height", "16384"});
    ASSERT_EQ(p.outcome, ParseOutcome::run) << p.error;
    EXPECT_TRUE(p.options.headless && p.options.autoplay);
    EXPECT_DOUBLE_EQ(p.options.seconds, 12.5);
    EXPECT_EQ(p.options.seed, 9223372036854775807ull);
    EXPECT_EQ(p.options.pose, "saveme");
    EXPECT_EQ(p.options.shot, "a.png");
    EXPECT_EQ(p.options.shotFrame, 3);
    EXPECT_EQ(p.options.language, 10);
    EXPECT_EQ(p.options.width, 64);
    EXPECT_EQ(p.options.height, 16384);

    EXPECT_EQ(Parse({"--seed", "0", "--seconds", "600"}).options.seed, 0u);
    EXPECT_FLOAT_EQ(Parse({"--pilot-skill", "0.5"}).options.pilotSkill, 0.5f);
    EXPECT_FLOAT_EQ(Parse({"--pilot-skill", "0"}).options.pilotSkill, 0.0f);
    EXPECT_TRUE(Parse({}).options.pilotSpends);
    EXPECT_FALSE(Parse({"--pilot-no-spend"}).options.pilotSpends);
    EXPECT_FLOAT_EQ(Parse({}).options.pilotSkill, 1.0f);
    EXPECT_EQ(Parse({"--help"}).outcome, ParseOutcome::help);
    EXPECT_EQ(Parse({}).options.seconds, 0.0);  // no limit unless asked
}

TEST(Options, BadValuesAreRefusedNamingTheOption) {
    const std::vector<std::vector<const char*>> cases = {
        {"--seconds", "-1"},
        {"--seconds", "abc"},
        {"--seconds", "nan"},
        {"--seconds", ""},
        {"--seconds", "inf"},
        {"--seconds", "0"},
        {"--seconds", "1e3"},
        {"--seconds", "5s"},
        {"--seconds"},
        {"--seed", "abc"},
        {"--seed", "-1"},
        {"--seed", "99999999999999999999"},
        {"--seed", "12345678901234567890"},
        {"--seed", ""},
        {"--seed", "+4"},
        {"--seed", " 4"},
        {"--pose", "nosuch"},
        {"--pose", ""},
        {"--pose"},
        {"--lang", "11"},
        {"--width", "63"},
        {"--height", "x"},
        {"--shot-frame", "0"},
        {"--pilot-skill", "1.5"},
        {"--pilot-skill", "-0.5"},
        {"--pilot-skill", "half"},
        {"--pilot-skill"},
        {"--shot", ""},
        {"--content", ""},
        {"--demo"},
        {"--bogus"},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(c);
        std::string line;
        for (const char* a : c) line += std::string(a) + " ";
        EXPECT_EQ(p.outcome, ParseOutcome::refused) << line;
        EXPECT_NE(p.error.find(c[0]), std::string::npos) << line << ": " << p.error;
    }
}

TEST(Options, TheProgramRefusesBadValuesWithTheUsageAndStatusTwo) {
    for (const char* args : {"--seconds -1", "--seconds abc", "--seconds nan", "--seconds ''", "--seed abc",
                             "--seed -1", "--seed 12345678901234567890", "--pose nosuch"}) {
        const RunResult r = RunGame(std::string("--headless ") + args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage: zorvane"), std::string::npos) << args << "\n" << r.output;
    }
}

TEST(Options, AScreenshotIsSavedAndTheRunEndsCleanly) {
    // Under the asan preset this is also the leak check of the screenshot path: a leak exits non-zero.
    const std::string file = ::testing::TempDir() + "zv_options_shot.png";
    std::remove(file.c_str());
    const RunResult r = RunGame("--shot '" + file + "' --shot-frame 2 --width 96 --height 160");
    EXPECT_EQ(r.status, 0) << r.output;
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr) << r.output;
    unsigned char head[8] = {};
    EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    std::remove(file.c_str());
}

TEST(Options, AScreenshotOnAFullDiskFailsTheRun) {
    const RunResult r = RunGame("--shot /dev/full --shot-frame 1 --width 96 --height 160");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("screenshot saved"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/dev/full"), std::string::npos) << r.output;  // the failure names the file
}

}  // namespace
