// Our social network's client against canned answers: the paths it asks for, the Bearer token on them,
// the account file (user-only, written by rename, never logged), and the dialogs it asks the game for.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/util/Log.h"
#include "fakes/FakeHttp.h"
#include "png.h"
#include "social.h"

namespace {

// Drives the social client through FakeHttp, whose sent list holds the requests and whose canned
// answers arrive as it is polled. The fixture gives each client test a fresh temporary folder, so
// no account exists at the start. Tests that need an account call LogIn first, which makes the
// /accounts request sent[0] and moves the requests under test to index 1 onwards. The last tests
// need no client: they check the account file, the mail address and the picture code directly.
const std::string kBase = "http://127.0.0.1:8470/social";
const std::string kId = "0123456789abcdef";
const std::string kToken = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde";  // 43 characters

struct SocialClient : ::testing::Test {
    std::string dir;
    std::string file;
    zv::FakeHttp http;
    std::vector<std::string> log;

    void SetUp() override {
        char tmpl[] = "/tmp/zv-social-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The zorvane folder is not created here, so a login also proves that saving the account
        // makes the missing folder.
        file = dir + "/zorvane/account.json";
        // The sink captures this fixture, so TearDown must take it out before the fixture is
        // destroyed.
        zv::Log::SetSink([this](zv::LogLevel, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        zv::Log::SetSink(nullptr);
        std::filesystem::remove_all(dir);
    }
    // The transport is polled before the client, so an answer that has just arrived can be handled
    // in the same round. Repeating the round leaves room for an answer that leads to another
    // request.
    void Poll(zv::Social& s, int times = 3) {
        for (int i = 0; i < times; ++i) {
            http.Poll();
            s.Poll();
        }
    }
    // Logs in through the login dialog: the player's name and a picture, the service's account answer.
    void LogIn(zv::DesktopSocial& social) {
        http.Answer(kBase + "/accounts", R"({"id":")" + kId + R"(","token":")" + kToken + R"("})");
        zv::SocialLoginPrompt prompt;
        // The handler only keeps the prompt, and the test then plays the user by calling its
        // functions. The prompt is checked before any polling, so the dialog must open inside the
        // login call itself.
        social.dialogs.login = [&prompt](zv::SocialLoginPrompt p) { prompt = std::move(p); };
        bool answered = false;
        social.LogInWithReadPermissions({"user_friends"}, [&](const zv::SocialResult& r) {
            answered = true;
            EXPECT_EQ(r.error, "");
            EXPECT_FALSE(r.cancelled);
        });
        ASSERT_TRUE(prompt.submit);
        // An empty string means success, so the variable starts with other text; otherwise a
        // callback that never ran would look like a success.
        std::string error = "not called";
        prompt.submit("Mira", {1, 2, 3, 250}, [&error](const std::string& e) { error = e; });
        Poll(social);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(answered);
    }
};

TEST_F(SocialClient, LoginMakesTheAccountAndKeepsItInAUserOnlyFileNeverLogged) {
    // The base address ends in a slash here, yet the request below must go to /social/accounts
    // with a single slash.
    zv::DesktopSocial social(http, kBase + "/", file);
    social.Init(nullptr);
    EXPECT_FALSE(social.IsLoggedIn());
    LogIn(social);
    ASSERT_TRUE(social.IsLoggedIn());
    EXPECT_EQ(social.UserId(), kId);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, kBase + "/accounts");
    EXPECT_TRUE(http.sent[0].post);
    EXPECT_EQ(http.sent[0].bearer, "");  // making an account needs no token
    // The picture travels as base64 with padding: bytes 1, 2, 3 give AQID and 250 gives +g==. The
    // value 250 is chosen because its top six bits are 62, which is + in the standard alphabet and
    // - in the URL one.
    EXPECT_EQ(http.sent[0].form, (zv::HttpForm{{"name", "Mira"}, {"picture", "AQID+g=="}}));

    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));  // written aside, then renamed
    zv::AccountFile read;
    ASSERT_TRUE(zv::AccountFile::Load(file, read));
    EXPECT_EQ(read.id, kId);
    EXPECT_EQ(read.token, kToken);

