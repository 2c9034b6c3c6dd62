// The social controller against a recording network: the once-only login reward, the score sync (what
// is posted), the friends list (striped rows, first names, rivals at or above the best score), the
// invitation reward, and each request chain reading only its own answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "fakes/FakeSocial.h"
#include "progress/SaveLoadData.h"
#include "scene/UiKit.h"
#include "social/FacebookController.h"
#include "social/MessageInviteFB.h"

namespace {

using zv::GameObject;

// Modules is global and holds raw pointers to this fixture's engine and social, so each test links
// them in SetUp and drops them in TearDown. A test scripts answers with Reply, calls the code
// under test, pumps with Poll, then reads what social recorded and what changed in Modules.
struct Controller : ::testing::Test {
    zv::Engine engine;
    zv::FakeSocial social;
    FacebookController* fb = nullptr;
    GameObject* tmpl = nullptr;

    void SetUp() override {
        // The reset has to come first, because it would wipe the engine and social pointers
        // assigned below.
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        Modules.engine = &engine;
        Modules.social = &social;
        social.initialised = true;
    }
    // Runs before the fixture's members are destroyed, so neither the save store nor Modules still
    // points at a dead engine or social when the next test starts.
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    // Kept out of SetUp because the reward and sharing tests need no controller. fb and tmpl stay
    // null until this runs, so a test that logs in, posts or calls Rows must call it first.
    void Create() {
        fb = engine.CreateObject("FacebookController")->AddComponent<FacebookController>();
        // A friends list template as the results page has one: "Content" holding the row "Item".
        tmpl = UiKit::Rect(engine, nullptr, "ListTemplate", {0.5f, 1.0f}, {0, 0}, {448, 54});
        GameObject* content = UiKit::Fill(engine, tmpl, "Content");
        GameObject* item =
            UiKit::Panel(engine, content, "Item", {0.5f, 1.0f}, {0, 0}, {440, 48}, {0.5f, 0.6f, 0.7f, 1.0f});
        UiKit::Icon(engine, item, "Avatar", {0, 0.5f}, {0, 0}, {40, 40}, "star");
        for (const char* name : {"Name", "Score", "Index"})
            UiKit::Text(engine, item, name, {0, 0.5f}, {0, 0}, {100, 40}, "", 20, zv::TextAlign::MiddleLeft);
        tmpl->SetActive(false);
        fb->panelListFriend = tmpl;
    }
    // One round may not finish a chain, since handling one answer can start the next request. Six
    // rounds cover the chains tested here.
    void Poll() {
        for (int i = 0; i < 6; ++i) social.Poll();
    }
    // Keeps call order and duplicates, so a caller can count repeated requests as well as look for
    // a path.
    std::vector<std::string> Paths(zv::SocialMethod method) const {
        std::vector<std::string> out;
        for (const auto& c : social.calls)
            if (c.method == method) out.push_back(c.path);
        return out;
    }
    // Reads the filled list through panelGetInfo, not the template. A missing list or a missing
    // "Content" gives an empty vector, so a size assertion fails before any row is dereferenced.
    std::vector<GameObject*> Rows() const {
        std::vector<GameObject*> rows;
        GameObject* list = fb->panelGetInfo.Get();
        GameObject* content = list ? list->FindChild("Content") : nullptr;
        for (size_t i = 0; content && i < content->ChildCount(); ++i) rows.push_back(content->Child(i));
        return rows;
    }
    // Takes the first field of the first post to the score path and ignores later posts, so a test
    // with several rounds has to clear calls between them. "(none)" cannot be mistaken for a
    // number.
    std::string PostedScore() const {
        for (const auto& c : social.calls)
            if (c.path == "/me/scores" && c.method == zv::SocialMethod::post && !c.fields.empty())
                return c.fields[0].second;
        return "(none)";
    }
};

TEST_F(Controller, FirstLoginPaysTenThousandOnceAndFetchesNameAndPicture) {
    Create();
    social.Reply("/me?fields=first_name", R"({"id":"00000000000000a1","first_name":"Mira"})");
    social.ReplyPicture("/me/picture", 150, 150);
    // An empty recipient list pays no invitation coins, so the total checked below is the login
    // reward alone.
    social.Reply("/me/invite/accepted", R"({"to":""})");
    fb->FBlogin();
    Poll();
    EXPECT_EQ(social.readLogins.back(),
              (std::vector<std::string>{"user_friends", "public_profile", "email"}));
    // Publishing is asked for in a login of its own, apart from the read permissions above.
    EXPECT_EQ(social.publishLogins.back(), std::vector<std::string>{"publish_actions"});
    EXPECT_EQ(Modules.totalCoin, 10000);
    EXPECT_EQ(Modules.bonusFacebook, "Yes");
    EXPECT_EQ(Modules.fbID, "00000000000000a1");
    EXPECT_EQ(Modules.fbName, "Mira");
    EXPECT_EQ(Modules.fbLinkAvatar,
              "http://127.0.0.1:8470/social/00000000000000a1/picture?g&width=128&height=128");
    ASSERT_NE(FacebookController::myAvatarPicture, nullptr);
    // The answer was 150 x 150, so 128 shows that the picture is scaled before it is kept.
    EXPECT_EQ(FacebookController::myAvatarPicture->width, 128);
    fb->FBlogin();  // a later login pays nothing
    Poll();
    EXPECT_EQ(Modules.totalCoin, 10000);

    // The saved "Yes" holds in a later game too.
    Modules = {};
    // The reset dropped these pointers too, so they go back before loading. The save store still
    // refers to the same prefs, which is how LoadDataSave finds what the first login wrote.
    Modules.engine = &engine;
    Modules.social = &social;
    Modules.LoadDataSave();
    EXPECT_EQ(Modules.bonusFacebook, "Yes");
    EXPECT_EQ(Modules.totalCoin, 10000);
    fb->FBlogin();
    Poll();
    EXPECT_EQ(Modules.totalCoin, 10000);
}

TEST_F(Controller, ACancelledOrFailedLoginChangesNothing) {
    Create();
    for (bool cancelled : {true, false}) {
        // Each round starts from a fresh result and sets just one signal, the cancelled flag or
        // the error text, so either one must stop the login by itself.
        social.loginResult = {};
        social.loginResult.cancelled = cancelled;
        if (!cancelled) social.loginResult.error = "service down";
        fb->FBlogin();
        Poll();
        EXPECT_EQ(Modules.totalCoin, 0);
        EXPECT_EQ(Modules.bonusFacebook, "No");
        EXPECT_EQ(Modules.fbID, "Null");
        // Logins are recorded in readLogins and publishLogins, not here, so an empty list means
        // that no request followed the failed login.
        EXPECT_TRUE(social.calls.empty());
    }
}

TEST_F(Controller, InvitationRewardIsPerFriendUpToWhatIsLeftToday) {
    // maxLeft is the allowance before the answer; coins and left are the expected values after it.
    // In each row coins + left equals maxLeft, as what is paid comes off the allowance.
    struct Case {
        std::string answer;
        int maxLeft, coins, left;
    };
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += (i ? "," : "") + std::to_string(1000 + i);
    // A recipient is worth 300 coins, cut to the allowance: 3 recipients pay 900 and leave 4100,
    // 20 would pay 6000 but stop at 5000, and 2 would pay 600 but get the 400 that remain.
    const Case cases[] = {
        {R"({"to":"11,22,33"})", 5000, 900, 4100},
        {R"({"to":")" + twenty + R"("})", 5000, 5000, 0},
        {R"({"to":"11,22"})", 400, 400, 0},
        {R"({"to":""})", 5000, 0, 5000},    // nobody accepted
        {R"({"other":1})", 5000, 0, 5000},  // no recipients
        {"not json", 5000, 0, 5000},        // a broken answer pays nothing
    };
    for (const Case& c : cases) {
        Modules.totalCoin = 0;
        Modules.coinMaxInvite = c.maxLeft;
        zv::SocialResult r;
        r.rawResult = c.answer;
        MessageInviteFB::RewardInviteFB(r);
        EXPECT_EQ(Modules.totalCoin, c.coins) << c.answer;
        EXPECT_EQ(Modules.coinMaxInvite, c.left) << c.answer;
    }
    // The recipient list is well formed here, so the error alone must block the reward. The last
    // case left the allowance at 5000; a payment would bring it to 4700.
    zv::SocialResult failed;
    failed.error = "cancelled";
    failed.rawResult = R"({"to":"11"})";
    MessageInviteFB::RewardInviteFB(failed);
    EXPECT_EQ(Modules.coinMaxInvite, 5000);
}

TEST_F(Controller, FriendsListStripesEvenRowsShowsFirstNamesAndTakesRivalsAtTheBestScore) {
    Create();
    Modules.totalScore = 500.0f;
    Modules.countryEnemy = 0;  // friends as rivals
    // Arms the taking of rivals for the next list. The load clears the flag again, as checked
    // below, so it has to be set before each load that should take them.
    fb->getEnemy = true;
    social.Reply("/app/scores", R"({"data":[
        {"score":900,"user":{"name":"Ana Maria Lopes","id":"1111111111111111"}},
        {"score":500,"user":{"name":"Bo","id":"2222222222222222"}},
        {"score":499,"user":{"name":"Cy Twain","id":"3333333333333333"}},
        {"score":"12","user":{"name":"Dee","id":"../accounts"}}]})");
    // Only the first friend's picture gets an answer, which is why the avatar check further down
    // looks at row 0 alone.
    social.ReplyPicture("/1111111111111111/picture", 128, 128);
    fb->checkScore = false;
    fb->GetScores();
    Poll();
    EXPECT_TRUE(fb->isGetDone);
    EXPECT_FALSE(fb->getEnemy);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    const glm::vec4 base{0.5f, 0.6f, 0.7f, 1.0f};
    const char* names[] = {"Ana", "Bo", "Cy", "Dee"};
    // The last score was sent as a JSON string and the others as numbers; both kinds must read the
    // same.
    const char* scores[] = {"900", "500", "499", "12"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(UiHooks::Text(rows[i]->FindChild("Name")), names[i]);
        EXPECT_EQ(UiHooks::Text(rows[i]->FindChild("Score")), scores[i]);
        EXPECT_EQ(UiHooks::Text(rows[i]->FindChild("Index")), std::to_string(i + 1));
        const glm::vec4 colour = rows[i]->GetComponent<zv::Image>()->color;
        // The index counts from zero, so odd values are the even rows 2 and 4. Their colour is the
        // template's multiplied channel by channel with colorListLine; rows 1 and 3 keep the
        // template's colour.
        EXPECT_EQ(colour, i % 2 == 1 ? base * Modules.colorListLine : base) << "row " << i + 1;
    }
    EXPECT_NE(rows[0]->FindChild("Avatar")->GetComponent<zv::Image>()->picture, nullptr);
    // Equal to the best is a rival; one below is not.
    EXPECT_EQ(Modules.fbNameEnemy, (std::vector<std::string>{"Ana", "Bo"}));
    // Names, scores and avatars are parallel lists: index 1 is Bo in all three, so they must be
    // filled together and in the same order.
    EXPECT_EQ(Modules.fbHighScore, (std::vector<float>{900.0f, 500.0f}));
    EXPECT_EQ(Modules.fbAvatarEnemy[1],
              "http://127.0.0.1:8470/social/2222222222222222/picture?g&width=128&height=128");
    // Pictures are asked for the well-formed ids only.
    const auto gets = Paths(zv::SocialMethod::get);
    EXPECT_EQ(std::count(gets.begin(), gets.end(), "/3333333333333333/picture?g&width=128&height=128"), 1);
    // The fourth friend's id contains "..", which would lead the request to another path. The row
    // is still listed, but no picture is asked for.
    for (const auto& p : gets) EXPECT_EQ(p.find(".."), std::string::npos);

    // With the country setting the friends list never touches the rivals.
    Modules.countryEnemy = 1;
    // Marker values that do not occur in the answer, so any write to the rival lists shows.
    // getEnemy is armed again below, which leaves the country setting as the one thing holding the
    // lists back.
    Modules.fbNameEnemy = {"Keep"};
    Modules.fbHighScore = {7.0f};
    Modules.fbAvatarEnemy = {"Null"};
    fb->getEnemy = true;
    fb->GetScores();
    Poll();
    EXPECT_EQ(Modules.fbNameEnemy, std::vector<std::string>{"Keep"});
    EXPECT_EQ(Modules.fbHighScore, std::vector<float>{7.0f});
}

