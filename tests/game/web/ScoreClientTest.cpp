// The score client on canned answers: the waiting rule, the one shared record post and its counters,
// list rows, avatar pictures, the rival list and the leaderboard rows.
#include <gtest/gtest.h>

#include "core/UiHooks.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/progress/ProfileFixture.h"
#include "pages/LoadListEnemy.h"
#include "pages/PageAchievement.h"
#include "web/ScoreClient.h"

namespace {

// The score client keeps state between calls, such as the post in flight, so it is reset both
// before and after each test. Otherwise one test could join a post begun by another.
struct ScoreClientFixture : ProfileFixture {
    zv::GameObject* owner = nullptr;
    void SetUp() override {
        ProfileFixture::SetUp();
        ScoreClient::Reset();
        engine->System<zv::HttpPump>().http = &http;
        owner = engine->CreateObject("Owner");
        owner->AddComponent<Holder>();
    }
    void TearDown() override {
        ScoreClient::Reset();
        ProfileFixture::TearDown();
    }
    // Hosts the coroutines and holds the flags they write to, so a flag lives as long as the
    // object that runs its coroutine.
    struct Holder : zv::ComponentT<Holder> {
        bool status = false;
        bool other = false;
    };
    Holder& holder() { return *owner->GetComponent<Holder>(); }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) engine->Step(0.1f);
    }
    // Each comparison adds 0 or 1. Only POSTs to the record address count, so list and picture
    // requests do not disturb the number.
    size_t Posts() const {
        size_t n = 0;
        for (const auto& s : http.sent) n += s.post && s.url == Modules.linkPost;
        return n;
    }
};

TEST_F(ScoreClientFixture, RecordPostSendsTheFieldsAndDoneSubtractsWhatItReported) {
    device.uniqueId = "dev-1";
    // The half is the telling case: 1234.5 is sent as "1234", so halves are not simply rounded up.
    Modules.totalScore = 1234.5f;
    Modules.fbName = "Ann";
    // An empty avatar goes out as the word "Null", and so does the country when none is stored.
    Modules.fbLinkAvatar = "";
    Modules.winNow = 2, Modules.loseNow = 1, Modules.failNow = 3;
    http.Answer(Modules.linkPost, "Done", 5);
    holder().StartCoroutine(ScoreClient::PostRecord(&holder().status));
    Modules.winNow += 1;  // a result decided while the post is in flight
    Run(1.0f);
    EXPECT_TRUE(holder().status);
    ASSERT_EQ(http.sent.size(), 1u);
    const zv::HttpForm expected = {{"table", "useZorvaneRun"},
                                   {"idUser", "dev-1"},
                                   {"name", "Ann"},
                                   {"avatar", "Null"},
                                   {"score", "1234"},
                                   {"country", "Null"},
                                   {"win", "2"},
                                   {"lose", "1"},
                                   {"fail", "3"}};
    EXPECT_EQ(http.sent[0].form, expected);
    // The form reported 2 wins and the counter stood at 3 when the answer came, so 3 - 2 leaves 1
    // for the next post. Setting the counter to zero would lose the win decided in between.
    EXPECT_EQ(Modules.winNow, 1);
    EXPECT_EQ(Modules.loseNow, 0);
    EXPECT_EQ(Modules.failNow, 0);
}

TEST_F(ScoreClientFixture, AnythingButDoneIsAFailureAndKeepsTheCounters) {
    struct Case {
        std::string body, error;
    };
    // Only the exact text "Done" is a success. Another case or a trailing newline fails just like
    // a transport error, and the wins stay to be reported later.
    for (const Case& c :
         std::vector<Case>{{"done", ""}, {"Done\n", ""}, {"Error", ""}, {"", "connection refused"}}) {
        SCOPED_TRACE(c.body + c.error);
        ScoreClient::Reset();
        http.replies.clear();
        if (c.error.empty())
            http.Answer(Modules.linkPost, c.body);
        else
            http.Fail(Modules.linkPost, c.error);
        Modules.winNow = 4;
        holder().status = false;
        holder().StartCoroutine(ScoreClient::PostRecord(&holder().status));
        Run(1.0f);
        EXPECT_FALSE(holder().status);
        EXPECT_EQ(Modules.winNow, 4);
    }
}

