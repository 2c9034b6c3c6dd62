// CPU cost of a race's live view on llvmpipe, per frame sent: the race camera rendered alone into 60x80
// and read back, the JPEG encoding, and the hand-over to the room service client. The whole game scene
// is on (track, hero, HUD) with the hero running, as in a race. Run with LP_NUM_THREADS=2 and
// SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include "core/Modules.h"
#include "device.h"
#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/render/CameraCapture.h"
#include "fakes/FakeRooms.h"
#include "scene/GameScenes.h"

namespace {

using namespace zv;

struct Scene {
    Window window;
    Engine engine;
    CameraCapture capture;
    Camera* camera = nullptr;
    bool ok = false;
    Scene() {
        WindowOptions wo;
        wo.hidden = true;
        if (!window.Open(wo)) return;
        StartGame(engine, ZV_CONTENT_DIR);
        for (int i = 0; i < 60 * 60 && engine.ActiveScene() != "MainGame"; ++i) engine.Step(1.0f / 60.0f);
        for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
        GameObject* cam = engine.Find("Main Camera");
        camera = cam ? cam->GetComponent<Camera>() : nullptr;
        ok = camera != nullptr;
    }
};

void BM_Capture(benchmark::State& state) {
    Scene s;
    if (!s.ok) return state.SkipWithError("no GL context or no game scene");
    std::vector<uint8_t> rgba;
    for (auto _ : state) benchmark::DoNotOptimize(s.capture.Capture(s.engine, *s.camera, 60, 80, rgba));
}

void BM_Encode(benchmark::State& state) {
    Scene s;
    if (!s.ok) return state.SkipWithError("no GL context or no game scene");
    Picture pic{60, 80, {}};
    s.capture.Capture(s.engine, *s.camera, 60, 80, pic.rgba);
    size_t bytes = 0;
    for (auto _ : state) bytes = EncodeJpeg(pic, 70).size();
    state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

void BM_CaptureEncodeSend(benchmark::State& state) {
    Scene s;
    if (!s.ok) return state.SkipWithError("no GL context or no game scene");
    FakeRoomsHub hub;
    FakeRooms mine(hub), theirs(hub);
    mine.Connect("v1.0");
    theirs.Connect("v1.0");
    mine.Pump(), theirs.Pump();
    mine.CreateRoom("r", 2);
    mine.Pump();
    theirs.JoinRoom("r");
    theirs.Pump(), mine.Pump();
    const int view = mine.Instantiate("PreSyncServer", glm::vec3(0), glm::quat(1, 0, 0, 0));
    Picture pic{60, 80, {}};
    for (auto _ : state) {
        s.capture.Capture(s.engine, *s.camera, 60, 80, pic.rgba);
        mine.SendFrame(view, EncodeJpeg(pic, 70));
        theirs.Pump();
    }
}

}  // namespace

BENCHMARK(BM_Capture)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_CaptureEncodeSend)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_MAIN();
