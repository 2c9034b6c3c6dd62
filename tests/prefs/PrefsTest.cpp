// The persistent settings store: values, deletes, flushes across reopen, a corrupt file, a folder that
// cannot be written, and a process killed while it writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

// A fresh temporary folder per test, removed afterwards.
struct PrefsTest : ::testing::Test {
    fs::path dir;
    std::string path;
    // Filled by the sink set in SetUp, so a test can check both that the store stayed silent and
    // that it reported trouble.
    std::vector<std::string> log;

    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array, and dir
        // may only be taken from it after the call.
        char tmpl[] = "/tmp/zv-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = (dir / "zorvane" / "prefs.db").string();
        // The sink captures this fixture, so TearDown has to reset it before the fixture is
        // destroyed.
        Log::SetSink([this](LogLevel, const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        // With an error_code, remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Lists the stores that were moved aside. Their -wal and -shm companions are skipped so that
    // one moved store counts once. The directory iterator throws if the folder does not exist, so
    // it must be there before the call.
    std::vector<fs::path> BrokenFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir / "zorvane")) {
            std::string name = e.path().filename().string();
            bool sidecar = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.find(".broken-") != std::string::npos && !sidecar) out.push_back(e.path());
        }
        return out;
    }
};

}  // namespace

TEST_F(PrefsTest, TextAndIntValuesSurviveAFlushAndReopen) {
    // Holds both kinds of quote, an SQL statement and UTF-8 characters of two, three and four
    // bytes; all must come back byte for byte.
    const std::string tricky = "it's \"quoted\"; DROP TABLE prefs; -- \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    {
        Prefs p(path);
        p.SetString("SaveName", "Zorvane");
        p.SetString("Empty", "");
        p.SetString("Tricky", tricky);
        p.SetString("NumberText", "12");
        p.SetString("NotANumber", "12x");
        p.SetInt("SaveCoin", 1234);
        p.SetInt("Min", INT_MIN);
        p.SetInt("Max", INT_MAX);
        p.SetInt("Negative", -7);
        EXPECT_TRUE(p.Dirty());
        ASSERT_TRUE(p.Flush());
        EXPECT_FALSE(p.Dirty());
    }
    Prefs p(path);
    EXPECT_EQ(p.Size(), 9u);
    EXPECT_EQ(p.GetString("SaveName"), "Zorvane");
    EXPECT_TRUE(p.HasKey("Empty"));
    // A stored empty text is a value of its own, so the fallback must not replace it.
    EXPECT_EQ(p.GetString("Empty", "fallback"), "");
    EXPECT_EQ(p.GetString("Tricky"), tricky);
    EXPECT_EQ(p.GetInt("NumberText"), 12);
    // The whole text has to be a number: "12x" gives the default, not 12.
    EXPECT_EQ(p.GetInt("NotANumber", -1), -1);
    EXPECT_EQ(p.GetInt("SaveCoin"), 1234);
    EXPECT_EQ(p.GetString("SaveCoin"), "1234");
    EXPECT_EQ(p.GetInt("Min"), INT_MIN);
    EXPECT_EQ(p.GetInt("Max"), INT_MAX);
    EXPECT_EQ(p.GetInt("Negative"), -7);
    EXPECT_EQ(p.GetInt("Missing", 5), 5);
    EXPECT_EQ(p.GetString("Missing", "none"), "none");
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(PrefsTest, OverwriteHasDeleteAndDeleteAll) {
    {
        Prefs p(path);
        p.SetString("a", "1");
        p.SetString("b", "2");
        p.SetInt("c", 3);
        p.SetInt("a", 10);  // a text key becomes an int
        p.DeleteKey("b");
        p.DeleteKey("never-there");
        EXPECT_FALSE(p.HasKey("b"));
        ASSERT_TRUE(p.Flush());
    }
    {
        Prefs p(path);
        EXPECT_EQ(p.GetInt("a"), 10);
        EXPECT_FALSE(p.HasKey("b"));
        EXPECT_TRUE(p.HasKey("c"));
        p.DeleteAll();
        EXPECT_EQ(p.Size(), 0u);
        p.SetString("after", "kept");  // set after DeleteAll in the same flush
        ASSERT_TRUE(p.Flush());
    }
    {
        Prefs p(path);
        // Only "after" is left, which shows that DeleteAll also removed the "a" and "c" saved by
        // an earlier store.
        EXPECT_EQ(p.Size(), 1u);
        EXPECT_EQ(p.GetString("after"), "kept");
        p.SetString("b", "back");
        p.DeleteKey("b");  // set then deleted before a flush: nothing written
        ASSERT_TRUE(p.Flush());
    }
    Prefs p(path);
    EXPECT_FALSE(p.HasKey("b"));
}

