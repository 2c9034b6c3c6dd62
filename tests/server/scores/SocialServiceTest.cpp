// The social paths of the score service over the wire, on SQLite and on a throwaway PostgreSQL cluster:
// accounts with their tokens, friends by invite code, the social score board, pictures, and hostile
// fields that must be refused without touching the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "ScoresFixture.h"
#include "scores/ScoreIcon.h"

using namespace scorestest;
using nlohmann::json;

namespace {

// Base64 of bytes, standard alphabet with padding (as the game sends a picture).
std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form a 24-bit group that is cut into four 6-bit digits. Bytes missing at the
        // end count as zero: the single byte 0xff gives 0xff0000, digits 63 and 48, so "/w==".
        uint32_t g = uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size()) g |= uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size()) g |= bytes[i + 2];
        out += abc[(g >> 18) & 63];
        out += abc[(g >> 12) & 63];
        // One byte in the last group leaves two places of padding, two bytes leave one, and a
        // length divisible by three leaves none.
        out += i + 1 < bytes.size() ? abc[(g >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[g & 63] : '=';
    }
    return out;
}

// A PNG of w x h pixels of noise (noise does not compress, so the size grows with the sides).
std::vector<uint8_t> NoisePng(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // The fixed seed gives the same noise on every run, so the encoded sizes that the 64 KB cases
    // depend on do not vary.
    uint32_t x = 12345;
    for (auto& b : rgba) {
        x = x * 1103515245u + 12345u;
        // The top byte is used because the low bits of this kind of generator repeat after short
        // periods, and a repeating pattern would compress.
        b = static_cast<uint8_t>(x >> 24);
    }
    return zvs::EncodePng(rgba.data(), w, h);
}