TEST_F(Controller, TheCheckPostsTheBestScoreOnlyWhenTheStoredOneIsBelowIt) {
    struct Case {
        const char* stored;  // the own entry, or "" for none
        float best;
        const char* posted;
    };
    const Case cases[] = {
        {"100", 500.0f, "500"},  // below: the best score
        {"500", 500.0f, "500"},  // equal: the stored one again
        {"700", 500.0f, "700"},  // higher: the stored one again
        {"", 320.0f, "320"},     // none stored yet
        {"1", 2.5f, "2"},        // halves go to the even neighbour
        {"1", 3.5f, "4"},
    };
    Create();
    social.Reply("/me/scores", R"({"success":true})");
    for (const Case& c : cases) {
        // PostedScore reads the first post it finds, so an earlier round's post must not remain.
        social.calls.clear();
        // Keeps the first answer, the success reply registered before the loop, and drops the
        // previous round's own-score reply. In the first round the range is empty, which erase
        // accepts.
        social.answers.erase(social.answers.begin() + 1, social.answers.end());
        const std::string own = *c.stored ? R"({"data":[{"score":)" + std::string(c.stored) +
                                                R"(,"user":{"name":"Me","id":"00000000000000a1"}}]})"
                                          : R"({"data":[]})";
        social.Reply("/00000000000000a1/scores", own);
        social.loggedIn = true;
        Modules.totalScore = c.best;
        // One controller serves all the cases, so the score and the done flag left by the previous
        // round are cleared before posting.
        fb->oldScore = 0;
        fb->isPostDone = false;
        fb->PostScore(true);
        Poll();
        EXPECT_EQ(PostedScore(), c.posted) << c.stored << " vs " << c.best;
        EXPECT_TRUE(fb->isPostDone);
    }
    // A failed post still lets the results page go on to the list.
    social.answers.clear();
    fb->isPostDone = false;
    fb->PostScore(false);
    Poll();
    EXPECT_TRUE(fb->isPostDone);
}

