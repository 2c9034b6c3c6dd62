// The social layer in the whole game scene: the main page's share and invite buttons, the results
// page's friends tab, and our login dialog making an account on the (canned) service.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextInput.h"
#include "fakes/FakeHttp.h"
#include "fakes/FakeSocial.h"
#include "pages/PageAchievement.h"
#include "png.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"
#include "social.h"
#include "social/MessageInviteFB.h"
#include "social/MessageShareFB.h"
#include "social/SocialPanels.h"

namespace {

// Runs the real game scene, with answers delivered by the engine's steps instead of explicit
// polls. Start takes the social service as a parameter because the login test uses DesktopSocial
// over a fake network, while the other tests use the fake member.
struct SocialGame : ::testing::Test {
    zv::Engine engine;
    zv::FakeSocial fake;
    // Anything the game may read while starting, such as loggedIn or scripted answers, has to be
    // set on the service before this call. Changes to Modules belong after it, because it begins
    // by resetting them.
    void Start(zv::Social& social) {
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        // A fixed seed keeps the random choices of the scene the same from run to run.
        engine.random.Seed(7);
        Modules.social = &social;
        // The pump holds its own pointer besides the one in Modules, so both must name the same
        // service, or requests would go to one and answers be collected from another.
        engine.System<zv::SocialPump>().social = &social;
        StartGame(engine, ZV_CONTENT_DIR);
        // Gives the start at most 7200 steps, two minutes of game time. Running out is not
        // reported here; it shows in the tests as a null Page.
        for (int i = 0; i < 120 * 60 && engine.ActiveScene() != "MainGame"; ++i) engine.Step(1.0f / 60.0f);
        Run(0.5f);
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    void Run(float seconds) {
        // The step count is cut to a whole number: 0.5 seconds is 30 steps, and a remainder
        // shorter than a frame is dropped.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) engine.Step(1.0f / 60.0f);
    }
    // Null when the camera or its page component is missing, so tests assert on the result before
    // using it.
    PageMainGame* Page() const {
        zv::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<PageMainGame>() : nullptr;
    }
};

TEST_F(SocialGame, ShareUnlocksTheCharacterEvenWhenCancelledThenSkipsTheDialog) {
    Start(fake);
    PageMainGame* page = Page();
    ASSERT_NE(page, nullptr);
    fake.shareResult.cancelled = true;
    page->ButtonShareFacebook();
    Run(0.5f);
    ASSERT_TRUE(UiHooks::Shown(page->shareFBBox.Get()));
    // Opening the dialog must not share anything yet; the request goes out with the dialog's own
    // button.
    EXPECT_TRUE(fake.shares.empty());
    page->shareFBBox->GetComponent<MessageShareFB>()->ButtonShareClick();
    Run(1.0f);
    EXPECT_FALSE(UiHooks::Shown(page->shareFBBox.Get()));
    ASSERT_EQ(fake.shares.size(), 1u);
    EXPECT_TRUE(Modules.CheckReceivedFB());
    // Owned now: the button shares at once, and nothing more is added.
    page->ButtonShareFacebook();
    Run(0.5f);
    EXPECT_FALSE(UiHooks::Shown(page->shareFBBox.Get()));
    EXPECT_EQ(fake.shares.size(), 2u);
    EXPECT_EQ(std::count(Modules.listHeroUnlock.begin(), Modules.listHeroUnlock.end(), "002"), 1);
}

TEST_F(SocialGame, InviteOpensTheDialogAndPaysOrSendsAtOnceWithNothingLeft) {
    fake.loggedIn = true;
    Start(fake);
    PageMainGame* page = Page();
    ASSERT_NE(page, nullptr);
    // Payments are compared with this starting value, so the test does not depend on what the game
    // start put into the total.
    const int coins = Modules.totalCoin;
    Modules.coinMaxInvite = 0;
    page->ButtonInviteFacebook();
    Run(0.5f);
    EXPECT_FALSE(UiHooks::Shown(page->inviteFBBox.Get()));
    ASSERT_EQ(fake.appRequests.size(), 1u);
    EXPECT_EQ(fake.appRequestMax[0], 100);
    // This answer also serves the second request below, where it does pay: three recipients at 300
    // coins make 900 and take the allowance from 5000 to 4100.
    fake.appRequestResult.rawResult = R"({"to":"1111111111111111,2222222222222222,3333333333333333"})";
    Run(0.5f);
    EXPECT_EQ(Modules.totalCoin, coins);  // sent with no answer handling: nothing paid

    Modules.coinMaxInvite = 5000;
    page->ButtonInviteFacebook();
    Run(0.5f);
    ASSERT_TRUE(UiHooks::Shown(page->inviteFBBox.Get()));
    page->inviteFBBox->GetComponent<MessageInviteFB>()->ButtonInviteClick();
    Run(1.0f);
    EXPECT_FALSE(UiHooks::Shown(page->inviteFBBox.Get()));
    EXPECT_EQ(fake.appRequests.size(), 2u);
    EXPECT_EQ(Modules.totalCoin, coins + 900);
    EXPECT_EQ(Modules.coinMaxInvite, 4100);
}

TEST_F(SocialGame, TheResultsPageShowsTheFriendsFromTheScoreBoard) {
    fake.loggedIn = true;
    fake.Reply("/me?fields=first_name", R"({"first_name":"Mira"})");
    // No stored score of our own, so the check finds nothing to compare with and a post follows.
    fake.Reply("/00000000000000a1/scores", R"({"data":[]})");
    fake.Reply("/me/scores", R"({"success":true})");
    fake.Reply("/app/scores", R"({"data":[{"score":900,"user":{"name":"Ana Lopes","id":"1111111111111111"}},
        {"score":100,"user":{"name":"Mira","id":"00000000000000a1"}}]})");
    Start(fake);
    PageMainGame* page = Page();
    ASSERT_NE(page, nullptr);
    page->ButtonRankingClick();
    // Long enough for the check, the post and the list request to follow one another, each waiting
    // for the answer before it.
    Run(4.0f);
    auto* results = page->containAchievement->GetComponent<PageAchievement>();
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(UiHooks::Shown(results->panelFBLogin.Get()));
    EXPECT_FALSE(UiHooks::Shown(results->panelLoading[PageAchievement::friends].Get()));
    zv::GameObject* list = results->panelTop[PageAchievement::friends].Get();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->activeSelf());
    zv::GameObject* content = list->FindChild("Content");
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->ChildCount(), 2u);
    EXPECT_EQ(UiHooks::Text(content->Child(0)->FindChild("Name")), "Ana");
    // This name comes from the first_name answer, not from the score board.
    EXPECT_EQ(UiHooks::Text(results->fbName.Get()), "Mira");
    // The score was posted before the list was asked for.
    std::vector<std::string> order;
    // Collects the two kinds of request in call order. The rfind at position 0 is a prefix test,
    // and cutting to 11 characters drops whatever follows "/app/scores" while the 10 characters of
    // "/me/scores" stay whole.
    for (const auto& c : fake.calls)
        if (c.path == "/me/scores" || c.path.rfind("/app/scores", 0) == 0)
            order.push_back(c.path.substr(0, 11));
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "/me/scores");
    EXPECT_EQ(order[1], "/app/scores");
}

