// The advert strip beside the main page's own controls: in every window shape it keeps clear of the menu's
// note under the counters, and it waits while the run's score to beat is shown in its place and while the
// tutorial's guide is up (on a tall phone the guide reaches under it).
#include <string>

#include "ads/AdsManager.h"
#include "engine/ui/RectTransform.h"
#include "fakes/FakeAds.h"
#include "game/hud/HudFixture.h"

namespace {

struct AdsLayout : HudFixture {
    zv::FakeAds fake;
    AdsManager* ads = nullptr;
    void SetUp() override {
        HudFixture::SetUp();
        Modules.ads = &fake;
        ads = AdsManager::Build(engine);
        Step(3);  // loads asked for, answered on a later frame, the strip shown
    }
    static zv::UiRect Screen(zv::GameObject* o) { return o->GetComponent<zv::RectTransform>()->ScreenRect(); }
    static bool Overlap(const zv::UiRect& a, const zv::UiRect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }
};

TEST_F(AdsLayout, StripKeepsClearOfTheMenuNoteInEveryWindowShape) {
    ASSERT_TRUE(UiHooks::Shown(ads->banner.Get()));
    const int shapes[][2] = {{540, 960}, {720, 1600}, {1280, 720}, {1024, 768}, {480, 800}};
    float ratio = 0.0f;  // the strip's height against a counter's: one value when both layers scale alike
    for (const auto& s : shapes) {
        SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
        engine.input.SetScreenSize(s[0], s[1]);
        Step();
        const zv::UiRect strip = Screen(ads->banner.Get());
        EXPECT_FALSE(Overlap(strip, Screen(page->textNoteGetFree.Get())));
        const float r = strip.height / Screen(page->parentKey.Get()).height;
        if (ratio == 0.0f) ratio = r;
        EXPECT_NEAR(r, ratio, 0.01f);
    }
}

TEST_F(AdsLayout, StripWaitsWhileTheScoreToBeatIsShown) {
    Modules.fbHighScore = {5000};  // a friend's best, known before the run: shown a second into it
    Modules.fbNameEnemy = {"Ann"};
    StartRun();
    Step();
    ASSERT_TRUE(UiHooks::Shown(ads->banner.Get()));
    ASSERT_TRUE(StepUntil([&] { return UiHooks::Shown(page->panelHighScoreNow.Get()); }, 100));
    Step();
    EXPECT_FALSE(UiHooks::Shown(ads->banner.Get()));
}

TEST_F(AdsLayout, StripWaitsWhileTheTutorialGuideIsUp) {
    engine.input.SetScreenSize(540, 960);
    Modules.gameGuide = "YES";
    Modules.totalHeadStart = 0;
    StartRun();
    zv::GameObject* guide = page->panelGameGuide.Get();
    ASSERT_TRUE(UiHooks::Shown(guide));
    Step();
    EXPECT_FALSE(UiHooks::Shown(ads->banner.Get()));
    for (const char* move : {"left", "right", "up", "down", "skis"}) page->GuideAction(move);
    ASSERT_TRUE(StepUntil([&] { return !UiHooks::Shown(guide); }, 200));
    Step();
    EXPECT_TRUE(UiHooks::Shown(ads->banner.Get()));
}

}  // namespace
