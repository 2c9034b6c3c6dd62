// The score service over the wire, on SQLite and on a throwaway PostgreSQL cluster.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "ScoresFixture.h"

using namespace scorestest;

namespace {

// Drives the real service program and checks its answers over HTTP, the fixture's tests once for
// each store named near the bottom. SetUp picks a new database, then Start launches the process on
// it and opens the keep-alive client that the posting and listing helpers share. The restart test
// calls Start again on the same db_, so what it reads back must have come from the store.
// PostgreSQL tests share one cluster but use a database each. The last test stops and starts that
// shared cluster, so it has to leave it running for others.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScoreServiceTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            PgCluster& cluster = SharedCluster();
            // GTEST_SKIP returns from SetUp, so Start is not reached and the test body does not
            // run.
            if (cluster.url().empty()) GTEST_SKIP() << "no PostgreSQL: " << cluster.why();
            static int n = 0;
            // The fixture object is built anew for each test, so the counter is static: names go
            // t<pid>_1, t<pid>_2 and so on.
            db_ = cluster.NewDatabase("t" + std::to_string(getpid()) + "_" + std::to_string(++n));
        } else {
            db_ = (dir_.path / "scores.sqlite").string();
        }
        Start();
    }
    void Start() {
        server_ = std::make_unique<ScoresProcess>(db_, log());
        // Port 0 means no address was read from the service's output. Its stderr goes to the log,
        // so the log is put into the failure message.
        ASSERT_NE(server_->port(), 0) << Slurp(log());
        client_ = server_->Client();
    }
    std::string log() const { return (dir_.path / "service.log").string(); }
    Reply Post(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields) {
        return PostRaw(*client_, path, FormBody(fields));
    }
    Reply PostRecord(const std::string& id, const std::string& name, long long score,
                     const std::string& country = "US", int win = 0, int lose = 0, int fail = 0) {
        return Post("/PostScoreZV.php", RecordFields(id, name, score, country, win, lose, fail));
    }
    // Lists are compared as whole bodies: rows joined by newlines with none at the end, or the
    // text null when no row qualifies.
    std::string World(const std::string& limit = "30") {
        return Post("/GetScoreZV.php", {{"table", "useZorvaneRun"}, {"limit", limit}}).body;
    }
    std::string Country(const std::string& country) {
        return Post("/GetScoreCountryZV.php",
                    {{"table", "useZorvaneRun"}, {"limit", "30"}, {"country", country}})
            .body;
    }
    std::string Online() {
        return Post("/GetDataMultiplayerZV.php", {{"table", "useZorvaneRun"}, {"limit", "30"}}).body;
    }

    // Declared first so that it is destroyed last: the client goes, then the process is killed and
    // reaped, and only then is the folder with the SQLite file and log removed.
    TempDir dir_;
    std::string db_;
    std::unique_ptr<ScoresProcess> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_P(ScoreServiceTest, PostsMergeAndListsRankThem) {
    EXPECT_EQ(World(), "null");
    Reply done = PostRecord("dev-a", "Ann", 500, "us");
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(done.body, "Done");  // exactly: no newline, no BOM
    EXPECT_EQ(done.contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(PostRecord("dev-b", "Bo", 900, "DE").body, "Done");
    EXPECT_EQ(PostRecord("dev-c", "Cy", 700, "Us").body, "Done");
    // A lower score later keeps the best one; the name follows the latest post.
    EXPECT_EQ(PostRecord("dev-a", "Anna", 100, "US").body, "Done");
    // dev-a is the key, so its second post changes the row and adds no fourth one.
    EXPECT_EQ(World(), "Bo;Null;900\nCy;Null;700\nAnna;Null;500");
    EXPECT_EQ(World("2"), "Bo;Null;900\nCy;Null;700");
    // Country codes match whatever their case.
    EXPECT_EQ(Country("uS"), "Cy;Null;700\nAnna;Null;500");
    EXPECT_EQ(Country("FR"), "null");
    EXPECT_EQ(PostRecord("dev-n", "Nu", 50, "Null").body, "Done");
    EXPECT_EQ(Country("Null"), "Nu;Null;50");
    // Form fields may come in any order.
    EXPECT_EQ(PostRaw(*client_, "/GetScoreCountryZV.php", "country=de&limit=30&table=useZorvaneRun").body,
              "Bo;Null;900");
}

TEST_P(ScoreServiceTest, OnlineListAddsResultsAndRanksByWins) {
    EXPECT_EQ(Online(), "null");
    PostRecord("dev-a", "Ann", 10, "US", 3, 1, 0);
    PostRecord("dev-b", "Bo", 10, "US", 2, 0, 1);
    PostRecord("dev-c", "Cy", 10, "US", 0, 0, 0);  // never played online: not listed
    PostRecord("dev-b", "Bo", 10, "US", 1, 0, 0);  // now 3 wins, 0 losses: ahead of Ann on the tie
    // Wins add up over posts, 2 + 1 = 3 for Bo. At equal wins his single fail does not drop him
    // behind Ann with her single loss.
    EXPECT_EQ(Online(), "Bo;Null;3\nAnn;Null;3");
}

TEST_P(ScoreServiceTest, ConcurrentPostsOfOnePlayerAddEveryResult) {
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // A client per thread means a connection per thread, so posts can reach the service at
            // the same time.
            auto c = server_->Client();
            for (int i = 0; i < 25; ++i)
                if (PostRaw(*c, "/PostScoreZV.php",
                            FormBody(RecordFields("dev-x", "X", t * 100 + i, "US", 1)))
                        .body == "Done")
                    ++done;
        });
    for (auto& th : threads) th.join();
    // 8 threads x 25 posts = 200, each with one win. A lost update would leave the win total below
    // 200 although every post was answered Done.
    EXPECT_EQ(done.load(), 200);
    EXPECT_EQ(Online(), "X;Null;200");
    // The best score is 7 * 100 + 24 = 724, whatever order the posts arrive in.
    EXPECT_EQ(World(), "X;Null;724");
}

