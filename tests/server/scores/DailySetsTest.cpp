// The daily mission and challenge sets over the wire: exact bodies, one set per server day, and a pool
// file the operator replaces while the service runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ScoresFixture.h"

using namespace scorestest;

namespace {

const char* const kPool =
    "# test pool\n"
    "mission;0;20;0;500\n"
    "mission;3;5;4;1\n"
    "challenge;ZORVANE;0;500,1500\n"
    "challenge;AB;1;1,4\n";

bool InAlphabet(const std::string& s) {
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ';' && c != '-' && c != '.' && c != ',' &&
            c != '/')
            return false;
    return true;
}

class DailySetsTest : public ::testing::Test {
  protected:
    void SetUp() override { Write(kPool); }
    void Write(const std::string& text) {
        // A fresh file each time, so the change shows in its stamp and size.
        fs::path tmp = pool().string() + ".new";
        std::ofstream(tmp) << text;
        fs::rename(tmp, pool());
    }
    fs::path pool() const { return dir_.path / "pool.txt"; }
    std::string log() const { return (dir_.path / "service.log").string(); }
    void Start(const std::string& day) {
        server_ = std::make_unique<ScoresProcess>(
            (dir_.path / "s.sqlite").string(), log(),
            std::vector<std::string>{"--missions", pool().string(), "--today", day});
        ASSERT_NE(server_->port(), 0);
        client_ = server_->Client();
    }
    std::string Mission() {
        return PostRaw(*client_, "/GetMissions.php", FormBody({{"table", "MissionsVelq"}})).body;
    }
    std::string Challenge() {
        return PostRaw(*client_, "/GetChallenge.php", FormBody({{"table", "ChallengeVelq"}})).body;
    }
    std::string Log() const {
        std::ifstream in(log());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Log lines of pools refused so far.
    size_t Refusals() const {
        std::string text = Log();
        size_t n = 0;
        for (size_t at = text.find(" not used ("); at != std::string::npos;
             at = text.find(" not used (", at + 1))
            ++n;
        return n;
    }
    // Waits until the service's mission answer differs from before (the pool is checked once a second).
    std::string MissionAfterChange(const std::string& before) {
        std::string now = Mission();
        for (int i = 0; i < 40 && now == before; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            now = Mission();
        }
        return now;
    }

    TempDir dir_;
    std::unique_ptr<ScoresProcess> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(DailySetsTest, ExactBodiesAndOneSetPerDay) {
    // 2026-12-25 is day 20812 since 1970: even, so entry 0 of each kind.
    Start("2026-12-25");
    EXPECT_EQ(Mission(), "m0;2026-12-25;0;20;0;500");
    EXPECT_EQ(Challenge(), "c0;2026-12-25;ZORVANE;0;500,1500");
    EXPECT_EQ(Mission(), "m0;2026-12-25;0;20;0;500");  // the same set all day
    auto wrong = PostRaw(*client_, "/GetMissions.php", FormBody({{"table", "ChallengeVelq"}}));
    EXPECT_EQ(wrong.body, "Error");

    Start("2026-12-26");
    const std::string m = Mission(), c = Challenge();
    EXPECT_EQ(m, "m1;2026-12-26;3;5;4;1");
    EXPECT_EQ(c, "c1;2026-12-26;AB;1;1,4");
    for (const std::string& body : {m, c}) EXPECT_TRUE(InAlphabet(body)) << body;

    // A day later the first entries come back, but the date keeps the body apart from two days before.
    Start("2026-12-27");
    EXPECT_EQ(Mission(), "m0;2026-12-27;0;20;0;500");
}

TEST_F(DailySetsTest, ReplacedPoolIsReadAndBrokenPoolKeepsTheLastGood) {
    Start("2026-12-25");
    const std::string first = Mission();
    ASSERT_EQ(first, "m0;2026-12-25;0;20;0;500");

    Write("mission;2;9;1;3\nchallenge;XY;0;100,200\n");
    EXPECT_EQ(MissionAfterChange(first), "m0;2026-12-25;2;9;1;3");
    EXPECT_EQ(Challenge(), "c0;2026-12-25;XY;0;100,200");

    // Each broken file is refused; the pool just read stays in service.
    for (const char* broken : {"mission;2;0;1;3\nchallenge;XY;0;100,200\n",  // count 0
                               "mission;2;9;7;3\nchallenge;XY;0;100,200\n",  // kind 7
                               "mission;2;9;1;3\nchallenge;Xy;0;100,200\n",  // lower-case letter
                               "mission;2;9;1;3\nchallenge;XY;0;200,200\n",  // empty range
                               "mission;2;9;1\nchallenge;XY;0;100,200\n",    // a field short
                               "mission;2;9;1;3\n",                          // no challenge
                               ""}) {
        const size_t refusals = Refusals();
        Write(broken);
        server_->Signal(SIGHUP);
        for (int i = 0; i < 100 && Refusals() == refusals; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(Refusals(), refusals + 1) << broken;
        EXPECT_EQ(Mission(), "m0;2026-12-25;2;9;1;3") << broken;
        EXPECT_EQ(Challenge(), "c0;2026-12-25;XY;0;100,200") << broken;
    }
    EXPECT_NE(Log().find("line 1: count is not a number of at least 1"), std::string::npos);
}

TEST_F(DailySetsTest, SighupReReadsThePool) {
    Start("2026-12-25");
    ASSERT_EQ(Mission(), "m0;2026-12-25;0;20;0;500");
    // Same size and the same stamp: only the signal tells the service.
    struct stat before {};
    ASSERT_EQ(stat(pool().c_str(), &before), 0);
    Write(
        "# test "
        "pool\nmission;1;20;0;500\nmission;3;5;4;1\nchallenge;ZORVANE;0;500,1500\nchallenge;AB;1;1,4\n");
    const timespec stamps[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, pool().c_str(), stamps, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(Mission(), "m0;2026-12-25;0;20;0;500");
    server_->Signal(SIGHUP);
    EXPECT_EQ(MissionAfterChange("m0;2026-12-25;0;20;0;500"), "m0;2026-12-25;1;20;0;500");
}

TEST_F(DailySetsTest, NoPoolAnswersNull) {
    fs::remove(pool());
    Start("2026-12-25");
    EXPECT_EQ(Mission(), "null");
    EXPECT_EQ(Challenge(), "null");
}

}  // namespace

namespace {

// The pool that ships with the service reads cleanly and gives well-formed sets.
TEST(DailySetsShipped, ShippedPoolReads) {
    TempDir dir;
    ScoresProcess server((dir.path / "s.sqlite").string(), (dir.path / "log").string(),
                         {"--today", "2026-12-25"});
    ASSERT_NE(server.port(), 0);
    auto client = server.Client();
    const std::string m = PostRaw(*client, "/GetMissions.php", FormBody({{"table", "MissionsVelq"}})).body;
    const std::string c = PostRaw(*client, "/GetChallenge.php", FormBody({{"table", "ChallengeVelq"}})).body;
    EXPECT_EQ(std::count(m.begin(), m.end(), ';'), 5) << m;
    EXPECT_EQ(std::count(c.begin(), c.end(), ';'), 4) << c;
    EXPECT_TRUE(InAlphabet(m) && InAlphabet(c)) << m << " " << c;
}

}  // namespace
