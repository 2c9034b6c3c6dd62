// The game's social client against the real score service: the login dialog makes the account, the
// invite dialog pairs friends both ways (a friend's code typed in, the player's own code used by another
// machine), the score sync posts the best score and the friends' board comes back ordered, with its rivals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/GameServices.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/TextInput.h"
#include "engine/util/Log.h"
#include "fakes/FakeDevice.h"
#include "http.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"
#include "server/scores/ScoresFixture.h"
#include "social.h"
#include "social/FacebookController.h"
#include "social/MessageInviteFB.h"
#include "social/SocialPanels.h"

namespace {

using namespace scorestest;
using nlohmann::json;

// Another machine's account on the service: made, scored and given its code over plain HTTP.
struct Remote {
    // The token goes with each later request of this account, and the code is what another player
    // enters to become its friend.
    std::string id, token, code;
};

// Members are destroyed in reverse order, so the social client goes before the http object it was
// built on, and the service process before the directory that holds its database and log. Keep
// that order when adding members.
struct SocialWithService : ::testing::Test {
    TempDir dir;
    std::unique_ptr<ScoresProcess> service;
    std::unique_ptr<httplib::Client> remote;
    zv::Engine engine;
    zv::FakeDevice device;
    zv::CurlHttp http{5};
    std::unique_ptr<zv::DesktopSocial> social;
    std::string base, accountPath;
    std::vector<std::string> gameLog;

