// The settings store on a troubled machine: a full disk, read errors, a read-only store or folder, a
// second copy of the game, writes that fail during play, an empty file or a dropped table. The file is
// never replaced unless SQLite calls it damaged, values are read whenever they can be, and each trouble
// is said once.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FaultyVfs.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

struct PrefsFaultsTest : ::testing::Test {
    fs::path dir;
    std::string path;
    std::vector<std::string> log;

    void SetUp() override {
        faulty::Install();
        faulty::Now().Clear();
        char tmpl[] = "/tmp/zv-prefs-faults-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = (dir / "prefs.db").string();
        Log::SetSink([this](LogLevel, const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        faulty::Now().Clear();
        Log::SetSink(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A store holding a saved profile, closed cleanly.
    void SaveProfile(int coins) {
        Prefs p(path);
        ASSERT_EQ(p.GetState(), Prefs::State::Writable);
        p.SetInt("SaveCoin", coins);
        p.SetString("SaveName", "Zorvane");
        ASSERT_TRUE(p.Flush());
    }
    std::string Bytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool NothingMovedAside() const {
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".broken-") != std::string::npos) return false;
        return true;
    }
    size_t LinesWith(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : log) n += l.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace

// Trouble at launch that is not damage: the file stays, its values are used when they can be read, and a
// session that cannot write says so once and then stays quiet however often it is asked to flush.
TEST_F(PrefsFaultsTest, TroubleAtLaunchNeverReplacesTheStore) {
    struct Case {
        const char* name;
        int write, read, shm;
        bool readOnly;
        Prefs::State state;
        int coins;  // what the session sees
    };
    const Case cases[] = {
        {"full disk", SQLITE_FULL, 0, SQLITE_IOERR, false, Prefs::State::ReadOnly, 500},
        {"read-only file", 0, 0, 0, true, Prefs::State::ReadOnly, 500},
        {"read-only folder", 0, 0, SQLITE_CANTOPEN, true, Prefs::State::ReadOnly, 500},
        {"read errors", 0, SQLITE_IOERR, 0, false, Prefs::State::Unreadable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveProfile(500);
        const std::string before = Bytes();
        log.clear();
        {
            faulty::Now().write = c.write, faulty::Now().read = c.read, faulty::Now().shm = c.shm;
            faulty::Now().readOnly = c.readOnly;
            Prefs p(path);
            EXPECT_EQ(p.GetState(), c.state);
            EXPECT_EQ(p.GetInt("SaveCoin"), c.coins);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].find(c.coins ? "progress made now cannot be saved" : "playing with defaults"),
                      std::string::npos)
                << log[0];
            p.SetInt("SaveCoin", 650);
            for (int frame = 0; frame < 100; ++frame) EXPECT_FALSE(p.Flush());
            EXPECT_TRUE(p.Dirty());
            EXPECT_EQ(p.GetInt("SaveCoin"), 650);  // the session plays on with its own changes
            EXPECT_EQ(log.size(), 1u);
        }
        faulty::Now().Clear();
        EXPECT_TRUE(NothingMovedAside());
        EXPECT_EQ(Bytes(), before);
        Prefs next(path);  // the machine is well again: the saved profile is all there
        EXPECT_EQ(next.GetState(), Prefs::State::Writable);
        EXPECT_EQ(next.GetInt("SaveCoin"), 500);
        EXPECT_EQ(next.GetString("SaveName"), "Zorvane");
    }
}

TEST_F(PrefsFaultsTest, FailedWritesAreSaidOnceRetriedCalmlyAndNothingIsDropped) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build's SQLite takes no injected file-system faults";
#endif
    SaveProfile(100);
    double now = 0.0;
    Prefs p(path);
    p.SetClock([&now] { return now; });
    faulty::Now().write = SQLITE_FULL;
    faulty::Now().writes = 0;
    for (int frame = 0; frame < 600; ++frame) {  // ten seconds of play at 60 frames a second
        p.SetInt("SaveCoin", 100 + frame);
        if (frame == 300) p.SetString("SaveName", "Renamed");
        if (frame == 400) p.DeleteKey("SaveName");
        if (frame == 450) p.SetString("SaveMission", "1;2;3");
        EXPECT_FALSE(p.Flush());
        now += 1.0 / 60.0;
    }
    EXPECT_TRUE(p.WriteFailing());
    EXPECT_EQ(LinesWith("could not write"), 1u);
    EXPECT_LE(faulty::Now().writes.load(), 8) << "retried far too often";
    EXPECT_GT(faulty::Now().writes.load(), 1) << "never retried";
    EXPECT_EQ(p.GetInt("SaveCoin"), 699);

    faulty::Now().write = 0;  // space is back
    now += 20.0;
    EXPECT_TRUE(p.Flush());
    EXPECT_FALSE(p.WriteFailing());
    EXPECT_EQ(LinesWith("written again"), 1u);
    p.SetInt("SaveCoin", 700);
    EXPECT_TRUE(p.Flush());
    EXPECT_EQ(log.size(), 2u);

    // Every change made while the disk was full reached the file.
    Prefs reader(path);
    EXPECT_EQ(reader.GetState(), Prefs::State::InUse);  // p still holds the store
    EXPECT_EQ(reader.GetInt("SaveCoin"), 700);
    EXPECT_FALSE(reader.HasKey("SaveName"));
    EXPECT_EQ(reader.GetString("SaveMission"), "1;2;3");
}

TEST_F(PrefsFaultsTest, WritesHandedToTheWriterDuringPlayLoseNothingWhenTheDiskIsFull) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build's SQLite takes no injected file-system faults";
#endif
    SaveProfile(100);
    double now = 0.0;
    {
        Prefs p(path);
        p.SetClock([&now] { return now; });
        faulty::Now().write = SQLITE_FULL;
        faulty::Now().writes = 0;
        for (int frame = 0; frame < 600; ++frame) {  // ten seconds of play; a frame never waits
            p.SetInt("SaveCoin", 100 + frame);
            if (frame == 300) p.SetString("SaveName", "Renamed");
            if (frame == 400) p.DeleteKey("SaveName");
            if (frame == 30) p.SetString("SaveMission", "1;2;3");  // in a failed batch, never set again
            p.FlushSoon();
            p.WaitForWriter();  // a frame of play lasts longer than one write
            now += 1.0 / 60.0;
        }
        EXPECT_FALSE(p.Flush());  // waits for the writer: the last attempt failed as well
        EXPECT_TRUE(p.WriteFailing());
        EXPECT_EQ(LinesWith("could not write"), 1u);
        EXPECT_LE(faulty::Now().writes.load(), 9) << "retried far too often";
        EXPECT_GT(faulty::Now().writes.load(), 1) << "never retried";

        faulty::Now().write = 0;  // space is back
        now += 20.0;
        for (int frame = 0; frame < 600 && (p.Dirty() || p.WriteFailing()); ++frame) {
            p.SetInt("SaveCoin", 700);
            p.FlushSoon();
            p.WaitForWriter();
            now += 1.0 / 60.0;
        }
        EXPECT_TRUE(p.Flush());
        EXPECT_FALSE(p.WriteFailing());
        EXPECT_EQ(LinesWith("written again"), 1u);
        Prefs reader(path);  // p still holds the store, and every change reached the file
        EXPECT_EQ(reader.GetInt("SaveCoin"), 700);
        EXPECT_FALSE(reader.HasKey("SaveName"));
        EXPECT_EQ(reader.GetString("SaveMission"), "1;2;3");
    }
    // Changes handed over just before closing are written by the closing store.
    {
        Prefs p(path);
        for (int i = 0; i < 50; ++i) {
            p.SetInt("SaveCoin", 800 + i);
            p.FlushSoon();
        }
    }
    Prefs after(path);
    EXPECT_EQ(after.GetInt("SaveCoin"), 849);
    EXPECT_EQ(LinesWith("could not"), 1u);
}

