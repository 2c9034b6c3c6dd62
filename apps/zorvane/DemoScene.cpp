/*
 * Lays out a looping stretch of road from fixed numbers and lets one component animate it.
 * BuildDemoScene hangs the scrolling pieces directly under a single World object, and DemoMotion
 * on that object slides its direct children towards the camera and sends those that have passed it
 * back to the far end. The hero, the camera and the HUD stand outside World, so they stay in
 * place. The builder's step count and spacing must agree with the wrap length in the component.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/gfx/Billboards.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ModelLoader.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace zv;

// Moves the road towards the camera and spins the coins; sparks rise from the hero's feet.
struct DemoMotion : ComponentT<DemoMotion> {
    float speed = 12.0f;
    // Must equal the builder's 24 steps of 10 units, so that a piece sent back lands right behind
    // the last one; less would overlap pieces, more would leave a gap. At speed 12 a full round
    // takes 20 seconds.
    float length = 240.0f;
    void Update() override {
        float dt = engine().time.deltaTime;
        for (size_t i = 0; i < gameObject().ChildCount(); ++i) {
            GameObject* c = gameObject().Child(i);
            glm::vec3 p = c->transform.LocalPosition();
            p.z -= speed * dt;
            // Adding the length instead of setting a fixed z keeps the overshoot, so the spacing
            // does not drift: -20.1 becomes 219.9. The camera stands at z -9, so the jump happens
            // behind it.
            if (p.z < -20.0f) p.z += length;
            c->transform.SetLocalPosition(p);
            if (c->name == "Coin") c->transform.Rotate({0.0f, 180.0f * dt, 0.0f});
        }
        auto& bb = engine().System<Billboards>();
        // The sparks hold no state and are worked out from the clock each frame; without emptying
        // the list, sixteen more would pile up every frame.
        bb.items.clear();
        float t = static_cast<float>(engine().time.time);
        for (int i = 0; i < 16; ++i) {
            float a = t * 3.0f + i * 0.7f;
            // Runs from 0 to 1 in two thirds of a second, then starts over; the 0.13 step spreads
            // the sparks over the cycle. At 0.5 a spark has height 0.95, size 0.175 and alpha 0.5,
            // and it has shrunk and faded away by the time it restarts at the bottom.
            float rise = std::fmod(t * 1.5f + i * 0.13f, 1.0f);
            bb.Add({{std::cos(a) * 0.6f, 0.2f + rise * 1.5f, -0.6f + std::sin(a) * 0.3f},
                    0.35f * (1.0f - rise),
                    {0.3f, 0.85f, 1.0f, 1.0f - rise},
                    true,
                    0});
        }
    }
};

GameObject* Box(Engine& e, GameObject* parent, glm::vec3 pos, glm::vec3 scale, glm::vec3 color) {
    GameObject* o = e.CreateObject("Block", parent);
    o->transform.SetLocalPosition(pos);
    o->transform.SetLocalScale(scale);
    Material m;
    m.color = glm::vec4(color, 1.0f);
    o->AddComponent<MeshRenderer>(MeshShape::Box, m);
    return o;
}

// Anchor in the parent and pivot in the element are the same point, so pos is the distance between
// the two matching corners: {1, 1} with {-12, -12} puts the top right corner 12 units in from the
// parent's right and top edges.
RectTransform* UiAt(Engine& e, GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
    GameObject* o = e.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetPointAnchor(anchor);
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

}  // namespace

void BuildDemoScene(Engine& e, const std::string& contentDir) {
    GameObject* camObj = e.CreateObject("Main Camera");
    camObj->transform.SetLocalPosition({0, 6.5f, -9});
    camObj->transform.SetLocalEulerAngles({16, 0, 0});
    camObj->AddComponent<Camera>();
    GameObject* sun = e.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    auto& rs = e.System<RenderSettings>();
    rs.bend = WorldBend{0.5f, -1.0f, 20.0f, 20.0f};

    GameObject* world = e.CreateObject("World");
    world->AddComponent<DemoMotion>();
    // Each file is read once and built many times below; a model that gave nothing only leaves its
    // pieces out.
    auto coin = ModelLoader::LoadFile(contentDir + "/models/coin.json");
    auto barrier = ModelLoader::LoadFile(contentDir + "/models/barrier.json");
    for (int k = 0; k < 24; ++k) {
        float z = -15.0f + k * 10.0f;
        Box(e, world, {0, -0.5f, z}, {16, 1, 10}, {0.45f, 0.42f, 0.40f});
        GameObject* side = Box(e, world, {0, -0.6f, z}, {1, 1, 1}, {0.30f, 0.55f, 0.30f});
        side->transform.SetLocalScale({40, 1, 10});
        // The centre lies 0.2 lower than the road's at the same thickness, so the wide verge stays
        // under the road surface instead of flickering through it.
        side->transform.SetLocalPosition({0, -0.7f, z});
        Box(e, world, {-2.5f, 0.02f, z}, {0.25f, 0.06f, 6}, {0.85f, 0.82f, 0.75f});
        Box(e, world, {2.5f, 0.02f, z}, {0.25f, 0.06f, 6}, {0.85f, 0.82f, 0.75f});
        Box(e, world, {-10, 3, z}, {1.5f, 6, 1.5f}, {0.85f, 0.85f, 0.9f});
        Box(e, world, {10, 3, z}, {1.5f, 6, 1.5f}, {0.85f, 0.85f, 0.9f});
        // Every second step gets a row of three coins, 2.5 apart, and the lane changes with each
        // row: k = 0 gives x -5, k = 2 gives 0, k = 4 gives 5, and k = 6 is back at -5.
        if (coin && k % 2 == 0)
            for (int c = 0; c < 3; ++c) {
                GameObject* g = ModelLoader::Build(e, *coin, world);
                g->transform.SetLocalPosition({((k / 2) % 3 - 1) * 5.0f, 0.0f, z + c * 2.5f});
            }
        if (barrier && k % 3 == 1) {
            GameObject* b = ModelLoader::Build(e, *barrier, world);
            b->transform.SetLocalPosition({((k * 2) % 3 - 1) * 5.0f, 0.0f, z});
            b->AddComponent<BlobShadow>()->radius = 2.5f;
        }
    }
    // Kept out of World so that the road runs beneath it. The board hangs on the Feet object and
    // moves with it.
    if (GameObject* hero = ModelLoader::Load(e, contentDir + "/models/hero.json")) {
        hero->AddComponent<BlobShadow>()->radius = 1.0f;
        if (GameObject* feet = hero->FindDeep("Feet"))
            if (auto board = ModelLoader::LoadFile(contentDir + "/models/hoverboard.json"))
                ModelLoader::Build(e, *board, feet)->transform.SetLocalPosition({0, -0.35f, 0});
    }

    // HUD: score, coins and a pause button.
    GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    e.System<UiSystem>();
    auto* panel = UiAt(e, canvas, "ScorePanel", {1, 1}, {-12, -12}, {190, 86});
    Image* bg = panel->gameObject().AddComponent<Image>();
    bg->spriteId = "rounded:14";
    bg->color = {0.1f, 0.12f, 0.2f, 0.75f};
    auto* score = UiAt(e, &panel->gameObject(), "Score", {1, 1}, {-12, -6}, {170, 40})
                      ->gameObject()
                      .AddComponent<Label>();
    score->text = "012345";
    score->fontId = "en-bold";
    score->fontSize = 30;
    score->alignment = TextAlign::MiddleRight;
    auto* coins = UiAt(e, &panel->gameObject(), "Coins", {1, 1}, {-12, -44}, {140, 34})
                      ->gameObject()
                      .AddComponent<Label>();
    coins->text = "<color=#ffd54a>257</color>";
    coins->fontId = "en-bold";
    coins->fontSize = 24;
    coins->alignment = TextAlign::MiddleRight;
    UiAt(e, &panel->gameObject(), "CoinIcon", {0, 1}, {14, -46}, {30, 30})
        ->gameObject()
        .AddComponent<Image>()
        ->spriteId = "coin";
    UiAt(e, canvas, "Pause", {0, 1}, {12, -12}, {64, 64})->gameObject().AddComponent<Image>()->spriteId =
        "pause";
    auto* tip = UiAt(e, canvas, "Tip", {0.5f, 0}, {0, 40}, {440, 70})->gameObject().AddComponent<Label>();
    tip->text = "Double tap to\nuse <color=lime>HOVERBOARD</color>";
    tip->fontSize = 26;
    tip->fontId = "en-bold";
    tip->alignment = TextAlign::MiddleCenter;
}