TEST_F(Controller, TwoChainsNeverReadEachOthersAnswer) {
    Create();
    social.loggedIn = true;
    Modules.totalScore = 50.0f;
    social.Reply("/00000000000000a1/scores",
                 R"({"data":[{"score":10,"user":{"name":"Me","id":"00000000000000a1"}}]})");
    social.Reply("/app/scores", R"({"data":[{"score":80,"user":{"name":"Ana","id":"1111111111111111"}},
                                            {"score":10,"user":{"name":"Me","id":"00000000000000a1"}}]})");
    social.Reply("/me/scores", R"({"success":true})");
    // The results page starts a check; before it is answered the rival loader asks for the list.
    fb->PostScore(true);
    // The flag changes while the check's request is still unanswered. A chain that looked at the
    // controller's current flag when its answer came, rather than at its own purpose, would take
    // the wrong branch.
    fb->checkScore = false;
    fb->GetScores();
    Poll();
    // One post, of the best score (the check saw 10): the list answer did not pass for a check.
    const auto posts = Paths(zv::SocialMethod::post);
    EXPECT_EQ(std::count(posts.begin(), posts.end(), "/me/scores"), 1);
    // Had the check read the list's first entry, it would have seen 80, which is above 50, and
    // posted that score again.
    EXPECT_EQ(PostedScore(), "50");
    // And the friends list is the list answer's, not the check's single own entry.
    EXPECT_TRUE(fb->isGetDone);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(UiHooks::Text(Rows()[0]->FindChild("Name")), "Ana");
}