// Width and height from a PNG's header (0, 0 when it is not one).
std::pair<int, int> PngSize(const std::string& png) {
    // 24 bytes cover the 8-byte signature, the length and type of the first chunk (4 bytes each)
    // and the two 4-byte sides, so the reads at 16 and 20 stay in range.
    if (png.size() < 24 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return {0, 0};
    // PNG stores numbers with the high byte first. The uint8_t casts keep a negative char from
    // spreading its sign: the bytes 00 00 00 80 must read as 128.
    auto be = [&](size_t at) {
        return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
               uint8_t(png[at + 3]);
    };
    return {be(16), be(20)};
}

// Rows of a table, read straight from the store.
long long CountRows(const std::string& db, const std::string& table) {
    // A table name cannot be a bound parameter, so it is joined into the text; callers pass fixed
    // names.
    const std::string sql = "SELECT count(*) FROM " + table;
    // Stays -1 when the store cannot be opened or queried, so an error or a dropped table is not
    // mistaken for an empty one.
    long long n = -1;
    if (db.rfind("postgresql://", 0) == 0) {
        PGconn* pg = PQconnectdb(db.c_str());
        // After a failed connection the status is not PGRES_TUPLES_OK, so n keeps its -1 and the
        // cleanup below still runs.
        PGresult* r = PQexec(pg, sql.c_str());
        if (PQresultStatus(r) == PGRES_TUPLES_OK) n = std::atoll(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(pg);
    } else {
        sqlite3* s = nullptr;
        // Opened read-only, so counting cannot create or change the file that the running service
        // uses.
        sqlite3_open_v2(db.c_str(), &s, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(s, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        // The statement must be finalized before the connection can close. Both calls accept null,
        // so a failed open or prepare needs no branch of its own.
        sqlite3_finalize(st);
        sqlite3_close(s);
    }
    return n;
}

// What the service gave out for a new account, with the name that was asked for. id and token are
// empty when the account was not made.
struct Account {
    std::string id, token, name;
};

// Each test gets its own process, database and log. The helpers take a token with each call, so
// the one keep-alive client can speak for several players in turn.
class SocialServiceTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            PgCluster& cluster = SharedCluster();
            if (cluster.url().empty()) GTEST_SKIP() << "no PostgreSQL: " << cluster.why();
            static int n = 0;
            // The prefix s keeps these names apart from the t names of the other suite, whose
            // counter also starts at 1, should both run in one program and so on one cluster.
            db_ = cluster.NewDatabase("s" + std::to_string(getpid()) + "_" + std::to_string(++n));
        } else {
            db_ = (dir_.path / "scores.sqlite").string();
        }
        server_ = std::make_unique<ScoresProcess>(db_, log());
        ASSERT_NE(server_->port(), 0);
        client_ = server_->Client();
    }
    std::string log() const { return (dir_.path / "service.log").string(); }

    // Adds the /social prefix, so paths in the tests are relative to it. An empty token sends no
    // Authorization header at all, and a request without an answer gives status 0.
    Reply Get(const std::string& path, const std::string& token) {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        auto r = client_->Get(("/social" + path).c_str(), h);
        if (!r) return {};
        return {r->status, r->body, r->get_header_value("Content-Type")};
    }
    // FormBody percent-encodes names and values, so a quote, a NUL or a % sign reaches the service
    // as part of the field and not as form syntax.
    Reply Post(const std::string& path, const std::string& token,
               const std::vector<std::pair<std::string, std::string>>& fields = {}) {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        auto r = client_->Post(("/social" + path).c_str(), h, FormBody(fields),
                               "application/x-www-form-urlencoded");
        if (!r) return {};
        return {r->status, r->body, r->get_header_value("Content-Type")};
    }
    // Sends no token, since the account does not have one yet. A wrong status is recorded as a
    // failure but the test goes on, so callers that build paths from the id check it first.
    Account Create(const std::string& name, const std::string& picture = "") {
        std::vector<std::pair<std::string, std::string>> f = {{"name", name}};
        if (!picture.empty()) f.emplace_back("picture", picture);
        Reply r = Post("/accounts", "", f);
        EXPECT_EQ(r.status, 200) << r.body;
        // The false turns exceptions off: text that is not JSON gives a discarded value, for which
        // is_object() is false.
        json j = json::parse(r.body, nullptr, false);
        if (!j.is_object()) return {};
        return {j.value("id", ""), j.value("token", ""), name};
    }
    // The board's entries as "name:score".
    static std::vector<std::string> Board(const Reply& r) {
        std::vector<std::string> out;
        json j = json::parse(r.body, nullptr, false);
        // An answer of another kind becomes a single entry holding the body, so it cannot pass for
        // an empty board and the failed comparison shows what came. A missing "data" is inserted
        // as null by the lookup and then fails is_array().
        if (!j.is_object() || !j["data"].is_array()) return {"<not a score answer: " + r.body + ">"};
        for (const auto& e : j["data"])
            out.push_back(e["user"]["name"].get<std::string>() + ":" +
                          std::to_string(e["score"].get<long long>()));
        return out;
    }
    // Gives the error text of a refusal, or the whole body in angle brackets when there is no
    // error object, so a mismatch shows the real answer.
    static std::string Message(const Reply& r) {
        json j = json::parse(r.body, nullptr, false);
        return j.is_object() && j.contains("error") ? j["error"].value("message", "") : "<" + r.body + ">";
    }

    TempDir dir_;
    std::string db_;
    std::unique_ptr<ScoresProcess> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_P(SocialServiceTest, FriendsByInviteCodeShareTheBoard) {
    Account ann = Create("Ann"), bob = Create("Bob.Builder"), cy = Create("Cy");
    // Fatal checks, because the paths and headers below are built from these values.
    ASSERT_EQ(ann.id.size(), 16u);
    ASSERT_EQ(ann.token.size(), 43u);
    EXPECT_NE(ann.id, bob.id);
    EXPECT_NE(ann.token, bob.token);

    Reply me = Get("/me?fields=first_name", ann.token);
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.contentType, "application/json");
    // The whole object is compared, so an extra field in the answer would fail too.
    EXPECT_EQ(json::parse(me.body), json({{"id", ann.id}, {"first_name", "Ann"}}));

    // The code is made once and kept.
    json invite = json::parse(Post("/me/invite", ann.token).body);
    std::string code = invite["code"];
    ASSERT_EQ(code.size(), 8u);
    // 24 letters and 8 digits; I, O, 0 and 1 are left out, as they are easily confused when a code
    // is typed by hand.
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"), std::string::npos);
    EXPECT_EQ(invite["link"], "zorvane://invite/" + code);
    EXPECT_EQ(json::parse(Post("/me/invite", ann.token).body)["code"], code);

    // Nothing accepted yet; a stranger's scores are not Bob's to read.
    EXPECT_EQ(json::parse(Post("/me/invite/accepted", ann.token).body), json({{"to", ""}}));
    EXPECT_EQ(Get("/" + ann.id + "/scores", bob.token).status, 403);

    // Bob types the code in lower case; he and Ann are friends of each other from then on.
    std::string typed = code;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Reply added = Post("/me/friends", bob.token, {{"code", typed}});
    ASSERT_EQ(added.status, 200) << added.body;
    EXPECT_EQ(json::parse(added.body), json({{"friend", {{"id", ann.id}, {"name", "Ann"}}}}));
    EXPECT_EQ(Post("/me/friends", bob.token, {{"code", code}}).status, 409);  // already friends
    EXPECT_EQ(Post("/me/friends", ann.token, {{"code", code}}).status, 409);  // own code
    // The code has a valid shape, so it is looked up and gives 404; a malformed one is answered
    // with 400.
    EXPECT_EQ(Post("/me/friends", cy.token, {{"code", "ZZZZZZZZ"}}).status, 404);

    // Ann learns of Bob once.
    EXPECT_EQ(json::parse(Post("/me/invite/accepted", ann.token).body), json({{"to", bob.id}}));
    EXPECT_EQ(json::parse(Post("/me/invite/accepted", ann.token).body), json({{"to", ""}}));
    EXPECT_EQ(json::parse(Post("/me/invite/accepted", bob.token).body), json({{"to", ""}}));

    // Without scores the boards are empty; own and friends' entries can then be read.
    EXPECT_EQ(Board(Get("/" + ann.id + "/scores", ann.token)), std::vector<std::string>{});
    EXPECT_EQ(json::parse(Post("/me/scores", ann.token, {{"score", "500"}}).body), json({{"success", true}}));
    // 2147483647 is 2^31 - 1 and must be taken; one more is among the refused scores in
    // HostileCases.
    EXPECT_EQ(Post("/me/scores", bob.token, {{"score", "2147483647"}}).status, 200);
    EXPECT_EQ(Post("/me/scores", cy.token, {{"score", "9000"}}).status, 200);
    // The order has to be numeric: compared as text, "500" would come before "2147483647".
    EXPECT_EQ(Board(Get("/app/scores?fields=score,user.limit(30)", ann.token)),
              (std::vector<std::string>{"Bob.Builder:2147483647", "Ann:500"}));
    EXPECT_EQ(Board(Get("/" + bob.id + "/scores", ann.token)),
              std::vector<std::string>{"Bob.Builder:2147483647"});
    EXPECT_EQ(Board(Get("/" + ann.id + "/scores", bob.token)), std::vector<std::string>{"Ann:500"});
    EXPECT_EQ(Board(Get("/me/scores", ann.token)), std::vector<std::string>{"Ann:500"});
    // Cy is nobody's friend: his board is his own, and he may not read theirs.
    EXPECT_EQ(Board(Get("/app/scores", cy.token)), std::vector<std::string>{"Cy:9000"});
    Reply strange = Get("/" + ann.id + "/scores", cy.token);
    EXPECT_EQ(strange.status, 403);
    EXPECT_EQ(Message(strange), "not a friend");
    // A post replaces the stored score, lower ones included.
    EXPECT_EQ(Post("/me/scores", bob.token, {{"score", "0"}}).status, 200);
    // A score of 0 still counts as a score, so Bob stays on the board, now below Ann. The public
    // lists differ here: they keep a player's best.
    EXPECT_EQ(Board(Get("/app/scores", bob.token)), (std::vector<std::string>{"Ann:500", "Bob.Builder:0"}));

    // The log shows paths and outcomes only: no token, code, name or score.
    client_.reset();
    std::ifstream in(log());
    std::stringstream text;
    text << in.rdbuf();
    // "Bearer" catches a logged Authorization header whichever token it carried.
    for (const std::string& secret : {ann.token, bob.token, cy.token, code, std::string("Bearer"),
                                      std::string("Bob.Builder"), std::string("2147483647")})
        EXPECT_EQ(text.str().find(secret), std::string::npos) << secret;
    // Without this check an empty log would pass the search above.
    EXPECT_NE(text.str().find("GET /social/app/scores 200"), std::string::npos);
}

TEST_P(SocialServiceTest, BoardListsTheThirtyHighest) {
    Account host = Create("Host");
    std::string code = json::parse(Post("/me/invite", host.token).body)["code"];
    Post("/me/scores", host.token, {{"score", "1000"}});
    // 32 friends and the host make 33 entries for 30 places: Host with 1000, then the 29 friends
    // from F31 down to F3. F2, F1 and F0 fall off.
    for (int i = 0; i < 32; ++i) {
        Account f = Create("F" + std::to_string(i));
        // One code serves all 32 friends; joining does not use it up.
        ASSERT_EQ(Post("/me/friends", f.token, {{"code", code}}).status, 200);
        Post("/me/scores", f.token, {{"score", std::to_string(i)}});
    }
    std::vector<std::string> board = Board(Get("/app/scores", host.token));
    ASSERT_EQ(board.size(), 30u);
    EXPECT_EQ(board.front(), "Host:1000");
    EXPECT_EQ(board[1], "F31:31");
    EXPECT_EQ(board.back(), "F3:3");
    // Each friend is reported once, in one answer.
    std::string to = json::parse(Post("/me/invite/accepted", host.token).body)["to"];
    // 32 ids have 31 commas between them, so the report is not cut at 30 as the board is.
    EXPECT_EQ(std::count(to.begin(), to.end(), ','), 31);
    EXPECT_EQ(json::parse(Post("/me/invite/accepted", host.token).body)["to"], "");
}

TEST_P(SocialServiceTest, FriendsJoiningWhileTheOwnerAsksAreEachReportedOnce) {
    Account host = Create("Host");
    std::string code = json::parse(Post("/me/invite", host.token).body)["code"];
    std::vector<Account> friends;
    // The accounts are made beforehand, so the threads below have nothing to do but join and ask,
    // which makes overlaps more likely.
    for (int i = 0; i < 16; ++i) friends.push_back(Create("F" + std::to_string(i)));
    std::atomic<bool> joined{false};
    std::mutex mutex;
    std::vector<std::string> reported;
    // Asks once as the host and collects the ids from the answer. The request is sent before the
    // lock is taken, so askers can overlap in the service; the lock guards only the shared list.
    auto ask = [&](httplib::Client& c) {
        auto r = c.Post("/social/me/invite/accepted", {{"Authorization", "Bearer " + host.token}}, "",
                        "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        std::string to = json::parse(r->body)["to"];
        std::lock_guard<std::mutex> lock(mutex);
        // For "a,b" the first round takes "a" and moves to 2. The second finds no comma, so the
        // length npos - 2 takes the rest and at becomes npos, which ends the loop. An empty answer
        // adds nothing, not one empty id.
        for (size_t at = 0; !to.empty() && at != std::string::npos;) {
            size_t comma = to.find(',', at);
            reported.push_back(to.substr(at, comma - at));
            at = comma == std::string::npos ? comma : comma + 1;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            auto c = server_->Client();
            // Thread t handles friends t, t + 4, t + 8 and t + 12, so no friend joins twice, which
            // would be answered with 409.
            for (int i = t; i < 16; i += 4)
                EXPECT_EQ(c->Post("/social/me/friends", {{"Authorization", "Bearer " + friends[i].token}},
                                  "code=" + code, "application/x-www-form-urlencoded")
                              ->status,
                          200);
        });
    std::vector<std::thread> askers;
    // Two askers also race each other: if both could read a new friend before it is marked as
    // reported, its id would be collected twice.
    for (int t = 0; t < 2; ++t)
        askers.emplace_back([&] {
            auto c = server_->Client();
            while (!joined) ask(*c);
        });
    // The joining threads end first and only then does the flag stop the askers, so asking goes on
    // during the whole time of the joins.
    for (auto& th : threads) th.join();
    joined = true;
    for (auto& th : askers) th.join();
    // Picks up friends who joined after the last question of the askers. It runs when no other
    // thread is left.
    ask(*client_);
    // Sorted because the order of the reports is open. The list keeps duplicates, so a friend
    // reported twice fails the comparison just as a missing one does.
    std::sort(reported.begin(), reported.end());
    std::vector<std::string> expected;
    for (const auto& f : friends) expected.push_back(f.id);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reported, expected);
}

TEST_P(SocialServiceTest, EveryPrivatePathWantsAKnownToken) {
    Account ann = Create("Ann");
    // As long as a real token, so its length does not give it away and only a lookup can tell that
    // it is unknown.
    const std::string unknown(43, 'A');
    struct Path {
        const char* method;
        std::string path;
    };
    const std::vector<Path> paths = {
        {"GET", "/me"},          {"GET", "/me/picture"},         {"GET", "/" + ann.id + "/scores"},
        {"POST", "/me/scores"},  {"GET", "/app/scores"},         {"POST", "/me/invite"},
        {"POST", "/me/friends"}, {"POST", "/me/invite/accepted"}};
    const std::vector<std::pair<const char*, httplib::Headers>> callers = {
        {"no header", {}},
        {"unknown token", {{"Authorization", "Bearer " + unknown}}},
        {"token of another shape", {{"Authorization", "Bearer ' OR 1=1 --"}}},
        {"token in another scheme", {{"Authorization", "Basic " + ann.token}}},
        {"token without a scheme", {{"Authorization", ann.token}}},
        {"token with a tail", {{"Authorization", "Bearer " + ann.token + "x"}}},
        {"empty bearer", {{"Authorization", "Bearer "}}},
    };
    // 8 paths times 7 callers. The status and body are the same for all of them, so a refusal does
    // not tell what was wrong with the token.
    for (const auto& p : paths)
        for (const auto& [label, headers] : callers) {
            SCOPED_TRACE(std::string(p.method) + " " + p.path + ", " + label);
            // The body of a POST has a valid score and a well-formed code, so a refusal cannot be
            // due to a missing field.
            auto r = std::string(p.method) == "GET"
                         ? client_->Get(("/social" + p.path).c_str(), headers)
                         : client_->Post(("/social" + p.path).c_str(), headers, "score=1&code=ABCDEFGH",
                                         "application/x-www-form-urlencoded");
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 401);
            EXPECT_EQ(r->body, R"({"error":{"message":"not logged in"}})");
        }
    // The scheme's name is read in any case.
    auto lower = client_->Get("/social/me", {{"Authorization", "bearer " + ann.token}});
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->status, 200);
    // Pictures by id are public; an unknown id is 404, a path that is no id is no route.
    auto pic = client_->Get(("/social/" + ann.id + "/picture?g&width=128&height=128").c_str());
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->status, 200);
    EXPECT_EQ(pic->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(PngSize(pic->body), std::make_pair(128, 128));
    EXPECT_EQ(Get("/0000000000000000/picture", "").status, 404);
    EXPECT_EQ(Get("/..%2f..%2fetc/picture", "").status, 404);
    EXPECT_EQ(Message(Get("/nothing", ann.token)), "not found");
}