TEST_P(ScoreServiceTest, LinksIconAndUnknownPaths) {
    // The client follows no redirect by default, so the 302 itself can be checked.
    auto r = client_->Get("/Others/ChangeLink.php?index=0");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 302);
    EXPECT_EQ(r->get_header_value("Location"), "https://zorvane.example.org/");
    r = client_->Get("/Others/Icons/IconMarrowfen.png");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(r->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The browser build's page may read the answers.
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(Post("/Nothing.php", {{"table", "useZorvaneRun"}}).status, 404);
    EXPECT_EQ(Post("/../GetScoreZV.php", {{"table", "useZorvaneRun"}}).body, "Error");
}

TEST_P(ScoreServiceTest, DataSurvivesARestartAndSigtermStopsCleanly) {
    PostRecord("dev-a", "Ann", 42);
    client_.reset();
    // Kill gives minus the signal number when the signal itself ended the process, so 0 shows that
    // the service handled SIGTERM and exited normally.
    EXPECT_EQ(server_->Kill(SIGTERM), 0);
    EXPECT_NE(Slurp(log()).find("stopped after"), std::string::npos);
    Start();
    EXPECT_EQ(World(), "Ann;Null;42");
}

// Every request leaves one log line; no form value ever shows in it.
TEST_P(ScoreServiceTest, LogsOneLinePerRequestWithoutValues) {
    PostRecord("secret-device-id", "SecretName", 777, "ZZ");
    World();
    // Written by hand to leave the avatar out: the refusal gives the loop below a text to wait
    // for.
    PostRaw(*client_, "/PostScoreZV.php", "table=useZorvaneRun&idUser=secret-device-id&name=SecretName");
    // A line is written just after its answer went out: give the last one a moment.
    std::string text;
    // Waits for at most 100 x 10 ms. If the text never comes, the last check fails and prints the
    // log.
    for (int i = 0; i < 100 && text.find("missing avatar") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = Slurp(log());
    }
    EXPECT_EQ(text.find("secret-device-id"), std::string::npos);
    EXPECT_EQ(text.find("SecretName"), std::string::npos);
    EXPECT_EQ(text.find("777"), std::string::npos);
    size_t requests = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" POST /") != std::string::npos) ++requests;
    EXPECT_EQ(requests, 3u);
    EXPECT_NE(text.find("POST /PostScoreZV.php 200 5 missing avatar"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServiceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(ScoreServiceProgram, ReportsItsVersionAndRefusesABadStore) {
    TempDir dir;
    std::string out = (dir.path / "out").string();
    EXPECT_EQ(RunCommand({ScoresBinary(), "--version"}, out), 0);
    // rfind from position 0 can match only at the start. RunCommand appends to the file, so it is
    // read before the next runs add to it.
    EXPECT_EQ(Slurp(out).rfind("zorvane-scores ", 0), 0u);
    EXPECT_NE(RunCommand({ScoresBinary(), "--db", (dir.path / "no" / "such" / "dir.sqlite").string()}, out),
              0);
    EXPECT_NE(RunCommand({ScoresBinary(), "--bogus"}, out), 0);
}

}  // namespace

namespace {

// The database going away answers failures, not a crash; once it is back the service serves again.
TEST(ScoreServicePostgres, OutlivesADatabaseRestart) {
    PgCluster& cluster = SharedCluster();
    if (cluster.url().empty()) GTEST_SKIP() << "no PostgreSQL: " << cluster.why();
    TempDir dir;
    std::string db = cluster.NewDatabase("restart" + std::to_string(getpid()));
    ScoresProcess server(db, (dir.path / "service.log").string());
    ASSERT_NE(server.port(), 0);
    auto c = server.Client();
    auto post = [&](const std::string& id) {
        return PostRaw(*c, "/PostScoreZV.php", FormBody(RecordFields(id, "P", 10))).body;
    };
    const std::string world = "table=useZorvaneRun&limit=30";
    ASSERT_EQ(post("before"), "Done");
    // Restarted between two requests: the pooled connection is dead, and a read gets a new one at once.
    cluster.Stop();
    // Start reuses the port and the data folder, so the address the service was given stays valid.
    ASSERT_TRUE(cluster.Start());
    EXPECT_EQ(PostRaw(*c, "/GetScoreZV.php", world).body, "P;Null;10");
    cluster.Stop();
    EXPECT_EQ(post("while-down"), "Error");
    EXPECT_EQ(PostRaw(*c, "/GetScoreZV.php", world).body, "Error");
    ASSERT_TRUE(cluster.Start());
    std::string answer;
    // Unlike the read above, a write may fail at first after the outage, so it gets three tries.
    for (int i = 0; i < 3 && answer != "Done"; ++i) answer = post("after");
    EXPECT_EQ(answer, "Done");
}

}  // namespace