TEST(ScoreAnswers, MalformedAnswersReadAsEmptyListsAndPicturePathsAreBuiltFromTheirParts) {
    for (const char* body :
         {"", "<html>502</html>", "[1,2]", R"({"data":null})", R"({"nodata":[]})", "{\"data\":"})
        EXPECT_TRUE(FacebookController::DeserializeScores(body).empty()) << body;
    // The bare 7 is skipped. The second element is an object, so it stays as an entry, with "0"
    // and an empty name in place of its unusable fields.
    const auto entries = FacebookController::DeserializeScores(
        R"({"data":[7,{"score":{"x":1},"user":"no"},{"score":42,"user":{"name":"Al Bo","id":"1"}}]})");
    ASSERT_EQ(entries.size(), 2u);  // the number is not an entry
    EXPECT_EQ(entries[0].score, "0");
    EXPECT_EQ(entries[0].name, "");
    EXPECT_EQ(entries[1].score, "42");
    // The full name is kept at this stage; cutting it to the first word is left to FirstWord.
    EXPECT_EQ(entries[1].name, "Al Bo");
    EXPECT_EQ(FacebookController::GetPictureURL("7"), "/7/picture");
    EXPECT_EQ(FacebookController::GetPictureURL("7", 128, 128), "/7/picture?g&width=128&height=128");
    // A size of 0 leaves its parameter out, so a picture can be asked for by height alone.
    EXPECT_EQ(FacebookController::GetPictureURL("7", 0, 64, "square"), "/7/picture?g&height=64&type=square");
    EXPECT_EQ(FacebookController::FirstWord("Ana Maria"), "Ana");
    EXPECT_EQ(FacebookController::FirstWord("Bo"), "Bo");
}