    // A later start finds the account; the token never reached a log line.
    zv::DesktopSocial again(http, kBase, file);
    again.Init(nullptr);
    EXPECT_TRUE(again.IsLoggedIn());
    for (const std::string& line : log) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    // Logging out must also delete the file, or the next start would find the account again.
    again.LogOut();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SocialClient, DataRequestsGoToTheServiceWithTheBearerToken) {
    zv::DesktopSocial social(http, kBase, file);
    social.Init(nullptr);
    LogIn(social);
    // The question mark keeps this answer to /me itself, apart from longer paths such as
    // /me/scores.
    http.Answer(kBase + "/me?", R"({"id":"0123456789abcdef","first_name":"Mira"})");
    http.Answer(kBase + "/me/scores", R"({"success":true})");
    zv::Picture square;
    square.width = square.height = 2;
    // 2 x 2 pixels at 4 bytes each make 16 bytes.
    square.rgba.assign(16, 90);
    const std::vector<uint8_t> png = zv::EncodePng(square);
    http.Answer(kBase + "/fedcba9876543210/picture", std::string(png.begin(), png.end()));
    std::vector<zv::SocialResult> got;
    auto keep = [&got](const zv::SocialResult& r) { got.push_back(r); };
    social.Api("/me?fields=first_name", zv::SocialMethod::get, keep);
    social.Api("/me/scores", zv::SocialMethod::post, keep, {{"score", "120"}});
    social.Api("/fedcba9876543210/picture?g&width=128&height=128", zv::SocialMethod::get, keep);
    // Resolved, this path would leave /social and reach /accounts at the root of the host, so it
    // must be refused before a request is made.
    social.Api("/../accounts", zv::SocialMethod::get, keep);  // no way out of the service's paths
    Poll(social);
    ASSERT_EQ(got.size(), 4u);
    ASSERT_EQ(http.sent.size(), 4u);  // the account, then three: the refused path sent nothing
    EXPECT_EQ(http.sent[1].url, kBase + "/me?fields=first_name");
    EXPECT_EQ(http.sent[2].url, kBase + "/me/scores");
    EXPECT_EQ(http.sent[2].form, (zv::HttpForm{{"score", "120"}}));
    EXPECT_TRUE(http.sent[2].post);
    EXPECT_EQ(http.sent[3].url, kBase + "/fedcba9876543210/picture?g&width=128&height=128");
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(http.sent[i].bearer, kToken);
    EXPECT_EQ(got[0].error, "malformed path");  // refused at once, so answered first
    EXPECT_NE(got[1].rawResult.find("Mira"), std::string::npos);
    EXPECT_EQ(got[2].rawResult, R"({"success":true})");
    // Image bytes in an answer are decoded into picture, where the JSON answers above are read
    // from rawResult.
    EXPECT_TRUE(got[3].HasPicture());
    EXPECT_EQ(got[3].picture.width, 2);
}

