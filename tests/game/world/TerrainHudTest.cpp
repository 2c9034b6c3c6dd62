// The track's HUD part: score text, the next score to beat, pop-ups and the rival's picture.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "fakes/FakeHttp.h"
#include "http.h"
#include "locale/AllLanguages.h"

namespace {

// Builds by hand the objects that the track's HUD code writes to and hands them over through
// Modules and the track. The track is then laid and set running at speed 1, so each frame updates
// score, panel and pop-ups.
struct Hud : WorldFixture {
    zv::GameObject* panel = nullptr;
    zv::GameObject* avatar = nullptr;
    zv::GameObject* rivalName = nullptr;
    zv::GameObject* missing = nullptr;
    zv::GameObject* score = nullptr;
    zv::GameObject* pops = nullptr;
    zv::FakeHttp http;

    Hud() : WorldFixture(std::string(ZV_TEST_DATA_DIR) + "/good") {
        // Replaces the transport before anything can ask for a picture, so requests end up in
        // http.sent and answers come from the test.
        engine.System<zv::HttpPump>().http = &http;
        score = engine.CreateObject("TextScore");
        score->AddComponent<zv::Label>();
        Modules.textScorePlay = score;
        missing = engine.CreateObject("TextHighScoreMissing");
        missing->AddComponent<zv::Label>();
        Modules.textHighScore = missing;
        panel = engine.CreateObject("PanelHighScore");
        avatar = engine.CreateObject("Avatar", panel);
        // The sprite and the name below are marks: the pop-up is expected to show this sprite,
        // which proves that it took over the panel's picture.
        avatar->AddComponent<zv::Image>()->spriteId = "friend";
        rivalName = engine.CreateObject("TextHighScore", panel);
        rivalName->AddComponent<zv::Label>()->text = "ANNA";
        Modules.panelHighScoreNow = panel;
        Modules.iconAvatarNull = "avatarNull";
        pops = engine.CreateObject("Pops");
        // Pop-ups are copies of this template placed under Pops. Its children need the names
        // Avatar and TextHighScore, because they are looked up by name.
        zv::GameObject* tmpl = engine.CreateObject("EffectAvatar");
        engine.CreateObject("Avatar", tmpl)->AddComponent<zv::Image>();
        engine.CreateObject("TextHighScore", tmpl)->AddComponent<zv::Label>();
        tmpl->MakeTemplate();
        track->effectAvatar = tmpl;
        track->containEffectAvatar = pops;
        track->ResetTerrain();
        Modules.statusGame = StatusGame::play;
        Modules.speedGame = 1.0f;
    }
    static std::string Text(const zv::GameObject* o) { return o->GetComponent<zv::Label>()->text; }
    // One frame that adds exactly `points` to the score (at speed 1, multiplier 1).
    void Frame(float points = 0.75f / 60.0f) { engine.Step(points / 0.75f); }
};

// Makes an evenly grey picture, four bytes to a pixel, and returns the encoded JPEG as a string,
// the form in which the fake transport holds a reply body.
std::string Jpeg(int w, int h) {
    zv::Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w * h * 4), 200);
    auto bytes = zv::EncodeJpeg(p, 80);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(TerrainHud, ScoreTextIsPaddedToSevenDigits) {
    Hud h;
    // The frame lifts the score from 122.9 to 123.1, so the text has to show the new value and not
    // the one before the frame.
    Modules.scorePlayer = 122.9f;
    h.Frame(0.2f);
    EXPECT_EQ(Hud::Text(h.score), "0000123");
    // Eight digits must come out whole, without padding or cutting. At this size a float moves in
    // steps of 1, so the 0.1 added by the frame is lost and the text is exact.
    Modules.scorePlayer = 12345678.0f;
    h.Frame(0.1f);
    EXPECT_EQ(Hud::Text(h.score), "12345678");
}

TEST(TerrainHud, NextScoreToBeatWithoutFriends) {
    Hud h;
    Modules.totalScoreNow = 10.0f;
    // After the frame the score is 2.7, so 7.3 points are missing, shown as 7.
    Modules.scorePlayer = 2.6f;
    h.Frame(0.1f);
    EXPECT_EQ(Hud::Text(h.missing), "7");
    EXPECT_EQ(h.pops->ChildCount(), 0u);
    Modules.scorePlayer = 10.0f;
    h.Frame(0.1f);
    EXPECT_FALSE(h.panel->activeSelf());
    ASSERT_EQ(h.pops->ChildCount(), 1u);
    zv::GameObject* pop = h.pops->Child(0);
    EXPECT_EQ(Hud::Text(pop->FindChild("TextHighScore")), AllLanguages::playHighScore[Modules.indexLanguage]);
    EXPECT_EQ(pop->FindChild("Avatar")->GetComponent<zv::Image>()->spriteId, "friend");
    h.Run(70);  // a pop-up lives one second
    EXPECT_EQ(h.pops->ChildCount(), 0u);
}

