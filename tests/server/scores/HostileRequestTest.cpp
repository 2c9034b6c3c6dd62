// Hostile requests against the real service: each is answered, stores nothing or stores a cleaned
// record, and the service keeps serving. Also: killed with -9 amid a storm of posts, it loses none of
// the posts it answered "Done".
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "ScoresFixture.h"

using namespace scorestest;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The cases run in table order against one store, so a row that stores something is still in the
// world list for every later case.
struct Hostile {
    const char* label;
    const char* path;
    std::string body;
    int status;             // expected status (0: any answer)
    std::string answer;     // expected body ("" = do not check)
    std::string storedRow;  // row expected in the world list afterwards ("" = nothing new stored)
};

// Works on its own copy, so one base record serves many cases and calls can be nested. It only
// overwrites fields that exist: a name that is not in the list changes nothing and adds nothing.
Fields With(Fields f, const std::string& name, const std::string& value) {
    for (auto& [k, v] : f)
        if (k == name) v = value;
    return f;
}

// Drops every pair of that name, so the field is absent from the body, which differs from sending
// it empty as the "fail empty" case does.
Fields Without(Fields f, const std::string& name) {
    std::erase_if(f, [&](const auto& kv) { return kv.first == name; });
    return f;
}

std::vector<Hostile> Cases() {
    // Most cases change a single field of this record, so a refusal can be put down to that field.
    const Fields base = RecordFields("hostile-id", "Base", 5000, "US");
    const std::string sql = "x'); DROP TABLE players;--";
    // Cases that store use their own idUser and a score from 5000 to 5004, so each adds a new row.
    // A storedRow is name;avatar;score, so semicolons and line breaks must be gone from the
    // values: "Eve\r\nMal;Null;999999" comes back as "EveMalNull999999". A refused avatar reads
    // Null, and a name of 300 letters is cut to 64. In the non-UTF-8 name the broken bytes vanish
    // but the valid 0x28 after 0xc3 stays, giving "Ann(".
    return {
        {"sql in every field", "/PostScoreZV.php",
         FormBody({{"table", "useZorvaneRun"},
                   {"idUser", "' OR 1=1 --"},
                   {"name", sql},
                   {"avatar", "http://a.example/');DROP%20TABLE%20players;--"},
                   {"score", "5001"},
                   {"country", "'; DROP"},
                   {"win", "0"},
                   {"lose", "0"},
                   {"fail", "0"}}),
         200, "Done", "x') DROP TABLE players--;http://a.example/')DROP%20TABLE%20players--;5001"},
        {"sql in the table name", "/PostScoreZV.php",
         FormBody(With(base, "table", "players; DROP TABLE players")), 200, "Error", ""},
        {"table=../x", "/PostScoreZV.php", FormBody(With(base, "table", "../x")), 200, "Error", ""},
        {"table=../x on a list", "/GetScoreZV.php", "table=../x&limit=30", 200, "Error", ""},
        {"sql in a list's limit", "/GetScoreZV.php", "table=useZorvaneRun&limit=30%20OR%201%3D1", 200,
         "Error", ""},
        {"sql in a list's country", "/GetScoreCountryZV.php",
         "table=useZorvaneRun&limit=30&country=%27%20OR%20%271%27%3D%271", 200, "null", ""},
        {"broken percent-encoding", "/PostScoreZV.php", FormBody(base) + "&name=%ZZ", 200, "Error", ""},
        {"percent at the end", "/PostScoreZV.php", FormBody(With(base, "idUser", "pct")) + "&x=%4", 200,
         "Error", ""},
        {"missing idUser", "/PostScoreZV.php", FormBody(Without(base, "idUser")), 200, "Error", ""},
        {"missing score", "/PostScoreZV.php", FormBody(Without(base, "score")), 200, "Error", ""},
        {"missing table", "/GetScoreZV.php", "limit=30", 200, "Error", ""},
        {"empty body", "/PostScoreZV.php", "", 200, "Error", ""},
        {"device id Null", "/PostScoreZV.php", FormBody(With(base, "idUser", "Null")), 200, "Error", ""},
        {"score not a number", "/PostScoreZV.php", FormBody(With(base, "score", "5e3")), 200, "Error", ""},
        {"score negative", "/PostScoreZV.php", FormBody(With(base, "score", "-5000")), 200, "Error", ""},
        {"score too long", "/PostScoreZV.php", FormBody(With(base, "score", "99999999999999999999")), 200,
         "Error", ""},
        {"win above 100", "/PostScoreZV.php", FormBody(With(base, "win", "101")), 200, "Error", ""},
        {"win negative", "/PostScoreZV.php", FormBody(With(base, "win", "-1")), 200, "Error", ""},
        {"lose with a sign", "/PostScoreZV.php", FormBody(With(base, "lose", "+3")), 200, "Error", ""},
        {"fail empty", "/PostScoreZV.php", FormBody(With(base, "fail", "")), 200, "Error", ""},
        {"1 MB body", "/PostScoreZV.php", FormBody(base) + "&pad=" + std::string(1 << 20, 'a'), 413, "", ""},
        {"non-UTF-8 name", "/PostScoreZV.php",
         FormBody(With(With(base, "idUser", "utf"), "name",
                       "\xff\xfe"
                       "Ann\xc3\x28"
                       "\xed\xa0\x80")),
         200, "Done", "Ann(;Null;5000"},
        {"CR LF and ; in the name", "/PostScoreZV.php",
         FormBody(
             With(With(With(base, "idUser", "crlf"), "name", "Eve\r\nMal;Null;999999"), "score", "5002")),
         200, "Done", "EveMalNull999999;Null;5002"},
        {"javascript: avatar", "/PostScoreZV.php",
         FormBody(With(With(With(base, "idUser", "js"), "avatar", "javascript:alert(1)"), "score", "5003")),
         200, "Done", "Base;Null;5003"},
        {"long name and country", "/PostScoreZV.php",
         FormBody(With(With(With(With(base, "idUser", "long"), "name", std::string(300, 'N')), "country",
                            "ABCDEFGHIJKL"),
                       "score", "5004")),
         200, "Done", std::string(64, 'N') + ";Null;5004"},
    };
}