TEST_F(PrefsFaultsTest, ASecondCopyReadsButNeverWritesTheStore) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "one page is one process: the browser has no file locks between copies";
#endif
    SaveProfile(8000);
    {
        Prefs first(path);
        ASSERT_EQ(first.GetState(), Prefs::State::Writable);
        log.clear();
        Prefs second(path);
        EXPECT_EQ(second.GetState(), Prefs::State::InUse);
        EXPECT_EQ(LinesWith("in use by another copy"), 1u);
        EXPECT_EQ(second.GetInt("SaveCoin"), 8000);
        second.SetInt("SaveCoin", 5);
        EXPECT_FALSE(second.Flush());
        first.SetInt("SaveCoin", 8153);
        EXPECT_TRUE(first.Flush());
    }  // the second closes first: its pending change must not land
    Prefs after(path);
    EXPECT_EQ(after.GetState(), Prefs::State::Writable);  // the lock went with its holder
    EXPECT_EQ(after.GetInt("SaveCoin"), 8153);
}

TEST_F(PrefsFaultsTest, AnEmptyFileOrADroppedTableIsSaid) {
    struct Case {
        const char* name;
        const char* line;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"0-byte file", "is an empty file (0 bytes)",
         [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc); }},
        {"dropped table", "holds no settings table",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "DROP TABLE prefs;", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveProfile(42);
        c.make(path);
        log.clear();
        {
            Prefs p(path);
            EXPECT_EQ(p.GetState(), Prefs::State::Writable);
            EXPECT_EQ(p.Size(), 0u);
            EXPECT_EQ(LinesWith(c.line), 1u) << (log.empty() ? "(nothing said)" : log[0]);
            p.SetInt("SaveCoin", 1);
            EXPECT_TRUE(p.Flush());
        }
        EXPECT_EQ(Prefs(path).GetInt("SaveCoin"), 1);
        EXPECT_TRUE(NothingMovedAside());
    }
}