// The three lists run in parallel with the nearest rival at the back, so passing one removes the
// last score. In the first case anna's 20 goes and 300 becomes the target. The name is shown in
// capitals, accents included. When the lists disagree the scores lead, and a missing name becomes
// an empty text.
TEST(TerrainHud, PassingAFriendShowsTheNextOne) {
    struct Case {
        const char* name;
        std::vector<float> scores;
        std::vector<std::string> names;
        std::vector<std::string> avatars;
        bool panelStays;
        std::string nextName;
        float nextTarget;
    } cases[] = {
        {"three friends",
         {900, 300, 20},
         {"zoë", "élodie", "anna"},
         {"http://p/z", "http://p/e", "http://p/a"},
         true,
         "ÉLODIE",
         300},
        {"the last friend", {20}, {"anna"}, {"http://p/a"}, false, "ANNA", 20},
        {"lists that disagree", {900, 300, 20}, {"anna"}, {}, true, "", 300},
    };
    for (const auto& c : cases) {
        Hud h;
        Modules.fbHighScore = c.scores;
        Modules.fbNameEnemy = c.names;
        Modules.fbAvatarEnemy = c.avatars;
        Modules.totalScoreNow = c.scores.back();
        // Starts level with the nearest rival, so the 0.1 points of the next frame carry the score
        // past.
        Modules.scorePlayer = c.scores.back();
        h.Frame(0.1f);
        EXPECT_EQ(h.panel->activeSelf(), c.panelStays) << c.name;
        ASSERT_EQ(h.pops->ChildCount(), 1u) << c.name;
        EXPECT_EQ(Hud::Text(h.pops->Child(0)->FindChild("TextHighScore")), "ANNA") << c.name;
        EXPECT_EQ(Modules.fbHighScore.size(), c.scores.size() - 1) << c.name;
        if (c.panelStays) {
            EXPECT_EQ(Hud::Text(h.rivalName), c.nextName) << c.name;
            EXPECT_EQ(Modules.totalScoreNow, c.nextTarget) << c.name;
            // The placeholder stands in until the next rival's picture has arrived; no reply is
            // set up here, so it stays.
            EXPECT_EQ(h.avatar->GetComponent<zv::Image>()->spriteId, "avatarNull") << c.name;
        }
    }
}

TEST(TerrainHud, PopUpsAtMostEveryFifthOfASecond) {
    Hud h;
    Modules.fbHighScore = {50, 40, 30, 20};
    Modules.fbNameEnemy = {"d", "c", "b", "a"};
    Modules.fbAvatarEnemy = {"Null", "Null", "Null", "Null"};
    Modules.totalScoreNow = 20;
    Modules.scorePlayer = 100;  // passes every rival at once, one per frame
    // Each frame lasts 0.0133 seconds, so all three fit well inside the 0.2 second limit. Three
    // rivals are struck off, leaving one, but a single pop-up appears.
    h.Frame(0.01f);
    h.Frame(0.01f);
    h.Frame(0.01f);
    EXPECT_EQ(h.pops->ChildCount(), 1u);
    EXPECT_EQ(Modules.fbHighScore.size(), 1u);
}

TEST(TerrainHud, RivalPicturesOnlyFromTheWebAndOnlyTheNewest) {
    {
        Hud h;
        Modules.fbHighScore = {300, 20};
        Modules.fbNameEnemy = {"b", "a"};
        Modules.fbAvatarEnemy = {"ftp://p/b.jpg", "Null"};
        Modules.totalScoreNow = 20;
        Modules.scorePlayer = 20;
        h.Frame(0.1f);
        EXPECT_TRUE(h.http.sent.empty()) << "only http(s) addresses are fetched";
    }
    Hud h;
    // The last number delays the reply: 40 for the slow picture against 1 for the fast one, so the
    // answer to the first request comes in after the answer to the second.
    h.http.replies.push_back({"http://p/slow", Jpeg(300, 200), "", 200, 40});
    h.http.replies.push_back({"http://p/fast", Jpeg(100, 60), "", 200, 1});
    Modules.fbHighScore = {900, 300, 20};
    Modules.fbNameEnemy = {"c", "b", "a"};
    Modules.fbAvatarEnemy = {"http://p/fast", "http://p/slow", "Null"};
    Modules.totalScoreNow = 20;
    Modules.scorePlayer = 20;
    h.Frame(0.1f);
    ASSERT_EQ(h.http.sent.size(), 1u);
    EXPECT_EQ(h.http.sent[0].url, "http://p/slow");
    h.Run(15);  // past the 0.2 s limit
    // Passing the second rival makes the third one next and starts the fast request while the slow
    // one is still waiting.
    Modules.scorePlayer = 300;
    h.Frame(0.1f);
    ASSERT_EQ(h.http.sent.size(), 2u);
    h.Run(60);
    const auto& pic = h.avatar->GetComponent<zv::Image>()->picture;
    ASSERT_TRUE(pic);
    // Had the late answer won, the 300 by 200 picture would be here at 128 by 128, as the last
    // part of this test shows.
    EXPECT_EQ(pic->width, 100) << "the newer request's picture; the older answer is dropped";
    EXPECT_EQ(pic->height, 60);

    // Modules is shared, so building this second fixture points the score, panel and rival objects
    // at the new ones; from here on big must be stepped, not h.
    Hud big;
    big.http.Answer("http://p/big", Jpeg(300, 200));
    Modules.fbHighScore = {300, 20};
    Modules.fbNameEnemy = {"b", "a"};
    Modules.fbAvatarEnemy = {"http://p/big", "Null"};
    Modules.totalScoreNow = 20;
    Modules.scorePlayer = 20;
    big.Frame(0.1f);
    big.Run(30);
    const auto& cut = big.avatar->GetComponent<zv::Image>()->picture;
    ASSERT_TRUE(cut);
    // A 300 by 200 picture ends up as a square of 128, while the 100 by 60 one above kept its
    // size.
    EXPECT_EQ(cut->width, 128);
    EXPECT_EQ(cut->height, 128);
}