TEST_F(SocialClient, ServiceErrorsCarryItsMessageAndARefusedTokenLogsOut) {
    zv::DesktopSocial social(http, kBase, file);
    social.Init(nullptr);
    LogIn(social);
    http.AnswerStatus(kBase + "/me/friends", 404, R"({"error":{"message":"unknown code"}})");
    // Status 401 means the token is no longer accepted, so besides reporting the message the
    // client must forget the account and delete its file.
    http.AnswerStatus(kBase + "/app/scores", 401, R"({"error":{"message":"not logged in"}})");
    std::vector<zv::SocialResult> got;
    auto keep = [&got](const zv::SocialResult& r) { got.push_back(r); };
    social.Api("/me/friends", zv::SocialMethod::post, keep, {{"code", "ABCD2345"}});
    Poll(social);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].error, "unknown code");
    EXPECT_TRUE(social.IsLoggedIn());  // a 404 is an answer, not the end of the account
    social.Api("/app/scores?fields=score,user.limit(30)", zv::SocialMethod::get, keep);
    Poll(social);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].error, "not logged in");
    EXPECT_FALSE(social.IsLoggedIn());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SocialClient, LoginCancelledOrFailedLeavesNobodyLoggedIn) {
    zv::DesktopSocial social(http, kBase, file);
    social.Init(nullptr);
    // Without a dialog to show the login fails at once.
    zv::SocialResult first;
    // No login handler has been set on dialogs yet, so the callback must still come, carrying an
    // error, or the caller would wait forever.
    social.LogInWithReadPermissions({}, [&first](const zv::SocialResult& r) { first = r; });
    Poll(social);
    EXPECT_FALSE(first.error.empty());
    // The service refuses the name: the dialog hears why and may try again; the player then cancels.
    http.AnswerStatus(kBase + "/accounts", 400, R"({"error":{"message":"bad name"}})");
    zv::SocialLoginPrompt prompt;
    social.dialogs.login = [&prompt](zv::SocialLoginPrompt p) { prompt = std::move(p); };
    int answers = 0;
    zv::SocialResult last;
    social.LogInWithReadPermissions({}, [&](const zv::SocialResult& r) {
        ++answers;
        last = r;
    });
    std::string error;
    // A refused name is reported to the callback given to submit, not to the login callback. That
    // is why answers stays 0 until the player cancels.
    prompt.submit("x;y", {1}, [&error](const std::string& e) { error = e; });
    Poll(social);
    EXPECT_EQ(error, "bad name");
    EXPECT_EQ(answers, 0);
    prompt.cancel();
    // The second cancel must change nothing: the login callback may run once only.
    prompt.cancel();
    Poll(social);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(last.cancelled);
    EXPECT_FALSE(social.IsLoggedIn());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SocialClient, AnInviteShowsTheCodeAddsFriendsAndReportsWhoAccepted) {
    zv::DesktopSocial social(http, kBase, file);
    social.Init(nullptr);
    LogIn(social);
    http.Answer(kBase + "/me/invite/accepted", R"({"to":"1111111111111111,2222222222222222"})");
    http.Answer(kBase + "/me/invite", R"({"code":"K7QX2M9P","link":"zorvane://invite/K7QX2M9P"})");
    http.Answer(kBase + "/me/friends", R"({"friend":{"id":"3333333333333333","name":"Tomas"}})");
    zv::SocialInvitePrompt prompt;
    social.dialogs.invite = [&prompt](zv::SocialInvitePrompt p) { prompt = std::move(p); };
    zv::SocialResult answer;
    int answers = 0;
    social.AppRequest("Come play", 100, "", "INVITE FRIENDS", [&](const zv::SocialResult& r) {
        answer = r;
        ++answers;
    });
    // Unlike login, the invite dialog needs the code from /me/invite before it can be shown, so
    // the prompt is looked at only after polling.
    Poll(social);
    EXPECT_EQ(prompt.code, "K7QX2M9P");
    EXPECT_EQ(prompt.link, "zorvane://invite/K7QX2M9P");
    EXPECT_EQ(prompt.title, "INVITE FRIENDS");
    std::string friendName, friendError = "not called";
    prompt.addFriend("ABCD2345", [&](const std::string& e, const std::string& n) {
        friendError = e;
        friendName = n;
    });
    Poll(social);
    EXPECT_EQ(friendError, "");
    EXPECT_EQ(friendName, "Tomas");
    EXPECT_EQ(answers, 0);  // the request ends when the dialog closes
    // Closing the dialog triggers the request for /me/invite/accepted, and its body becomes the
    // result of AppRequest. A second close must neither send that request again nor answer twice.
    prompt.close();
    prompt.close();
    Poll(social);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer.rawResult, R"({"to":"1111111111111111,2222222222222222"})");
    std::vector<std::string> paths;
    for (const auto& s : http.sent) {
        paths.push_back(s.url.substr(kBase.size()));
        // The path is pushed first, so paths.back() is that of the request being checked. Only the
        // one that creates the account goes without a token.
        EXPECT_EQ(s.bearer, paths.back() == "/accounts" ? "" : kToken);
    }
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/accounts", "/me/invite", "/me/friends", "/me/invite/accepted"}));
    EXPECT_EQ(http.sent[2].form, (zv::HttpForm{{"code", "ABCD2345"}}));
}

