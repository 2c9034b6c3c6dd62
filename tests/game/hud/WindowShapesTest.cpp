// The game in four window shapes (a 9:16 and a 9:20 phone, a 16:9 and a 4:3 desktop window): the menu, a
// run and a dialog fill the window with no bars, every visible control lies inside it, and each picture
// matches its golden image (kept at half size; ZV_UPDATE_GOLDEN=1 rewrites them). The menu's side buttons
// leave the hero free: none reaches into the screen rectangle his drawn parts take through the camera.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "autopilot/AutopilotRun.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "progress/SaveLoadData.h"
#include "render/RenderFixture.h"
#include "scene/GameScenes.h"

namespace {

struct Shape {
    int w, h;
    const char* name;
};
const Shape kShapes[] = {
    {540, 960, "540x960"}, {720, 1600, "720x1600"}, {1280, 720, "1280x720"}, {1024, 768, "1024x768"}};

zv::PixelImage Half(const zv::PixelImage& in) {
    zv::PixelImage out;
    out.width = in.width / 2;
    out.height = in.height / 2;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = 0; k < 4; ++k) sum += in.At(2 * x + (k & 1), 2 * y + (k >> 1))[c];
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
            }
    return out;
}

// Grows a screen rectangle (pixels, y up) by the drawn parts of a tree seen through viewProj.
void GrowByDrawnParts(const zv::GameObject& o, const glm::mat4& viewProj, int w, int h, glm::vec2& lo,
                      glm::vec2& hi) {
    if (!o.activeInHierarchy()) return;
    if (auto* mr = o.GetComponent<zv::MeshRenderer>(); mr && mr->visible && mr->enabled()) {
        const glm::mat4& world = o.transform.LocalToWorld();
        for (int i = 0; i < 8; ++i) {
            const glm::vec4 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f);
            const glm::vec4 clip = viewProj * (world * corner);
            if (clip.w <= 0.01f) continue;
            const glm::vec2 px = (glm::vec2(clip) / clip.w + 1.0f) * 0.5f * glm::vec2(w, h);
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
        }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) GrowByDrawnParts(*o.Child(i), viewProj, w, h, lo, hi);
}

// The menu's side buttons lie clear of the hero as the camera shows him in a w x h window, and stay big
// enough to hit.
void ExpectHeroFree(zv::Engine& engine, int w, int h, const std::string& where) {
    zv::GameObject* camObject = engine.Find("Main Camera");
    zv::GameObject* hero = Modules.mainCharacter.Get();
    auto* cam = camObject ? camObject->GetComponent<zv::Camera>() : nullptr;
    ASSERT_TRUE(cam && hero) << where;
    glm::vec2 lo(1e9f), hi(-1e9f);
    GrowByDrawnParts(*hero, cam->Projection(float(w) / float(h)) * cam->View(), w, h, lo, hi);
    ASSERT_TRUE(lo.x > 0 && hi.x < w && lo.y > 0 && hi.y < h)
        << where << ": the hero at " << lo.x << ".." << hi.x << ", " << lo.y << ".." << hi.y;
    for (const char* name :
         {"ButtonMissions", "ButtonChallenge", "ButtonShareFacebook", "ButtonInviteFacebook"}) {
        zv::GameObject* b = engine.Find(name);
        ASSERT_TRUE(b && b->activeInHierarchy()) << where << ": " << name;
        auto* rt = b->GetComponent<zv::RectTransform>();
        const zv::UiRect r = rt->ScreenRect();
        const bool clear = r.xMax() <= lo.x || r.x >= hi.x || r.yMax() <= lo.y || r.y >= hi.y;
        EXPECT_TRUE(clear) << where << ": " << name << " at " << r.x << ".." << r.xMax() << ", " << r.y
                           << ".." << r.yMax() << " covers the hero at " << lo.x << ".." << hi.x << ", "
                           << lo.y << ".." << hi.y;
        EXPECT_GE(rt->Size().y, 48.0f) << where << ": " << name << " is hard to hit";
    }
    const float unit = engine.Find("ButtonMissions")->GetComponent<zv::RectTransform>()->ScreenRect().height /
                       engine.Find("ButtonMissions")->GetComponent<zv::RectTransform>()->Size().y;
    std::printf("menu %s: hero at %.0f..%.0f, %.0f..%.0f units\n", where.c_str(), lo.x / unit, hi.x / unit,
                lo.y / unit, hi.y / unit);
}