TEST_F(PrefsTest, AKeySavedAgainAfterAFlushIsWrittenAgainAndOthersKeepTheirValues) {
    {
        Prefs p(path);
        p.SetInt("SaveKey", 1);
        p.SetString("SaveName", "Zorvane");
        ASSERT_TRUE(p.Flush());
        p.SetInt("SaveKey", 2);  // saved again, as at each pick-up of a run
        ASSERT_TRUE(p.Flush());
        EXPECT_FALSE(p.Dirty());
        ASSERT_TRUE(p.Flush()) << "nothing left to write";
        p.DeleteKey("SaveName");
        p.SetString("SaveName", "again");  // deleted and set again before one flush
        p.SetInt("SaveKey", 3);
        ASSERT_TRUE(p.Flush());
    }
    Prefs p(path);
    EXPECT_EQ(p.GetInt("SaveKey"), 3);
    EXPECT_EQ(p.GetString("SaveName"), "again");
    EXPECT_EQ(p.Size(), 2u);
}

TEST_F(PrefsTest, UnflushedChangesAreWrittenWhenTheStoreCloses) {
    {
        Prefs p(path);
        // There is no Flush on purpose: closing the store at the end of this scope has to write
        // the value.
        p.SetInt("SaveCoin", 99);
    }
    EXPECT_EQ(Prefs(path).GetInt("SaveCoin"), 99);
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndANewStoreStarts) {
    fs::create_directories(fs::path(path).parent_path());
    {
        std::ofstream garbage(path, std::ios::binary);
        std::mt19937 rng(5);
        for (int i = 0; i < 8192; ++i) garbage.put(static_cast<char>(rng()));
    }
    // Measured before a store opens the path, because opening moves this file away and a new one
    // takes its place.
    const auto garbageSize = fs::file_size(path);
    {
        Prefs p(path);
        EXPECT_EQ(p.Size(), 0u);
        bool logged = false;
        for (const std::string& l : log) logged |= l.find("moved aside") != std::string::npos;
        EXPECT_TRUE(logged);
        p.SetString("fresh", "yes");
        ASSERT_TRUE(p.Flush());
    }
    auto broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(fs::file_size(broken[0]), garbageSize);  // the old bytes are kept, not lost
    EXPECT_EQ(Prefs(path).GetString("fresh"), "yes");

    // A second broken store in the same second keeps its own copy.
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a database at all, just text"; }
    // These would belong to the previous database, so they are cleared to leave the new store only
    // the text file. Removing a file that is absent is not an error.
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    Prefs again(path);
    EXPECT_EQ(again.Size(), 0u);
    EXPECT_EQ(BrokenFiles().size(), 2u);
}

TEST_F(PrefsTest, UnwritableFolderKeepsWorkingInMemory) {
    // A regular file where the folder should be: nothing can be created under it (even as root).
    { std::ofstream(dir / "blocker") << "x"; }
    Prefs p((dir / "blocker" / "zorvane" / "prefs.db").string());
    EXPECT_FALSE(log.empty());
    p.SetString("SaveName", "still here");
    p.SetInt("SaveCoin", 5);
    EXPECT_EQ(p.GetString("SaveName"), "still here");
    EXPECT_EQ(p.GetInt("SaveCoin"), 5);
    EXPECT_FALSE(p.Flush());  // reported, values kept
    // A failed flush must leave the changes pending instead of marking them as written.
    EXPECT_TRUE(p.Dirty());
    EXPECT_EQ(p.GetInt("SaveCoin"), 5);
}