TEST_F(Controller, SharingUnlocksTheCharacterWhateverTheOutcomeAndOnlyOnce) {
    Modules.linkChange = "http://127.0.0.1:8470/Others/ChangeLink.php";
    Modules.linkStoreGame = "?index=0";
    Modules.linkIconGame = "http://127.0.0.1:8470/Others/Icons/IconMarrowfen.png";
    Modules.totalScore = 12345.0f;
    social.shareResult.cancelled = true;
    EXPECT_FALSE(Modules.CheckReceivedFB());
    Modules.ClickShareFB();
    Poll();
    ASSERT_EQ(social.shares.size(), 1u);
    EXPECT_EQ(social.shares[0], "http://127.0.0.1:8470/Others/ChangeLink.php?index=0");
    EXPECT_EQ(social.shareTitles[0], "Zorvane");
    EXPECT_EQ(social.sharePhotos[0], Modules.linkIconGame);
    EXPECT_EQ(
        social.shareDescriptions[0],
        "Zorvane is a fun, addicting, endless running game. I scored 12345 points, in Zorvane, what about "
        "you?");
    EXPECT_TRUE(Modules.CheckReceivedFB());
    social.shareResult = {};
    Modules.ClickShareFB();
    Poll();
    // The second share succeeds where the first was cancelled, and the character must still be
    // listed once.
    EXPECT_EQ(std::count(Modules.listHeroUnlock.begin(), Modules.listHeroUnlock.end(), "002"), 1);
    // The best score in its general form: seven significant digits at most.
    Modules.totalScore = 123456789.0f;
    Modules.ClickShareFB();
    Poll();
    // The spaces on both sides make sure that the whole number matches, not a part of a longer
    // one.
    EXPECT_NE(social.shareDescriptions.back().find(" 1.234568e+08 "), std::string::npos);
}

}  // namespace