TEST_P(SocialServiceTest, PicturesAreCheckedAndServedAt128) {
    // A wide one is drawn again at 128 x 128; the service serves its own encoding.
    std::vector<uint8_t> wide = NoisePng(120, 60);
    Account pic = Create("Pic", Base64(wide));
    Reply own = Get("/me/picture?type=square&height=128&width=128", pic.token);
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(PngSize(own.body), std::make_pair(128, 128));
    // Fetched by id and without a token, yet byte for byte the picture that its owner gets.
    EXPECT_EQ(Get("/" + pic.id + "/picture", "").body, own.body);
    // Without one, each account gets a drawn picture of its own.
    Account a = Create("A"), b = Create("B");
    Reply pa = Get("/me/picture", a.token), pb = Get("/me/picture", b.token);
    EXPECT_EQ(PngSize(pa.body), std::make_pair(128, 128));
    // Both pictures have the same size, so only their bytes can show that the accounts did not get
    // one common image.
    EXPECT_NE(pa.body, pb.body);
    // A tiny one is scaled up; URL-safe base64 without padding is read too.
    std::string tiny = Base64(NoisePng(1, 1));
    // The two alphabets differ only in these two characters: + becomes - and / becomes _.
    for (char& c : tiny) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!tiny.empty() && tiny.back() == '=') tiny.pop_back();
    EXPECT_EQ(PngSize(Get("/me/picture", Create("Tiny", tiny).token).body), std::make_pair(128, 128));
}