TEST_F(PrefsTest, MemoryOnlyStoreFlushesToNothing) {
    Prefs p("");
    p.SetInt("a", 1);
    EXPECT_TRUE(p.Flush());
    EXPECT_EQ(p.GetInt("a"), 1);
    EXPECT_TRUE(p.Path().empty());
}

// A child writes KEYS keys, all equal to the round number, and flushes, over and over; it is killed at
// random moments. Every time, the store must open cleanly and hold one whole flush: all keys equal, and
// never older than what a previous round found.
TEST_F(PrefsTest, KilledWhileWritingLeavesOneCompleteFlush) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no fork()";
#endif
    constexpr int kKeys = 40;
    constexpr int kRounds = 50;
    std::mt19937 rng(12345);
    int lastSeen = 0;
    int roundsWithData = 0;
    for (int round = 0; round < kRounds; ++round) {
        // No store is open in the parent here: the p further down is destroyed at the end of each
        // round, so the child inherits no open one.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetSink(nullptr);
            Prefs p(path);
            // Continues from the stored round, so values keep growing across children: if k0 holds
            // 120, this child starts at 121. The loop has no end of its own; only the kill or a
            // failed flush stops it.
            for (int r = p.GetInt("k0") + 1;; ++r) {
                for (int k = 0; k < kKeys; ++k) {
                    std::string key = "k" + std::to_string(k);
                    // Odd keys are stored as ints and even ones as text, so both kinds share each
                    // flush; GetInt reads either back.
                    if (k % 2)
                        p.SetInt(key, r);
                    else
                        p.SetString(key, std::to_string(r));
                }
                // The length follows from r, so it can be checked against the other keys: r = 7
                // gives 56 bytes, r = 499 gives 3992 and r = 500 gives none.
                p.SetString("pad", std::string(static_cast<size_t>(r % 500) * 8, 'x'));
                // _exit leaves without running destructors or the test framework's exit code in
                // the child. The parent then sees a normal exit and fails the WIFSIGNALED check.
                if (!p.Flush()) _exit(3);
            }
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child first makes sure it is gone before the parent opens the same store.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself: " << WEXITSTATUS(status);

        Prefs p(path);
        ASSERT_TRUE(BrokenFiles().empty()) << "round " << round << ": a killed writer looked like corruption";
        if (p.Size() == 0) {
            // An empty store is fine only while no earlier round has found data, as when the child
            // dies before its first flush completes.
            ASSERT_EQ(lastSeen, 0) << "round " << round << ": committed values were lost";
            continue;
        }
        ++roundsWithData;
        int value = p.GetInt("k0");
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(p.GetInt("k" + std::to_string(k)), value) << "round " << round << " key " << k;
        ASSERT_EQ(p.GetString("pad").size(), static_cast<size_t>(value % 500) * 8);
        // Equal is allowed, since a child may be killed before it completes a new flush.
        ASSERT_GE(value, lastSeen) << "round " << round;
        lastSeen = value;
    }
    // Guards against an empty pass: over 25 of the 50 rounds must have found data to check.
    EXPECT_GT(roundsWithData, kRounds / 2);
    EXPECT_GT(lastSeen, kRounds);  // the children did get many flushes done
}

TEST(PrefsPath, FollowsXdgDataHomeThenHome) {
    // Copies the value, because a later setenv may invalidate the pointer from getenv. nullopt
    // keeps an unset variable apart from one set to empty.
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    // The checks below are EXPECT, not ASSERT, so a failure still reaches the restore calls and
    // later tests get their environment back.
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Prefs::DefaultPath(), "/data/xdg/zorvane/prefs.db");
    setenv("XDG_DATA_HOME", "", 1);  // empty counts as unset
    EXPECT_EQ(Prefs::DefaultPath(), "/home/player/.local/share/zorvane/prefs.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::DefaultPath(), "/home/player/.local/share/zorvane/prefs.db");
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}