// Every visible control under root lies inside the window (full-window layers aside).
void ExpectInside(const zv::GameObject& root, int w, int h, const std::string& where) {
    for (zv::Graphic* g : root.GetComponentsInChildren<zv::Graphic>()) {
        zv::RectTransform* rt = g->rectTransform();
        if (!rt || g->color.w <= 0.0f) continue;
        const zv::UiRect r = rt->ScreenRect();
        if (r.width >= w - 1 && r.height >= h - 1) continue;
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.xMax() <= w + 1 && r.yMax() <= h + 1)
            << where << ": " << g->gameObject().name << " at " << r.x << "," << r.y << " " << r.width << "x"
            << r.height;
    }
}

TEST(WindowShapes, MenuRunAndDialogFillEveryWindowShape) {
    zv::Window window;
    zv::WindowOptions wo;
    wo.hidden = true;
    wo.resizable = false;
    wo.width = 1280;
    wo.height = 1600;
    ASSERT_TRUE(window.Open(wo));
    Modules = {};
    zv::Engine engine;
    engine.SetPrefsPath("");
    SaveLoadData::SetStore(&engine.prefs());
    engine.random.Seed(3);
    engine.input.SetScreenSize(540, 960);
    StartGame(engine, ZV_CONTENT_DIR);
    zv::Renderer renderer(ZV_CONTENT_DIR);
    ASSERT_TRUE(renderer.Init());
    auto step = [&](double seconds) {
        const double end = engine.time.time + seconds;
        while (engine.time.time < end) engine.Step(1.0f / 60.0f);
    };
    PageMainGame* page = nullptr;
    for (int i = 0; i < 1200 && !page; ++i) {
        engine.Step(1.0f / 60.0f);
        if (zv::GameObject* cam = engine.Find("Main Camera")) page = cam->GetComponent<PageMainGame>();
    }
    ASSERT_NE(page, nullptr);
    step(2.0);
    auto shoot = [&](const std::string& pose, const zv::GameObject* ui) {
        for (const Shape& s : kShapes) {
            engine.input.SetScreenSize(s.w, s.h);
            engine.Step(0.0f);
            renderer.RenderFrame(engine, s.w, s.h);
            const zv::PixelImage shot = renderer.Screenshot(s.w, s.h);
            // The whole frame, 3D and UI, stays within its draw-call budget.
            EXPECT_LE(renderer.Stats().drawCalls, 50) << pose << " " << s.name;
            std::printf("%s %s: %d draw calls, %d meshes\n", pose.c_str(), s.name, renderer.Stats().drawCalls,
                        renderer.Stats().meshesDrawn);
            // No bars: the top and bottom rows and the side columns carry the picture, not black.
            const glm::vec3 top = zvtest::MeanColor(shot, 0, 0, s.w, 4);
            const glm::vec3 bottom = zvtest::MeanColor(shot, 0, s.h - 4, s.w, 4);
            const glm::vec3 left = zvtest::MeanColor(shot, 0, 0, 4, s.h);
            const glm::vec3 right = zvtest::MeanColor(shot, s.w - 4, 0, 4, s.h);
            for (const glm::vec3& edge : {top, bottom, left, right})
                EXPECT_GT(edge.x + edge.y + edge.z, 40.0f) << pose << " " << s.name << ": a black bar";
            if (ui) ExpectInside(*ui, s.w, s.h, pose + " " + s.name);
            if (pose == "menu") ExpectHeroFree(engine, s.w, s.h, s.name);
            zvtest::ExpectMatchesGolden(Half(shot), "window_" + pose + "_" + s.name);
        }
        engine.input.SetScreenSize(540, 960);
    };
    shoot("menu", page->containUIMenu.Get());
    page->ClickPlayGame(false);
    for (int i = 0; i < 1200 && Modules.statusGame != StatusGame::play; ++i) engine.Step(1.0f / 60.0f);
    ASSERT_EQ(Modules.statusGame, StatusGame::play);
    step(2.5);
    shoot("run", page->containUIPlay.Get());
    page->ButtonPauseGameClick();
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);  // the game time stands still: count frames
    ASSERT_TRUE(UiHooks::Shown(page->mesPauseGame.Get()));
    shoot("pause", page->mesPauseGame.Get());
    SaveLoadData::SetStore(nullptr);
    Modules = {};
}

}  // namespace