// One request that must be refused. The message is compared as well as the status, so a case
// cannot pass by being refused for some other field.
struct Hostile {
    const char* label;
    const char* path;  // under /social; "*" in it stands for the caller's id
    std::vector<std::pair<std::string, std::string>> fields;
    int status;
    const char* message;
};

// The picture cases send the acceptable name Ann, so "bad picture" can only be about the picture.
// The two size cases differ in length because an account carries a picture and is allowed a larger
// body than a score.
std::vector<Hostile> HostileCases() {
    // Names a real table: if the text were run as SQL, the count of that table would change or
    // become -1.
    const std::string sql = "x'); DROP TABLE social_accounts;--";
    const std::vector<uint8_t> png = NoisePng(8, 8);
    // The first half still has the signature and the header, so it looks like a PNG until its
    // pixel data runs out.
    std::vector<uint8_t> broken = png;
    broken.resize(png.size() / 2);
    const std::vector<uint8_t> large = NoisePng(130, 128);  // 65 KB of pixels that do not compress
    // 130 x 128 x 4 is 66560 bytes, just over 65536. The check confirms that encoded noise stays
    // above the limit, which the larger 140 x 140 case below relies on.
    EXPECT_GT(large.size(), 64u * 1024);
    // The first 11 bytes of a JPEG file. The base64 is valid, so the refusal has to come from the
    // decoded content.
    const std::string jpeg = Base64({0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 'J', 'F', 'I', 'F', 0});
    // Several cases lie just past a limit: a side of 257 where 256 is taken, a code of nine
    // characters where codes have eight, and 2147483648 where 2147483647 is taken. "ABCDEFO1" has
    // the right length, but O and 1 are not in the code alphabet. The name with a NUL is given its
    // length 5, since a plain literal would end at "Ann".
    return {
        {"name with a quote", "/accounts", {{"name", "O'Brien"}}, 400, "bad name"},
        {"name with sql", "/accounts", {{"name", sql}}, 400, "bad name"},
        {"name of 25 characters", "/accounts", {{"name", std::string(25, 'n')}}, 400, "bad name"},
        {"name with a space", "/accounts", {{"name", "Ann Lee"}}, 400, "bad name"},
        {"name with a NUL", "/accounts", {{"name", std::string("Ann\0x", 5)}}, 400, "bad name"},
        {"name in another alphabet", "/accounts", {{"name", "\xd0\x90\xd0\xbd\xd0\xbd"}}, 400, "bad name"},
        {"empty name", "/accounts", {{"name", ""}}, 400, "bad name"},
        {"no name", "/accounts", {}, 400, "bad name"},
        {"picture not base64",
         "/accounts",
         {{"name", "Ann"}, {"picture", "<svg onload=x>"}},
         400,
         "bad picture"},
        {"picture a JPEG", "/accounts", {{"name", "Ann"}, {"picture", jpeg}}, 400, "bad picture"},
        {"picture text",
         "/accounts",
         {{"name", "Ann"}, {"picture", Base64({'h', 'i', '!'})}},
         400,
         "bad picture"},
        {"picture cut short",
         "/accounts",
         {{"name", "Ann"}, {"picture", Base64(broken)}},
         400,
         "bad picture"},
        {"picture 257 wide",
         "/accounts",
         {{"name", "Ann"}, {"picture", Base64(NoisePng(257, 4))}},
         400,
         "bad picture"},
        {"picture over 64 KB",
         "/accounts",
         {{"name", "Ann"}, {"picture", Base64(NoisePng(140, 140))}},
         400,
         "bad picture"},
        {"broken form", "/accounts", {{"name", "Ann%ZZ"}}, 400, "bad name"},
        {"code with sql", "/me/friends", {{"code", "' OR 1=1 --"}}, 400, "bad code"},
        {"code with a quote", "/me/friends", {{"code", "ABCD'EFG"}}, 400, "bad code"},
        {"code too long", "/me/friends", {{"code", "ABCDEFGHJ"}}, 400, "bad code"},
        {"code with O and 1", "/me/friends", {{"code", "ABCDEFO1"}}, 400, "bad code"},
        {"no code", "/me/friends", {}, 400, "bad code"},
        {"score negative", "/me/scores", {{"score", "-1"}}, 400, "bad score"},
        {"score 2^31", "/me/scores", {{"score", "2147483648"}}, 400, "bad score"},
        {"score with sql", "/me/scores", {{"score", "1; DELETE FROM social_scores"}}, 400, "bad score"},
        {"score as a float", "/me/scores", {{"score", "1e5"}}, 400, "bad score"},
        {"no score", "/me/scores", {}, 400, "bad score"},
        {"body too large",
         "/me/scores",
         {{"score", "1"}, {"pad", std::string(20000, 'p')}},
         413,
         "body too large"},
        {"account too large",
         "/accounts",
         {{"name", "Ann"}, {"picture", std::string(140000, 'A')}},
         413,
         "body too large"},
    };
}