// Runs each test once per kind of store, with a database and a service process of its own, so
// nothing stored by one test shows in another.
class HostileRequestTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            PgCluster& cluster = SharedCluster();
            // Skipping here returns before server_ is set; GoogleTest then leaves out the test
            // body, which would use it.
            if (cluster.url().empty()) GTEST_SKIP() << "no PostgreSQL: " << cluster.why();
            static int n = 0;
            // The cluster is shared, so the process id keeps parallel runs apart and the counter
            // separates the tests within one run, as in h4711_1 and h4711_2.
            db_ = cluster.NewDatabase("h" + std::to_string(getpid()) + "_" + std::to_string(++n));
        } else {
            db_ = (dir_.path / "scores.sqlite").string();
        }
        server_ = std::make_unique<ScoresProcess>(db_, (dir_.path / "service.log").string());
        ASSERT_NE(server_->port(), 0);
    }
    // Declared before server_ and so destroyed after it: the directory outlives the process object
    // that uses the files in it.
    TempDir dir_;
    std::string db_;
    std::unique_ptr<ScoresProcess> server_;
};

// Splits a list answer into its lines. The body "null" means an empty list and gives no rows,
// while any other body gives at least one.
std::vector<std::string> Rows(const std::string& body) {
    std::vector<std::string> rows;
    if (body == "null") return rows;
    size_t start = 0;
    while (true) {
        size_t end = body.find('\n', start);
        // On the last line end is npos; the count is then huge and substr stops at the end of the
        // body.
        rows.push_back(body.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

TEST_P(HostileRequestTest, EachIsAnsweredAndStoresNothingOrACleanRecord) {
    auto c = server_->Client();
    const std::string world = FormBody({{"table", "useZorvaneRun"}, {"limit", "30"}});
    for (const Hostile& h : Cases()) {
        SCOPED_TRACE(h.label);
        // The list is read before and after each case, so the check is on the difference. The
        // table stores five rows in all, well below the limit of 30, so a new row cannot be hidden
        // by the cut-off.
        std::vector<std::string> before = Rows(PostRaw(*c, "/GetScoreZV.php", world).body);
        auto fresh = server_->Client();  // a refused body may close the connection
        Reply r = PostRaw(*fresh, h.path, h.body);
        EXPECT_EQ(r.status, h.status);
        if (!h.answer.empty()) {
            EXPECT_EQ(r.body, h.answer);
        }
        std::vector<std::string> after = Rows(PostRaw(*c, "/GetScoreZV.php", world).body);
        if (h.storedRow.empty()) {
            // Compares whole rows in order, so a changed or reordered record fails too, not just
            // an added one.
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(after.size(), before.size() + 1);
            EXPECT_NE(std::find(after.begin(), after.end(), h.storedRow), after.end())
                << PostRaw(*c, "/GetScoreZV.php", world).body;
        }
        // Still serving, and no device id ever comes back.
        EXPECT_EQ(PostRaw(*c, "/GetScoreCountryZV.php", "table=useZorvaneRun&limit=1&country=NONE").body,
                  "null");
        for (const auto& row : after) {
            EXPECT_EQ(row.find("hostile-id"), std::string::npos);
            // This text is part of the idUser of the first case, which does get stored, so it
            // would show here if lists gave out ids.
            EXPECT_EQ(row.find("OR 1=1"), std::string::npos);
        }
    }
}

TEST_P(HostileRequestTest, LimitIsClampedToOneToThirty) {
    auto c = server_->Client();
    // 35 records with different ids are more than the cap of 30, so a list of 30 shows the clamp
    // and not a lack of rows.
    for (int i = 0; i < 35; ++i)
        ASSERT_EQ(
            PostRaw(*c, "/PostScoreZV.php", FormBody(RecordFields("p" + std::to_string(i), "P", i))).body,
            "Done");
    auto count = [&](const std::string& limit) {
        return Rows(PostRaw(*c, "/GetScoreZV.php", "table=useZorvaneRun&limit=" + limit).body).size();
    };
    EXPECT_EQ(count("-5"), 1u);
    EXPECT_EQ(count("0"), 1u);
    EXPECT_EQ(count("7"), 7u);
    // Too large for 32 bits, yet it must be clamped like any other high number; only text that is
    // no number is refused, and a missing limit gives 30.
    EXPECT_EQ(count("99999999999"), 30u);
    EXPECT_EQ(PostRaw(*c, "/GetScoreZV.php", "table=useZorvaneRun&limit=abc").body, "Error");
    EXPECT_EQ(Rows(PostRaw(*c, "/GetScoreZV.php", "table=useZorvaneRun").body).size(), 30u);
}

// Ids of every stored player, read straight from the store.
std::set<std::string> StoredIds(const std::string& db) {
    std::set<std::string> ids;
    // The form of db_ tells the stores apart: a PostgreSQL address or a plain SQLite file path.
    if (db.rfind("postgresql://", 0) == 0) {
        PGconn* pg = PQconnectdb(db.c_str());
        PGresult* r = PQexec(pg, "SELECT id_user FROM players");
        // A failed query counts as zero rows, so the set comes back empty and the caller's first
        // lookup fails.
        for (int i = 0; i < PQntuples(r); ++i) ids.insert(PQgetvalue(r, i, 0));
        PQclear(r);
        PQfinish(pg);
    } else {
        sqlite3* s = nullptr;
        // Read-only, as the restarted service has the same file in use; this mode also never
        // creates a missing file.
        sqlite3_open_v2(db.c_str(), &s, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(s, "SELECT id_user FROM players", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The statement must go first, since sqlite3_close refuses while one is still open.
        sqlite3_finalize(st);
        sqlite3_close(s);
    }
    return ids;
}

TEST_P(HostileRequestTest, KillNineAmidPostsLosesNoAnsweredPost) {
    std::atomic<bool> stop{false};
    // One list per thread, so the threads can append without a lock; they are read only after the
    // join.
    std::vector<std::vector<std::string>> answered(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            auto c = server_->Client();
            // Bounds the wait for an answer that the killed service will never send.
            c->set_read_timeout(2, 0);
            for (int i = 0; !stop && i < 100000; ++i) {
                std::string id = "storm-" + std::to_string(t) + "-" + std::to_string(i);
                // Only confirmed ids are noted. A post cut off by the kill may or may not be
                // stored, so the later check goes one way: every answered id must be stored, but
                // extra stored ids are fine.
                if (PostRaw(*c, "/PostScoreZV.php", FormBody(RecordFields(id, "S", i))).body == "Done")
                    answered[t].push_back(id);
                else if (server_->port() == 0)
                    break;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    server_->Kill(SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Set only after the kill, so that the service dies while posts are still coming in.
    stop = true;
    // The threads use server_ and answered by reference, so they must end before server_ is
    // replaced below.
    for (auto& th : threads) th.join();

    // Starts on the same db_, so the ids are read from what the killed process left behind, after
    // a new service has come up on it.
    server_ = std::make_unique<ScoresProcess>(db_, (dir_.path / "service.log").string());
    ASSERT_NE(server_->port(), 0);
    std::set<std::string> stored = StoredIds(db_);
    size_t total = 0;
    for (const auto& list : answered)
        for (const auto& id : list) {
            ++total;
            ASSERT_TRUE(stored.count(id)) << id << " was answered Done but is gone";
        }
    // Without enough answered posts the loop above would pass while proving little.
    EXPECT_GT(total, 50u);
    auto c = server_->Client();
    EXPECT_EQ(PostRaw(*c, "/PostScoreZV.php", FormBody(RecordFields("after", "A", 1))).body, "Done");
}

// The strings must match the test in SetUp, where anything but "postgresql" means SQLite. They
// also end the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, HostileRequestTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
