// The seven characters rendered offscreen in poses from their clips: each figure shows its own colours
// where it stands. The frame is written as hero_lineup.actual.png in the build folder for a look.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/render/PixelImage.h"
#include "engine/render/SceneRenderer.h"
#include "hero/HeroAttach.h"
#include "hero/HeroContent.h"
#include "hero/HeroController.h"
#include "hero/HeroFactory.h"

namespace {

// Builds one scene with a camera, a light, a floor and a staggered row of characters, each frozen
// at one moment of a clip, and saves a picture of the whole row. Then it hides them all, draws the
// bare scene as a reference and shows one figure at a time. Pixels that differ from the reference
// give that figure's size on screen and its mean colour, and the means are compared in pairs.
// Steps have zero length, so no pose moves between frames.
TEST(HeroLook, SevenCharactersInPoses) {
    zv::Window window;
    zv::WindowOptions o;
    o.hidden = true;
    o.resizable = false;
    // The renderer needs the window's GL context, so a machine without one skips the test instead
    // of failing it.
    if (!window.Open(o)) GTEST_SKIP() << "no offscreen GL context";
    zv::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Init());
    zv::Engine e;
    // Modules is global state shared with other tests, so it is reset here and again at the end.
    Modules = {};
    auto clips = HeroFactory::LoadClips(ZV_CONTENT_DIR);
    zv::GameObject* camObj = e.CreateObject("Camera");
    camObj->transform.SetLocalPosition({0, 4.0f, 24});
    camObj->transform.SetLocalEulerAngles({8, 180, 0});
    camObj->AddComponent<zv::Camera>()->fieldOfView = 50;
    zv::GameObject* sun = e.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles({50, 150, 0});
    sun->AddComponent<zv::Light>();
    zv::GameObject* floor = e.CreateObject("Floor");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0 where the figures stand.
    floor->transform.SetLocalPosition({0, -0.5f, 0});
    floor->transform.SetLocalScale({30, 1, 20});
    zv::Material grey;
    grey.color = {0.55f, 0.55f, 0.58f, 1};
    floor->AddComponent<zv::MeshRenderer>(zv::MeshShape::Box, grey);
    // Indexed by the position of the character in HeroCodes, so there must be at least one pose
    // per code.
    const char* poses[] = {"hero_runNormal", "hero_jumpNormal", "hero_runSkis", "hero_leftNormal",
                           "hero_runMagnet", "hero_idleMenu",   "hero_runCable"};
    // Each item goes to the figure whose pose uses it: the board to index 2, the magnet to 4 and
    // the cable to 6.
    zv::GameObject* board = HeroContent::BuildAttachTemplate(e, ZV_CONTENT_DIR, "board_001");
    zv::GameObject* magnet = HeroContent::BuildAttachTemplate(e, ZV_CONTENT_DIR, "magnet");
    zv::GameObject* cable = HeroContent::BuildAttachTemplate(e, ZV_CONTENT_DIR, "cable");
    std::vector<zv::GameObject*> heroes;
    int i = 0;
    for (const auto& code : HeroContent::HeroCodes()) {
        zv::GameObject* hero = HeroFactory::Build(e, ZV_CONTENT_DIR, code, *clips);
        ASSERT_NE(hero, nullptr);
        HeroController* c = hero->GetComponent<HeroController>();
        c->SetupShowMenu(1);
        // x runs from 5.4 down to -5.4 in steps of 1.8, and odd figures stand 2.5 further from the
        // camera.
        hero->transform.SetPosition({(3 - i) * 1.8f, 0, (i % 2) * -2.5f});
        if (i == 2) HeroAttach::SetModelUseItem(*hero, c->codeBody, *board, "Skis", true);
        if (i == 4) HeroAttach::SetModelUseItem(*hero, c->codeBody, *magnet, "Magnet", true);
        if (i == 6) HeroAttach::SetModelUseItem(*hero, c->codeBody, *cable, "Cable", true);
        zv::ClipPlayer* player = c->aniHero.Get();
        ASSERT_TRUE(player->Play(poses[i]));
        player->GetState(poses[i])->SetNormalizedTime(0.4f);
        // Applies the pose at 40% of the clip at once, without letting time run.
        player->Sample();
        heroes.push_back(hero);
        ++i;
    }
    e.Step(0.0f);
    zv::RenderStats stats;
    renderer.Render(e, zv::ViewArea{0, 0, 540, 960, 540.0f / 480.0f}, zv::CameraPass::All, stats);
    zv::PixelImage img = zv::ReadFramebuffer(540, 960);
    zv::SavePng(img, "hero_lineup.actual.png");
    EXPECT_GT(stats.drawCalls, 0);

    // Each figure alone: it covers a fair part of the frame, and its colours differ from every other's.
    auto draw = [&] {
        e.Step(0.0f);
        renderer.Render(e, zv::ViewArea{0, 0, 540, 960, 540.0f / 480.0f}, zv::CameraPass::All, stats);
        return zv::ReadFramebuffer(540, 960);
    };
    for (auto* h : heroes) h->SetActive(false);
    const zv::PixelImage empty = draw();
    std::vector<glm::vec3> means;
    for (auto* h : heroes) {
        h->SetActive(true);
        const zv::PixelImage one = draw();
        h->SetActive(false);
        glm::dvec3 sum(0.0);
        long count = 0;
        for (size_t p = 0; p + 3 < one.rgba.size(); p += 4) {
            int d = 0;
            for (int k = 0; k < 3; ++k) d += std::abs(int(one.rgba[p + k]) - int(empty.rgba[p + k]));
            // Sums the difference of the three colour channels, so a change of 10, 10 and 9 makes
            // 29 and still counts as background.
            if (d < 30) continue;
            sum += glm::dvec3(one.rgba[p], one.rgba[p + 1], one.rgba[p + 2]);
            ++count;
        }
        EXPECT_GT(count, 800) << h->name << " is visible";
        // The floor of 1 avoids a division by zero for an unseen figure, and pushing a mean anyway
        // keeps means and heroes at the same indices.
        means.push_back(glm::vec3(sum / double(std::max(count, 1L))));
    }
    // Starting b after a compares each pair once, which is 21 comparisons for seven figures.
    for (size_t a = 0; a < means.size(); ++a)
        for (size_t b = a + 1; b < means.size(); ++b)
            EXPECT_GT(glm::distance(means[a], means[b]), 8.0f)
                << heroes[a]->name << " vs " << heroes[b]->name;
    Modules = {};
}

}  // namespace