TEST_F(SocialGame, LoggedOutTheFriendsTabInvitesToLogIn) {
    Start(fake);
    PageMainGame* page = Page();
    ASSERT_NE(page, nullptr);
    page->ButtonRankingClick();
    Run(1.0f);
    auto* results = page->containAchievement->GetComponent<PageAchievement>();
    EXPECT_TRUE(results->panelFBLogin->activeSelf());
    EXPECT_FALSE(results->panelLoading[PageAchievement::friends]->activeSelf());
    results->ButtonLoginFacebook();
    // No steps are run in between: the button must ask for the login during the click itself.
    EXPECT_EQ(fake.readLogins.size(), 1u);
}

TEST_F(SocialGame, TheLoginDialogChecksTheNameAndMakesTheAccount) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/zv-social-game-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    zv::FakeHttp http;
    const std::string base = "http://127.0.0.1:8470/social";
    http.Answer(base + "/accounts",
                R"({"id":"0123456789abcdef","token":"AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde"})");
    // The account file lies in the new temporary directory, so no account from an earlier run can
    // be found and the game starts logged out. The service uses http, so http is declared first
    // and outlives it.
    zv::DesktopSocial social(http, base, std::string(tmpl) + "/account.json");
    Start(social);
    // Set after Start, which would have reset it. As with the social service, the pump needs the
    // same pointer as Modules.
    Modules.http = &http;
    engine.System<zv::HttpPump>().http = &http;
    PageMainGame* page = Page();
    ASSERT_NE(page, nullptr);
    page->ButtonRankingClick();
    Run(1.0f);
    auto* results = page->containAchievement->GetComponent<PageAchievement>();
    results->ButtonLoginFacebook();
    Run(0.5f);
    SocialLoginDialog* login = SocialPanels::Login();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(UiHooks::Shown(&login->gameObject()));
    // Every social dialog's window is solid: the page behind never shows through its body.
    for (zv::Component* d :
         std::initializer_list<zv::Component*>{login, SocialPanels::Invite(), SocialPanels::Share()}) {
        ASSERT_NE(d, nullptr);
        zv::GameObject* window = d->gameObject().FindChild("Window");
        auto* img = window ? window->GetComponent<zv::Image>() : nullptr;
        ASSERT_NE(img, nullptr) << d->gameObject().name;
        EXPECT_EQ(img->color.w, 1.0f) << d->gameObject().name;
    }
    auto* name = login->inputName->GetComponent<zv::TextInput>();
    // Finds the first account request, or null if none was sent. The pointer leads into http.sent,
    // so look it up again after more requests instead of keeping it.
    auto accounts = [&http, &base]() -> const zv::FakeHttp::Sent* {
        for (const auto& s : http.sent)
            if (s.url == base + "/accounts") return &s;
        return nullptr;
    };
    name->SetText("two words");  // a space is not in the save alphabet
    login->ButtonOkClick();
    Run(0.5f);
    EXPECT_EQ(accounts(), nullptr);
    EXPECT_FALSE(UiHooks::Text(login->message.Get()).empty());
    name->SetText("Mira-7");
    // A file that is not a PNG picture is refused before anything is sent.
    const std::string notPng = std::string(tmpl) + "/photo.png";
    std::FILE* f = std::fopen(notPng.c_str(), "wb");
    std::fputs("GIF89a", f);
    std::fclose(f);
    login->inputPath->GetComponent<zv::TextInput>()->SetText(notPng);
    login->ButtonOkClick();
    Run(0.5f);
    EXPECT_EQ(accounts(), nullptr);
    // A PNG file of any size goes as a 128 x 128 picture.
    zv::Picture photo;
    // Neither square nor 128 on a side, so the size checks below cannot pass without scaling. The
    // buffer takes four bytes per pixel, 480,000 in all.
    photo.width = 400;
    photo.height = 300;
    photo.rgba.assign(400u * 300u * 4u, 120);
    const std::vector<uint8_t> bytes = zv::EncodePng(photo);
    // Overwrites the same path, so the text already in the dialog's path field now names a valid
    // picture.
    f = std::fopen(notPng.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    login->ButtonOkClick();
    Run(1.0f);
    const zv::FakeHttp::Sent* made = accounts();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->form.size(), 2u);
    EXPECT_EQ(made->form[0], (std::pair<std::string, std::string>{"name", "Mira-7"}));
    EXPECT_EQ(made->form[1].second.rfind("iVBORw0KGgo", 0), 0u);  // a PNG, base64
    EXPECT_NE(login->Chosen().width, 0);
    EXPECT_EQ(login->Chosen().width, 128);
    EXPECT_EQ(login->filePicture.width, 128);
    EXPECT_FALSE(UiHooks::Shown(&login->gameObject()));
    // Making the account also completes the login that the results page asked for, so the id and
    // the first-login reward arrive as they do after an ordinary login.
    EXPECT_TRUE(social.IsLoggedIn());
    EXPECT_EQ(Modules.fbID, "0123456789abcdef");
    EXPECT_EQ(Modules.bonusFacebook, "Yes");
    EXPECT_GE(Modules.totalCoin, 10000);
    std::filesystem::remove_all(tmpl);
}

}  // namespace
