// One engine frame of 2,000 active objects with 3 components each, 10,000 named calls in flight, and a
// small tree copied and dropped every frame.
// Also counts heap allocations per frame once warm (global operator new is counted here).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"

using namespace zv;

namespace {

struct Spinner : ComponentT<Spinner> {
    float angle = 0.0f;
    void FixedUpdate() override { angle += 90.0f * engine().time.deltaTime; }
    void Update() override { transform().SetLocalEulerAngles({0.0f, angle, 0.0f}); }
};
struct Mover : ComponentT<Mover> {
    void FixedUpdate() override {
        glm::vec3 p = transform().LocalPosition();
        p.z -= 10.0f * engine().time.deltaTime;
        if (p.z < -50.0f) p.z += 100.0f;
        transform().SetLocalPosition(p);
    }
};
struct Watcher : ComponentT<Watcher> {
    int seen = 0;
    void LateUpdate() override {
        if (transform().LocalPosition().z < 0.0f) ++seen;
    }
};

// Same frame with a spinner that keeps a quaternion (no Euler conversion): the engine's own overhead.
struct QuatSpinner : ComponentT<QuatSpinner> {
    glm::quat step = EulerToQuat({0.0f, 1.5f, 0.0f});
    void Update() override { transform().SetLocalRotation(transform().LocalRotation() * step); }
};

template <class SpinnerT>
void BM_Frame2000Objects(benchmark::State& state) {
    Engine e;
    GameObject* world = e.CreateObject("World");
    for (int i = 0; i < 2000; ++i) {
        GameObject* g = e.CreateObject("O", world);
        g->transform.SetLocalPosition({float(i % 3) * 5.0f - 5.0f, 0.0f, float(i % 100)});
        g->AddComponent<SpinnerT>();
        g->AddComponent<Mover>();
        g->AddComponent<Watcher>();
    }
    for (int i = 0; i < 10; ++i) e.Step(0.02f);  // warm
    long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        e.Step(0.02f);  // exactly one fixed step per frame
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(gAllocations.load() - before) / double(frames ? frames : 1);
}
BENCHMARK(BM_Frame2000Objects<Spinner>)->Name("BM_Frame2000Objects/EulerSpin")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame2000Objects<QuatSpinner>)
    ->Name("BM_Frame2000Objects/QuatSpin")
    ->Unit(benchmark::kMicrosecond);

void BM_Frame10000NamedCalls(benchmark::State& state) {
    Engine e;
    std::vector<Component*> owners;
    struct Owner : ComponentT<Owner> {};
    for (int i = 0; i < 100; ++i) owners.push_back(e.CreateObject("Owner")->AddComponent<Owner>());
    long fired = 0;
    for (int i = 0; i < 10000; ++i) {
        Component* o = owners[i % owners.size()];
        // Rates from 0.1 s to 2 s: a few dozen fire each frame.
        o->InvokeRepeating("Tick" + std::to_string(i % 7), 0.01f * float(i % 100),
                           0.1f + 0.0002f * float(i % 9500), [&fired] { ++fired; });
    }
    for (int i = 0; i < 10; ++i) e.Step(0.02f);
    long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        e.Step(0.02f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(gAllocations.load() - before) / double(frames ? frames : 1);
    state.counters["calls_in_flight"] = double(e.PendingInvokeCount());
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_Frame10000NamedCalls)->Unit(benchmark::kMicrosecond);

// A small template tree (a root and six parts, two components each, one pointing at a part) copied and
// dropped every frame, as the game does with pick-up models and effects: the cost of one copy and the heap
// allocations it still takes once warm.
struct PartLink : ComponentT<PartLink> {
    Ref<GameObject> part;
    void VisitRefs(RefVisitor& v) override { v(part); }
};
void BM_InstantiateTree(benchmark::State& state) {
    Engine e;
    GameObject* source = e.CreateObject("Model");
    source->AddComponent<Mover>();
    auto* link = source->AddComponent<PartLink>();
    for (int i = 0; i < 6; ++i) {
        GameObject* part = e.CreateObject("Part", source);
        part->AddComponent<Watcher>();
        part->AddComponent<QuatSpinner>();
        link->part = part;
    }
    source->MakeTemplate();
    for (int i = 0; i < 10; ++i) {
        e.Destroy(e.Instantiate(*source));
        e.Step(0.02f);
    }
    long before = gAllocations.load();
    long copies = 0;
    for (auto _ : state) {
        GameObject* copy = e.Instantiate(*source);
        benchmark::DoNotOptimize(copy->GetComponent<PartLink>()->part.Get());
        e.Destroy(copy);
        e.Step(0.02f);
        ++copies;
    }
    state.counters["allocs_per_copy"] = double(gAllocations.load() - before) / double(copies ? copies : 1);
}
BENCHMARK(BM_InstantiateTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
