// Frame time of the renderer on llvmpipe at 540x960: 600 parts in 40 mesh-material pairs plus a full
// HUD, the score changing every frame. Reports the median and 99th percentile of the whole frame
// (engine step, 3D, UI, glFinish), the CPU submit and GPU wait parts, and the draw calls per frame.
// Run with LP_NUM_THREADS=2. For a breakdown, ZV_BENCH_NO_HUD, ZV_BENCH_NO_PARTS and ZV_BENCH_NO_SPRITES
// leave that part out (ZV_BENCH_STATIC_TEXT keeps the score still); ZV_BENCH_SCENE_SCALE=0.75 draws the 3D
// scene at that resolution scale. Also counts the heap allocations the renderer makes per frame once warm
// (global operator new is counted, AllocationCounter.h).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Billboards.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace zv;

// Uses one point as both anchor and pivot, so pos is the gap between matching corners. With {1, 1}
// and {-10, -10}, the element's (1, 1) corner sits 10 units inside its parent's on both axes.
RectTransform* UiAt(Engine& e, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* o = e.CreateObject("ui", parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetPointAnchor(anchor);
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// Puts a Label on the object UiAt made, so rectangle and text share one object. Text is
// right-aligned unless the caller changes the returned label, as the tip message does.
Label* Text(Engine& e, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const char* text,
            float sz) {
    Label* l = UiAt(e, parent, anchor, pos, size)->gameObject().AddComponent<Label>();
    l->text = text;
    l->fontSize = sz;
    l->fontId = "en-bold";
    l->alignment = TextAlign::MiddleRight;
    return l;
}

// Works like Text, but with an Image, opaque white by default. Callers use the returned image to
// set its fill, or take its object as parent for further elements.
Image* Img(Engine& e, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const char* sprite,
           glm::vec4 color = glm::vec4(1.0f)) {
    Image* i = UiAt(e, parent, anchor, pos, size)->gameObject().AddComponent<Image>();
    i->spriteId = sprite;
    i->color = color;
    return i;
}

// 600 parts: 5 shapes x 8 colours = 40 mesh-material pairs, spread over the road ahead.
Label* BuildScene(Engine& e) {
    e.input.SetScreenSize(540, 900);
    GameObject* cam = e.CreateObject("Camera");
    cam->transform.SetLocalPosition({0, 7, -10});
    cam->transform.SetLocalEulerAngles({16, 0, 0});
    cam->AddComponent<Camera>();
    e.CreateObject("Sun")->AddComponent<Light>();
    e.System<RenderSettings>().bend = WorldBend{0.5f, -1.0f, 20.0f, 20.0f};
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Capsule,
                                MeshShape::Wedge};
    // The variable counts as set whatever its value, even "0"; the loop then ends at once and the
    // scene keeps its camera and light.
    for (int i = 0; i < (std::getenv("ZV_BENCH_NO_PARTS") ? 0 : 600); ++i) {
        int pair = i % 40;
        GameObject* o = e.CreateObject("part");
        // Five parts share each depth. For i = 47, x is (329 % 9 - 4) * 3 = 3, y is 2.5 and z is 2
        // + 9 * 1.6 = 16.4; the last row lies at z = 192.4.
        o->transform.SetLocalPosition({((i * 7) % 9 - 4) * 3.0f, 0.5f + (i % 3), 2.0f + (i / 5) * 1.6f});
        o->transform.SetLocalScale({1.5f, 1.5f, 1.5f});
        Material m;
        // pair % 8 picks the colour and pair / 8 the shape: pair 13 is a cylinder with red 0.7 and
        // blue 0.4. Parts of one pair get equal materials, so each pair covers 600 / 40 = 15
        // parts.
        m.color = glm::vec4(0.3f + 0.08f * (pair % 8), 0.5f, 0.9f - 0.1f * (pair % 8), 1.0f);
        o->AddComponent<MeshRenderer>(shapes[pair / 8], m);
        // Every twentieth part gets a shadow, 30 in all.
        if (i % 20 == 0) o->AddComponent<BlobShadow>();
    }
    auto& bb = e.System<Billboards>();
    // The sprites are added once, here, and no frame adds them again, so they have to last from
    // frame to frame.
    bb.persistent = true;
    for (int i = 0; i < (std::getenv("ZV_BENCH_NO_SPRITES") ? 0 : 60); ++i)
        bb.Add({{(i % 5 - 2) * 1.0f, 1.0f + (i % 7) * 0.3f, 6.0f + i * 0.2f},
                0.5f,
                {1, 0.8f, 0.3f, 0.8f},
                true,
                0});

    // The HUD: score panel, coins, multiplier, pause, three power-up timers, a message.
    if (std::getenv("ZV_BENCH_NO_HUD")) {
        // The caller writes the score text each frame whether or not there is a HUD, so it gets a
        // label that belongs to no object. It is static because the pointer outlives this call.
        static Label none;
        return &none;
    }
    GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    e.System<UiSystem>();
    // The panel's own object becomes the parent of the score, coin and distance texts, so their
    // offsets count from the panel and not from the canvas.
    GameObject* panel =
        &Img(e, canvas, {1, 1}, {-10, -10}, {200, 120}, "rounded:14", {0.1f, 0.12f, 0.2f, 0.75f})
             ->gameObject();
    Label* score = Text(e, panel, {1, 1}, {-12, -6}, {180, 40}, "000000", 30);
    Text(e, panel, {1, 1}, {-12, -44}, {140, 34}, "<color=#ffd54a>257</color>", 24);
    Text(e, panel, {1, 1}, {-12, -80}, {140, 34}, "1 234 m", 20);
    Img(e, panel, {0, 1}, {12, -46}, {30, 30}, "coin");
    Img(e, canvas, {0, 1}, {10, -10}, {64, 64}, "pause");
    Img(e, canvas, {0, 1}, {84, -14}, {56, 56}, "multiplier");
    // Rows start at y = 140, 200 and 260. The 48-unit dial sits 2 units inside the 52-unit circle
    // and the 36-unit icon 8 units inside, so all three share a centre. The dials are filled to
    // 0.3, 0.5 and 0.7, so each draws a partial circle.
    for (int k = 0; k < 3; ++k) {
        static const char* icons[] = {"magnet", "jetpack", "sneakers"};
        float y = 140.0f + k * 60.0f;
        Img(e, canvas, {0, 0}, {12, y}, {52, 52}, "circle", {0.1f, 0.1f, 0.1f, 0.8f});
        Image* dial = Img(e, canvas, {0, 0}, {14, y + 2}, {48, 48}, "circle", {1, 0.6f, 0.1f, 1});
        dial->fillMethod = FillMethod::Radial360;
        dial->fillAmount = 0.3f + 0.2f * k;
        Img(e, canvas, {0, 0}, {20, y + 8}, {36, 36}, icons[k]);
        Image* bar = Img(e, canvas, {0, 0}, {72, y + 18}, {150, 14}, "pill", {0.2f, 0.8f, 0.4f, 1});
        bar->fillMethod = FillMethod::Horizontal;
        bar->fillAmount = 0.6f;
    }
    Label* tip = Text(e, canvas, {0.5f, 0}, {0, 40}, {440, 70},
                      "Double tap to\nuse <color=lime>HOVERBOARD</color>", 26);
    tip->alignment = TextAlign::MiddleCenter;
    return score;
}

void BM_RenderFrame(benchmark::State& state) {
    Window window;
    WindowOptions wo;
    wo.hidden = true;
    if (!window.Open(wo)) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        // The inner block destroys the renderer and engine before window.Close(), while the GL
        // context their resources may need still exists.
        Engine e;
        Label* score = BuildScene(e);
        Renderer renderer(ZV_CONTENT_DIR);
        if (!renderer.Init()) {
            state.SkipWithError("renderer init failed");
            return;
        }
        if (const char* s = std::getenv("ZV_BENCH_SCENE_SCALE"))
            renderer.sceneScale = std::strtof(s, nullptr);
        std::vector<double> ms, submit, wait;
        long frame = 0;
        int drawCalls = 0, drawn = 0;
        long triangles = 0;
        long renderAllocations = 0;
        for (int i = 0; i < 30; ++i) {  // warm-up: shaders, atlas (every digit seen), caches
            // Steps of 7 run the last digit through 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, so ten frames
            // show every digit. The counter runs on into the measured loop and the score keeps six
            // digits throughout, so the text changes without growing.
            if (!std::getenv("ZV_BENCH_STATIC_TEXT")) score->text = std::to_string(100000 + frame++ * 7);
            e.Step(1.0f / 60.0f);
            renderer.RenderFrame(e, 540, 960);
            // Finishes the warm-up's GPU work, so none of it is left for the first measured frame
            // to wait on.
            glFinish();
        }
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            if (!std::getenv("ZV_BENCH_STATIC_TEXT")) score->text = std::to_string(100000 + frame++ * 7);
            e.Step(1.0f / 60.0f);
            auto ta = std::chrono::steady_clock::now();
            // Only RenderFrame lies between the two readings; allocations by the score text, the
            // engine step and the sample vectors stay out of the renderer's figure.
            const long allocationsBefore = gAllocations.load(std::memory_order_relaxed);
            renderer.RenderFrame(e, 540, 960);
            renderAllocations += gAllocations.load(std::memory_order_relaxed) - allocationsBefore;
            auto tb = std::chrono::steady_clock::now();
            // Blocks until the GPU has finished the frame. The time before it, from ta to tb, is
            // the submit part; the time inside it is the wait. The whole frame runs from t0 and so
            // also holds the text change and the engine step.
            glFinish();
            auto t1 = std::chrono::steady_clock::now();
            submit.push_back(std::chrono::duration<double, std::milli>(tb - ta).count());
            wait.push_back(std::chrono::duration<double, std::milli>(t1 - tb).count());
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            // Overwritten every frame, so the counters report the last frame and not an average.
            drawCalls = renderer.Stats().drawCalls;
            drawn = renderer.Stats().meshesDrawn;
            triangles = renderer.Stats().meshTriangles;
        }
        // Each list is sorted by itself, so the medians may come from different frames and need
        // not add up to the whole-frame median.
        std::sort(ms.begin(), ms.end());
        std::sort(submit.begin(), submit.end());
        std::sort(wait.begin(), wait.end());
        // With 600 samples the median is index 300 and the 99th percentile index 594, the sixth
        // slowest frame. At least one sample is needed, which the fixed iteration count provides.
        double median = ms[ms.size() / 2], p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["submit_ms"] = submit[submit.size() / 2];
        state.counters["render_allocs_per_frame"] =
            static_cast<double>(renderAllocations) / static_cast<double>(std::max<size_t>(1, ms.size()));
        state.counters["gpu_wait_ms"] = wait[wait.size() / 2];
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["draw_calls"] = drawCalls;
        state.counters["meshes_drawn"] = drawn;
        state.counters["mesh_triangles"] = static_cast<double>(triangles);
        std::printf(
            "render_frame: %zu frames, median %.2f ms, p99 %.2f ms (submit %.2f, GPU wait %.2f), %d draw "
            "calls, "
            "%d meshes drawn, %ld mesh triangles\n",
            ms.size(), median, p99, submit[submit.size() / 2], wait[wait.size() / 2], drawCalls, drawn,
            triangles);
    }
    window.Close();
}
// A fixed count gives each run the same score texts and the same number of samples behind its
// percentiles.
BENCHMARK(BM_RenderFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