TEST_F(SocialClient, ShareEndsWithTheOutcomeOfThePanel) {
    // Neither Init nor LogIn is called: sharing must work without an account and send no request
    // of its own.
    zv::DesktopSocial social(http, kBase, file);
    zv::SocialSharePrompt prompt;
    social.dialogs.share = [&prompt](zv::SocialSharePrompt p) { prompt = std::move(p); };
    std::vector<zv::SocialResult> got;
    social.ShareLink("https://zorvane.example/?index=0", "Zorvane", "A run",
                     "https://zorvane.example/icon.png",
                     [&got](const zv::SocialResult& r) { got.push_back(r); });
    EXPECT_EQ(prompt.link, "https://zorvane.example/?index=0");
    EXPECT_EQ(prompt.photo, "https://zorvane.example/icon.png");
    // A false outcome is reported as cancelled, and the later true must not replace it.
    prompt.finish(false);
    prompt.finish(true);  // once only
    Poll(social);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].cancelled);
    EXPECT_TRUE(http.sent.empty());
}

TEST(AccountFile, ADamagedOrOpenFileIsHandledSafely) {
    char tmpl[] = "/tmp/zv-account-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/account.json";
    zv::AccountFile a;
    EXPECT_FALSE(zv::AccountFile::Load(path, a));  // missing
    // This is valid JSON, but the values do not have the form of an id and a token, so parsing
    // alone must not be enough for Load to succeed.
    std::ofstream(path) << "{\"id\":\"not hex\",\"token\":\"short\"}";
    EXPECT_FALSE(zv::AccountFile::Load(path, a));
    std::ofstream(path) << "not json at all";
    EXPECT_FALSE(zv::AccountFile::Load(path, a));
    // Save runs over the damaged file left by the step before, so a bad file must not block a new
    // account.
    ASSERT_TRUE(zv::AccountFile::Save(path, {kId, kToken}));
    chmod(path.c_str(), 0644);  // someone opened it up: reading takes it back to the user alone
    ASSERT_TRUE(zv::AccountFile::Load(path, a));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(a.id, kId);
    std::filesystem::remove_all(tmpl);
}

TEST(MailDraft, SubjectAndBodyAreEncodedIntoOneArgument) {
    // A raw & in the text would start a new mailto field, so it becomes %26. Spaces become %20 and
    // the line break %0A.
    EXPECT_EQ(zv::MailtoAddress("Zorvane", "I scored 12\nhttps://x.example/?a=1&b=2"),
              "mailto:?subject=Zorvane&body=I%20scored%2012%0Ahttps%3A%2F%2Fx.example%2F%3Fa%3D1%26b%3D2");
}

TEST(Png, PicturesRoundTripAndScaleToTheAvatarSize) {
    zv::Picture wide;
    wide.width = 300;
    wide.height = 200;
    wide.rgba.resize(300u * 200u * 4u);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            uint8_t* p = &wide.rgba[(static_cast<size_t>(y) * 300u + static_cast<size_t>(x)) * 4u];
            p[0] = x < 150 ? 255 : 0;  // left half red, right half blue
            p[1] = 0;
            p[2] = x < 150 ? 0 : 255;
            p[3] = 255;
        }
    // The crop keeps the middle 200 of 300 columns, 50 to 249, so the colour edge at column 150
    // lands in the middle of the square, at column 64 of 128.
    const zv::Picture square = zv::ScalePicture(wide, 128, 128);
    ASSERT_EQ(square.width, 128);
    ASSERT_EQ(square.height, 128);
    EXPECT_EQ(square.rgba[0], 255);  // the centred crop keeps both halves
    // Row 64, last column, blue channel: (64 x 128 + 127) x 4 + 2 = 33278.
    EXPECT_EQ(square.rgba[(64u * 128u + 127u) * 4u + 2], 255);
    const std::vector<uint8_t> png = zv::EncodePng(square);
    zv::Picture back;
    ASSERT_TRUE(zv::DecodeAnyPicture(png, back));
    // PNG is lossless, so the bytes must match exactly, not just nearly.
    EXPECT_EQ(back.rgba, square.rgba);
    // The data begins like a PNG signature but then departs from it and ends, so decoding must
    // report failure.
    EXPECT_FALSE(zv::DecodePng({0x89, 'P', 'N', 'G', 1, 2, 3}, back));
}

}  // namespace