TEST_F(ScoreClientFixture, OnePostInFlightIsSharedAndALateAnswerStillCounts) {
    http.Answer(Modules.linkPost, "Done", 120);  // 12 s at one poll per 0.1 s frame
    // The second call finds a post in flight and waits for it instead of sending its own. Each
    // caller has its own flag, and the one answer sets both.
    holder().StartCoroutine(ScoreClient::PostRecord(&holder().status));
    holder().StartCoroutine(ScoreClient::PostRecord(&holder().other));
    // About 110 polls, so the reply due at the 120th is still out. The 2 s that follow take it
    // past that point.
    Run(11.0f);
    EXPECT_FALSE(holder().status);
    Run(2.0f);
    EXPECT_TRUE(holder().status);
    EXPECT_TRUE(holder().other);
    EXPECT_EQ(Posts(), 1u);
    // Once settled, the next caller gets a new post.
    holder().StartCoroutine(ScoreClient::PostRecord(nullptr));
    // No step has run since the call, so starting the coroutine already carries it as far as
    // sending the request. The null argument shows that the result flag is optional.
    EXPECT_EQ(Posts(), 2u);
}

TEST_F(ScoreClientFixture, ADeviceWithoutIdentifierSkipsThePostButLoadsLists) {
    device.uniqueId = "Null";
    holder().StartCoroutine(ScoreClient::PostRecord(&holder().status));
    // Skipping the post reports success at once, without a step, so a caller that waits for the
    // flag before loading its lists is not held up.
    EXPECT_TRUE(holder().status);
    EXPECT_EQ(Posts(), 0u);
    ScoreClient::RequestCountry();
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, Modules.linkGetCountry);
}

TEST(ScoreRows, ListAnswersSplitIntoRowPositions) {
    // No value means there was no list at all, which callers can tell apart from a list with rows.
    // BuildList relies on this to keep what it already shows.
    EXPECT_FALSE(ScoreClient::ParseListBody("null"));
    EXPECT_FALSE(ScoreClient::ParseListBody(""));
    // The blank line stays as an empty row, so later rows keep their position: Bo is at index 2,
    // not 1. The fourth field of that row is ignored.
    auto rows = ScoreClient::ParseListBody("Ann;Null;500\n\nBo;http://a/b.jpg;300;extra");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].name, "Ann");
    EXPECT_EQ((*rows)[0].avatar, "Null");
    EXPECT_TRUE((*rows)[1].empty);
    EXPECT_EQ((*rows)[2].avatar, "http://a/b.jpg");
    EXPECT_EQ((*rows)[2].score, "300");
    // Short rows read as empty fields, and the list goes on.
    rows = ScoreClient::ParseListBody("OnlyName\nA;B\nC;Null;9");
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].name, "OnlyName");
    EXPECT_EQ((*rows)[0].avatar, "");
    EXPECT_EQ((*rows)[1].score, "");
    EXPECT_EQ((*rows)[2].score, "9");
}

// Each pixel stores its own position, so the checks can tell which source pixel an output pixel
// came from. Red is the column; the row goes up to 299 and does not fit in one byte, so green
// holds the low part and blue the high part: 299 is 43 + 256 * 1.
TEST(ScoreRows, AvatarIsTheLowerLeftAtMost128) {
    zv::Picture pic;
    pic.width = 200, pic.height = 300;
    pic.rgba.resize(200 * 300 * 4);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = &pic.rgba[(static_cast<size_t>(y) * 200 + x) * 4];
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y),
            p[2] = static_cast<uint8_t>(y >> 8);
            p[3] = 255;
        }
    auto out = ScoreClient::AvatarPicture(pic);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 128);
    EXPECT_EQ(out->height, 128);
    // Output row 0 (bottom) is the picture's last row; column 0 its first column.
    auto at = [&](int x, int r) { return &out->rgba[(static_cast<size_t>(r) * 128 + x) * 4]; };
    EXPECT_EQ(at(0, 0)[0], 0);
    EXPECT_EQ(at(0, 0)[1] + 256 * at(0, 0)[2], 299);
    EXPECT_EQ(at(127, 127)[0], 127);
    // Output rows count upwards from the bottom, so row 127 comes from source row 299 - 127 = 172.
    // A crop from the top or an unflipped copy would give another number.
    EXPECT_EQ(at(127, 127)[1] + 256 * at(127, 127)[2], 172);
    zv::Picture small;
    small.width = 20, small.height = 10;
    small.rgba.assign(20 * 10 * 4, 7);
    // A picture smaller than 128 on both sides keeps its size and is not scaled up.
    out = ScoreClient::AvatarPicture(small);
    EXPECT_EQ(out->width, 20);
    EXPECT_EQ(out->height, 10);
    EXPECT_FALSE(ScoreClient::AvatarPicture(zv::Picture{}));
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "Null", "http://", "ftp://a/b"})
        EXPECT_FALSE(ScoreClient::IsWebAddress(url)) << url;
    EXPECT_TRUE(ScoreClient::IsWebAddress("HTTPS://a.example/p.jpg"));
}