TEST_P(SocialServiceTest, HostileFieldsAreRefusedAndTheTablesStayIntact) {
    Account ann = Create("Ann"), bob = Create("Bob");
    std::string code = json::parse(Post("/me/invite", ann.token).body)["code"];
    ASSERT_EQ(Post("/me/friends", bob.token, {{"code", code}}).status, 200);
    ASSERT_EQ(Post("/me/scores", bob.token, {{"score", "77"}}).status, 200);
    const std::vector<std::string> tables = {"social_accounts", "social_invites", "social_friends",
                                             "social_scores"};
    std::vector<long long> before;
    for (const auto& t : tables) before.push_back(CountRows(db_, t));
    // One friendship makes two rows, one for each direction. No table is empty, so a deletion
    // would show in any of the four.
    EXPECT_EQ(before, (std::vector<long long>{2, 1, 2, 1}));

    for (const Hostile& h : HostileCases()) {
        SCOPED_TRACE(h.label);
        client_ = server_->Client();  // a refused body closes the connection
        // Accounts are made without a token. The other cases use Bob's valid one, so they get past
        // the login and are refused for the field itself.
        Reply r = Post(h.path, std::string(h.path) == "/accounts" ? "" : bob.token, h.fields);
        EXPECT_EQ(r.status, h.status) << r.body;
        EXPECT_EQ(Message(r), h.message);
        // Counted again after each case, so a change is reported under the label of the request
        // that made it.
        std::vector<long long> after;
        for (const auto& t : tables) after.push_back(CountRows(db_, t));
        EXPECT_EQ(after, before);
    }
    // The last case was refused for its size, so its connection cannot be used again.
    client_ = server_->Client();
    // Counts do not show a changed value. Bob sent the refused scores, so his 77 must still be
    // there.
    EXPECT_EQ(Board(Get("/app/scores", ann.token)), std::vector<std::string>{"Bob:77"});
    // A picture at the limits is taken.
    EXPECT_FALSE(Create("Edge", Base64(NoisePng(256, 16))).id.empty());
}