    void SetUp() override {
        service = std::make_unique<ScoresProcess>((dir.path / "scores.sqlite").string(),
                                                  (dir.path / "service.log").string());
        // The port goes into every address below, so nothing can be set up without it. A fatal
        // failure here also keeps the test body from running.
        ASSERT_NE(service->port(), 0);
        remote = service->Client();
        const std::string address = "http://127.0.0.1:" + std::to_string(service->port()) + "/";
        base = address + "social";
        accountPath = (dir.path / "data" / "zorvane" / "account.json").string();
        social = std::make_unique<zv::DesktopSocial>(http, base, accountPath);
        // The sink keeps the game's log for failure messages and for the token check at the end.
        // It captures this fixture, so TearDown has to remove it before the fixture is gone.
        zv::Log::SetSink([this](zv::LogLevel, const std::string& line) { gameLog.push_back(line); });

        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.random.Seed(7);
        device.uniqueId = "game-device-social";
        device.systemLanguage = "English";
        // The links start as paths relative to the service and get its address put in front.
        // Modules must be reset before this, since a second pass over the same links would prefix
        // them twice.
        for (std::string* link :
             {&Modules.linkPost, &Modules.linkGet, &Modules.linkGetCountry, &Modules.linkGetDataMultiplayer,
              &Modules.linkGetMissions, &Modules.linkGetChallenge})
            *link = address + *link;
        Modules.linkSocial = base;
        GameServices services;
        services.device = &device;
        services.http = &http;
        services.social = social.get();
        // The services are handed over before the game starts, so its first requests already go to
        // the local service.
        GameServices::Use(engine, services);
        StartGame(engine, ZV_CONTENT_DIR);
    }
    void TearDown() override {
        zv::Log::SetSink(nullptr);
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    // One second is 60 frames, but the frames run much faster than real time. The short sleep
    // while a request is pending gives the service time to answer before the game's seconds are
    // used up. The condition is checked once more at the end, so a change made by the last step
    // still counts.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) {
            engine.Step(1.0f / 60.0f);
            if (http.Pending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // An empty token leaves the header out, as when an account is created and no token exists yet.
    // The result is empty if the request itself failed, so check it before reading the status.
    httplib::Result RemotePost(const std::string& path, const std::string& token, const std::string& body) {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        return remote->Post(("/social" + path).c_str(), h, body, "application/x-www-form-urlencoded");
    }
    // The order matters: creating the account returns the token that posting the score and asking
    // for the invite code both need.
    Remote MakeRemote(const std::string& name, int score) {
        Remote r;
        auto made = RemotePost("/accounts", "", "name=" + name);
        EXPECT_TRUE(made && made->status == 200);
        json j = json::parse(made->body);
        r.id = j["id"];
        r.token = j["token"];
        EXPECT_EQ(RemotePost("/me/scores", r.token, "score=" + std::to_string(score))->status, 200);
        r.code = json::parse(RemotePost("/me/invite", r.token, "")->body)["code"];
        return r;
    }
    // The game's and the service's logs, for a failure's message.
    std::string Logs() const {
        std::ifstream in(dir.path / "service.log");
        std::string out(std::istreambuf_iterator<char>(in), {});
        for (const auto& line : gameLog) out += "\n" + line;
        return out;
    }
    // The assertion returns only from this helper, so after a failure here the calling test goes
    // on.
    static void Type(zv::GameObject* field, const std::string& text) {
        auto* in = field ? field->GetComponent<zv::TextInput>() : nullptr;
        ASSERT_NE(in, nullptr);
        in->Focus();
        in->ApplyTyping("", 64, false);  // what the field offers is cleared first
        in->ApplyTyping(text, 0, true);
    }
};

TEST_F(SocialWithService, TheGameLogsInBefriendsPostsAndReadsItsFriendsBoard) {
    // Bob will be added by his code and Carol will use Ann's code, but Dave is never befriended.
    // His 70000 is the highest score, so a board that was not limited to friends would show him
    // first.
    Remote bob = MakeRemote("Bob", 9000), carol = MakeRemote("Carol", 50000),
           dave = MakeRemote("Dave", 70000);
    ASSERT_TRUE(RunUntil([] { return FacebookController::Instance() && SocialPanels::Login(); }, 120.0f));
    FacebookController* fb = FacebookController::Instance();
    // Taken before the login, which pays a bonus of 10000 coins.
    const int coins = Modules.totalCoin;

    // The login dialog: a name typed, a drawn avatar picked, OK.
    fb->FBlogin();
    ASSERT_TRUE(RunUntil([] { return UiHooks::Shown(&SocialPanels::Login()->gameObject()); }, 2.0f));
    SocialLoginDialog* login = SocialPanels::Login();
    Type(login->inputName.Get(), "Ann");
    login->ChooseAvatar(2);
    login->ButtonOkClick();
    // Waits for the name and the avatar together, because the checks below need both and they need
    // not arrive in the same frame.
    ASSERT_TRUE(RunUntil([] { return Modules.fbName == "Ann" && Modules.fbMyAvatar != ""; }, 10.0f))
        << "name " << Modules.fbName << ", dialog says: " << UiHooks::Text(login->message.Get()) << "; "
        << Logs();
    EXPECT_TRUE(social->IsLoggedIn());
    EXPECT_EQ(Modules.fbID, social->UserId());
    EXPECT_EQ(Modules.bonusFacebook, "Yes");
    EXPECT_EQ(Modules.totalCoin, coins + 10000);
    EXPECT_EQ(Modules.fbLinkAvatar, base + "/" + Modules.fbID + "/picture?g&width=128&height=128");
    zv::AccountFile account;
    // Reading the file back gives the test the token, used below to ask the service about this
    // account and to search the logs.
    ASSERT_TRUE(zv::AccountFile::Load(accountPath, account));
    EXPECT_EQ(account.id, Modules.fbID);
    struct stat st {};
    ASSERT_EQ(stat(accountPath.c_str(), &st), 0);
    // The mask keeps only the permission bits. The file holds the token, so nobody but its owner
    // may read or write it.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // The service made the account with the picture the player picked.
    auto me = remote->Get("/social/me", {{"Authorization", "Bearer " + account.token}});
    ASSERT_TRUE(me);
    EXPECT_EQ(json::parse(me->body)["first_name"], "Ann");
    auto picture = remote->Get(("/social/" + account.id + "/picture").c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");

    // The invite dialog: Ann adds Bob by his code; Carol, elsewhere, uses Ann's code meanwhile.
    zv::GameObject* cam = engine.Find("Main Camera");
    ASSERT_NE(cam, nullptr);
    auto* invite = cam->GetComponent<PageMainGame>()->inviteFBBox.Get()->GetComponent<MessageInviteFB>();
    invite->StartShowMessage();
    invite->ButtonInviteClick();
    ASSERT_TRUE(RunUntil([] { return UiHooks::Shown(&SocialPanels::Invite()->gameObject()); }, 5.0f));
    SocialInviteDialog* dialog = SocialPanels::Invite();
    const std::string ownCode = UiHooks::Text(dialog->textCode.Get());
    EXPECT_EQ(ownCode.size(), 8u);
    Type(dialog->inputCode.Get(), bob.code);
    dialog->ButtonAddFriendClick();
    // Searching backwards from position 0 matches only at the start, so this waits for a message
    // that begins with "Bob".
    ASSERT_TRUE(RunUntil([&] { return UiHooks::Text(dialog->message.Get()).rfind("Bob", 0) == 0; }, 5.0f))
        << UiHooks::Text(dialog->message.Get());
    // Bob's side shows the same pairing: asked who used his code, the service names Ann's account.
    EXPECT_EQ(json::parse(RemotePost("/me/invite/accepted", bob.token, "")->body)["to"], account.id);
    // Carol joins over plain HTTP while the dialog is open, so the game learns of it only by
    // asking the service.
    auto carolJoins = RemotePost("/me/friends", carol.token, "code=" + ownCode);
    ASSERT_TRUE(carolJoins);
    EXPECT_EQ(carolJoins->status, 200);
    // Closing the dialog asks who used the code: Carol, paid once.
    const int beforeReward = Modules.totalCoin;
    dialog->ButtonCloseClick();
    ASSERT_TRUE(RunUntil([&] { return Modules.totalCoin == beforeReward + 300; }, 5.0f));

    // The score sync: the check finds no stored score, so the best score is posted; then the board.
    Modules.totalScore = 5000.0f;
    Modules.countryEnemy = 0;
    fb->getEnemy = true;
    fb->PostScore(true);
    // The post must be finished before the board is read, or the board could come back without
    // Ann's 5000.
    ASSERT_TRUE(RunUntil([&] { return fb->isPostDone; }, 5.0f));
    fb->isPostDone = false;
    fb->GetScores();
    ASSERT_TRUE(RunUntil([&] { return fb->isGetDone; }, 5.0f));
    std::vector<std::string> board;
    for (const auto& e : fb->scoresList) board.push_back(e.name + ":" + e.score);
    // The highest score comes first, and the player's own row is part of the board.
    EXPECT_EQ(board, (std::vector<std::string>{"Carol:50000", "Bob:9000", "Ann:5000"}));  // no Dave
    EXPECT_EQ(Modules.fbNameEnemy, (std::vector<std::string>{"Carol", "Bob", "Ann"}));
    // The rival lists share the order of the board, so index 1 is Bob in the names and in the
    // avatars.
    EXPECT_EQ(Modules.fbAvatarEnemy[1], base + "/" + bob.id + "/picture?g&width=128&height=128");
    // Bob's own board, read elsewhere, shows Ann's posted score.
    auto bobs = remote->Get("/social/app/scores", {{"Authorization", "Bearer " + bob.token}});
    ASSERT_TRUE(bobs);
    EXPECT_NE(bobs->body.find(R"({"score":5000,"user":{"id":")" + account.id + R"(","name":"Ann"}})"),
              std::string::npos)
        << bobs->body;
    (void)dave;

    // Neither side ever logged the token.
    std::ifstream in(dir.path / "service.log");
    // Read at the very end so that it covers the login, the invites and the score requests, all of
    // which used the token.
    const std::string serviceLog(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(serviceLog.find(account.token), std::string::npos);
    for (const auto& line : gameLog) EXPECT_EQ(line.find(account.token), std::string::npos) << line;
}

}  // namespace