TEST_F(ScoreClientFixture, AFailedAvatarDownloadKeepsThePlaceholder) {
    zv::GameObject* avatar = engine->CreateObject("Avatar", owner);
    avatar->AddComponent<zv::Image>()->spriteId = "star";
    // The three downloads fail at different stages: the first in transport, the second when its
    // body cannot be read as a picture, the third at the address check before any request. In each
    // case the image must keep its sprite.
    http.Fail("http://pics.example/", "404");
    http.Answer("http://bad.example/", "not a picture");
    holder().StartCoroutine(ScoreClient::DownloadAvatar("http://pics.example/a.jpg", avatar));
    holder().StartCoroutine(ScoreClient::DownloadAvatar("http://bad.example/a.jpg", avatar));
    holder().StartCoroutine(ScoreClient::DownloadAvatar("javascript:alert(1)", avatar));
    Run(1.0f);
    EXPECT_EQ(http.sent.size(), 2u);  // the script address is never fetched
    EXPECT_EQ(avatar->GetComponent<zv::Image>()->picture, nullptr);
    EXPECT_EQ(avatar->GetComponent<zv::Image>()->spriteId, "star");
}

TEST(RivalList, TakesRowsAtOrAboveTheBestScoreAndSkipsBadOnes) {
    // This test has no fixture to reset the global Modules, so it clears it before, between and
    // after the calls. The clearing in between makes the second empty result mean that nothing was
    // added.
    Modules = {};
    auto rows =
        ScoreClient::ParseListBody("A;Null;900\n\nB;http://b;500\nC;Null;abc\nD;Null;400\nE;Null;100");
    // The limit is inclusive: D at exactly 400 stays and E at 100 goes. The blank row and the
    // score "abc" are skipped. The three lists run in parallel, so one index must mean the same
    // rival in each, and the order of the answer is kept.
    LoadListEnemy::TakeRivals(*rows, 400.0f);
    EXPECT_EQ(Modules.fbNameEnemy, (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(Modules.fbHighScore, (std::vector<float>{900.0f, 500.0f, 400.0f}));
    EXPECT_EQ(Modules.fbAvatarEnemy, (std::vector<std::string>{"Null", "http://b", "Null"}));
    Modules = {};
    LoadListEnemy::TakeRivals(*rows, 5000.0f);
    EXPECT_TRUE(Modules.fbNameEnemy.empty());
    Modules = {};
}

struct BoardFixture : ScoreClientFixture {
    PageAchievement* page = nullptr;
    void SetUp() override {
        ScoreClientFixture::SetUp();
        zv::GameObject* root = engine->CreateObject("ContainAchievement");
        // Kept inactive so that a test can build lists directly, or set up Modules before it opens
        // the page.
        root->SetActive(false);
        page = PageAchievement::BuildInto(*engine, *root);
    }
    // Gives an empty vector when the tab has no list yet or the list has no content, so a count
    // check fails cleanly instead of following a null pointer.
    std::vector<zv::GameObject*> Rows(int tab) {
        std::vector<zv::GameObject*> out;
        zv::GameObject* list = page->panelTop[tab].Get();
        zv::GameObject* content = list ? list->FindChild("Content") : nullptr;
        for (size_t i = 0; content && i < content->ChildCount(); ++i) out.push_back(content->Child(i));
        return out;
    }
};

TEST_F(BoardFixture, ThirtyRowsAreTheTemplateAndTwentyNineCopiesStriped) {
    std::string body;
    for (int i = 0; i < 30; ++i)
        body += (i ? "\n" : "") + std::string("P") + std::to_string(i) + ";Null;" + std::to_string(1000 - i);
    page->BuildList(PageAchievement::country, ScoreClient::ParseListBody(body));
    auto rows = Rows(PageAchievement::country);
    ASSERT_EQ(rows.size(), 30u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The shown index starts at 1 while the rows count from 0, so P0 is numbered 1 and P29 is
        // numbered 30.
        EXPECT_EQ(UiHooks::Text(rows[i]->FindChild("Index")), std::to_string(i + 1));
        EXPECT_EQ(UiHooks::Text(rows[i]->FindChild("Name")), "P" + std::to_string(i));
    }
    EXPECT_NE(rows[0]->GetComponent<zv::Image>()->color, rows[1]->GetComponent<zv::Image>()->color);
    EXPECT_EQ(rows[0]->GetComponent<zv::Image>()->color, rows[2]->GetComponent<zv::Image>()->color);
    // There is one entry per row even though no row here has an avatar address, so the avatars can
    // be matched to rows by index.
    EXPECT_EQ(page->listAvatar[PageAchievement::country].size(), 30u);
    EXPECT_FALSE(UiHooks::Shown(page->panelLoading[PageAchievement::country].Get()));
}

TEST_F(BoardFixture, AnEmptyFirstRowNumbersTheFirstEntryTwoAndNullKeepsTheList) {
    // The leading newline makes row 0 empty. Numbers follow the position in the answer and not the
    // count of filled rows, so Bo shows 2.
    page->BuildList(PageAchievement::world, ScoreClient::ParseListBody("\nBo;Null;5\nCy;Null;4"));
    auto rows = Rows(PageAchievement::world);
    ASSERT_EQ(rows.size(), 3u);  // the template row stays, empty
    EXPECT_EQ(UiHooks::Text(rows[0]->FindChild("Name")), "");
    EXPECT_EQ(UiHooks::Text(rows[1]->FindChild("Index")), "2");
    EXPECT_EQ(UiHooks::Text(rows[2]->FindChild("Index")), "3");
    zv::GameObject* built = page->panelTop[PageAchievement::world].Get();
    // Parsing "null" gives no value, and the page must then keep the very same list object, which
    // is why the pointers are compared and not the contents.
    page->BuildList(PageAchievement::world, ScoreClient::ParseListBody("null"));
    EXPECT_EQ(page->panelTop[PageAchievement::world].Get(), built);
}

TEST_F(BoardFixture, OpenedFromTheMenuShowsTheBestAndNoOffer) {
    Modules.totalScore = 4321.0f;
    Modules.totalCoin = 77;
    // Chooses what the page shows: the overall best and total coins when false, the last run's
    // score and the coin offer when true. It is set while the page is inactive, and the page is
    // closed and opened again to take up the change.
    Modules.showScorePlay = false;
    page->gameObject().SetActive(true);
    Run(1.0f);
    EXPECT_FALSE(page->doubleCoin.Get()->GetComponent<zv::Button>()->interactable);
    EXPECT_EQ(UiHooks::Text(page->textHighScore.Get()), "4321");
    EXPECT_EQ(UiHooks::Text(page->textHighCoin.Get()), "77");
    page->gameObject().SetActive(false);
    Modules.showScorePlay = true;
    Modules.scorePlayer = 250.0f;
    Modules.coinPlayer = 12;
    page->gameObject().SetActive(true);
    Run(1.0f);
    auto* button = page->doubleCoin.Get()->GetComponent<zv::Button>();
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(UiHooks::Text(page->textHighScore.Get()), "250");
    const glm::vec4 before = page->doubleCoin.Get()->GetComponent<zv::Image>()->color;
    Run(0.5f);
    EXPECT_NE(page->doubleCoin.Get()->GetComponent<zv::Image>()->color, before);  // blinking
    // The reward adds the run's 12 coins again, 77 + 12 = 89. The second call must leave 89, or
    // one offer could be paid twice.
    page->CallReward(true);
    EXPECT_EQ(Modules.totalCoin, 77 + 12);
    page->CallReward(true);
    EXPECT_EQ(Modules.totalCoin, 77 + 12);  // once
}

}  // namespace