// The database restarting or down: a token is read again on a fresh connection at once; while it is
// down the social paths answer 503 in JSON, and they come back with it.
TEST(SocialStoreDown, AnswersServiceUnavailableAndRecovers) {
    PgCluster& cluster = SharedCluster();
    if (cluster.url().empty()) GTEST_SKIP() << "no PostgreSQL: " << cluster.why();
    TempDir dir;
    ScoresProcess server(cluster.NewDatabase("socialdown" + std::to_string(getpid())),
                         (dir.path / "service.log").string());
    ASSERT_NE(server.port(), 0);
    auto c = server.Client();
    // Made while the database is up, because every later request logs in with this token.
    auto r = c->Post("/social/accounts", "name=Ann", "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    const httplib::Headers auth = {
        {"Authorization", "Bearer " + json::parse(r->body)["token"].get<std::string>()}};
    // The quick restart cuts the service's open connection but leaves the database running, so the
    // next request has to succeed without a retry.
    cluster.Stop();
    ASSERT_TRUE(cluster.Start());
    r = c->Get("/social/me", auth);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    cluster.Stop();
    r = c->Get("/social/app/scores", auth);
    ASSERT_TRUE(r);
    // Not 401: the token could not be looked up, which must not be reported as a wrong token.
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(r->body, R"({"error":{"message":"service unavailable"}})");
    ASSERT_TRUE(cluster.Start());
    // This write gets a single try after the outage, so the service has to replace its dead
    // connection within the request.
    r = c->Post("/social/me/scores", auth, "score=5", "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

// A page of another origin calls the social paths with its bearer token: the preflight names the
// Authorization header and every answer (a refusal too) carries the allowed origin, which is the
// service's setting. The social paths answer only an origin the setting names: "*" (the default, which
// lets any page read the public lists) lets no page use a player's token. No answer ever allows
// credentials (the token is no cookie the browser would add by itself).
TEST(SocialCors, PreflightAndAnswersFollowTheAllowedOriginSetting) {
    // One setting of the service and the origins expected under it. get_header_value gives an
    // empty string for a missing header, so "" can be compared directly.
    struct Case {
        std::vector<std::string> flags;
        std::string social;  // Access-Control-Allow-Origin of the social paths ("" = no CORS)
        std::string lists;   // ... of the public lists
    };
    // In order: the default, one origin named, and an empty setting that turns the headers off for
    // both kinds of path.
    const Case cases[] = {
        {{}, "", "*"},
        {{"--allow-origin", "http://127.0.0.1:8080"}, "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {{"--allow-origin", ""}, "", ""}};
    for (const Case& c : cases) {
        TempDir dir;
        // The flags are handed over on the command line, so each case needs a process of its own.
        ScoresProcess server((dir.path / "scores.sqlite").string(), (dir.path / "service.log").string(),
                             c.flags);
        ASSERT_NE(server.port(), 0);
        auto client = server.Client();
        // The cases are told apart by the value for the lists, which differs in all three, while
        // the social value is empty in two.
        const std::string where = "allowed origin \"" + c.lists + "\"";
        const httplib::Headers page = {{"Origin", "http://127.0.0.1:8080"}};
        auto pre =
            client->Options("/social/me/scores", {{"Origin", "http://127.0.0.1:8080"},
                                                  {"Access-Control-Request-Method", "POST"},
                                                  {"Access-Control-Request-Headers", "authorization"}});
        ASSERT_TRUE(pre) << where;
        EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), c.social) << where;
        EXPECT_FALSE(pre->has_header("Access-Control-Allow-Credentials")) << where;
        // Without an allowed origin the status is left open; what counts is that the preflight
        // grants no headers.
        if (c.social.empty()) {
            EXPECT_FALSE(pre->has_header("Access-Control-Allow-Headers")) << where;
        } else {
            EXPECT_EQ(pre->status, 204) << where;
            // Searched and not compared, so the service may list further headers beside this one.
            EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
                      std::string::npos)
                << where;
            EXPECT_NE(pre->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos)
                << where;
        }
        // The answers themselves: an account made, a refused token, the player's own name, a body too
        // large; and a public list.
        auto made = client->Post("/social/accounts", page, "name=Ann", "application/x-www-form-urlencoded");
        // It is the browser that enforces these headers, so the request succeeds under all three
        // settings and only the headers of the answer differ.
        ASSERT_TRUE(made && made->status == 200) << where;
        const std::string token = json::parse(made->body)["token"];
        // This request and the next two send no Origin, and c.social is expected all the same: the
        // header follows the setting and not the caller.
        auto refused = client->Get("/social/me", {{"Authorization", "Bearer " + std::string(43, 'A')}});
        ASSERT_TRUE(refused) << where;
        EXPECT_EQ(refused->status, 401) << where;
        auto me = client->Get("/social/me", {{"Authorization", "Bearer " + token}});
        ASSERT_TRUE(me && me->status == 200) << where;
        // Uses a client of its own, since a refused body closes the connection and the list
        // request below still needs the first one.
        auto big =
            server.Client()->Post("/social/me/scores", {{"Authorization", "Bearer " + token}},
                                  "score=" + std::string(20000, '1'), "application/x-www-form-urlencoded");
        ASSERT_TRUE(big) << where;
        EXPECT_EQ(big->status, 413) << where;
        // Takes in the 401 and the 413: without the header a page could not read why it was
        // refused.
        for (const auto* r : {&made.value(), &refused.value(), &me.value(), &big.value()}) {
            EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), c.social) << where;
            EXPECT_FALSE(r->has_header("Access-Control-Allow-Credentials")) << where;
        }
        auto list =
            client->Post("/GetScoreZV.php", page, "table=useZorvaneRun", "application/x-www-form-urlencoded");
        ASSERT_TRUE(list && list->status == 200) << where;
        // In the default case the same process allows any origin here and none on the social
        // paths.
        EXPECT_EQ(list->get_header_value("Access-Control-Allow-Origin"), c.lists) << where;
    }
}

// Only the fixture's tests run once per store. SocialStoreDown needs a PostgreSQL cluster it can
// stop, and SocialCors runs on SQLite alone.
INSTANTIATE_TEST_SUITE_P(Stores, SocialServiceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
