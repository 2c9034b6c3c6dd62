// A seeded synthetic scene run for 10,000 frames must give the same hash every time.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Engine.h"

using namespace zv;

namespace {

struct Wanderer : ComponentT<Wanderer> {
    glm::vec3 velocity{0.0f};
    int spawned = 0;
    void Start() override {
        Random& r = engine().random;
        velocity = {r.RangeFloat(-1, 1), r.RangeFloat(-1, 1), r.RangeFloat(-1, 1)};
        InvokeRepeating("Turn", r.RangeFloat(0.1f, 0.5f), 0.25f,
                        [this] { velocity.x = -velocity.x + engine().random.RangeFloat(-0.1f, 0.1f); });
    }
    void FixedUpdate() override { transform().Translate(velocity * engine().time.deltaTime, Space::World); }
    void Update() override {
        Random& r = engine().random;
        if (r.Chance(1) && spawned < 2) {  // now and then leave a short-lived marker behind
            ++spawned;
            GameObject* m = engine().CreateObject("Marker", gameObject().Parent());
            m->transform.SetPosition(transform().Position());
            engine().Destroy(m, r.RangeFloat(0.05f, 1.0f));
        }
    }
    void LateUpdate() override {
        glm::vec3 p = transform().LocalPosition();
        if (glm::length(p) > 50.0f) transform().SetLocalPosition(p * 0.5f);
    }
};

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

uint64_t RunScene(uint64_t seed) {
    Engine e;
    e.random.Seed(seed);
    GameObject* world = e.CreateObject("World");
    std::vector<GameObject*> movers;
    for (int i = 0; i < 300; ++i) {
        GameObject* g = e.CreateObject("W" + std::to_string(i), world);
        g->transform.SetLocalPosition({float(i % 17), float(i % 5), float(i)});
        g->AddComponent<Wanderer>();
        movers.push_back(g);
    }
    uint64_t h = 1469598103934665603ull;
    for (int f = 0; f < 10000; ++f) {
        // Frame times vary like a real device's, from the same seeded source.
        e.Step(0.012f + 0.01f * e.random.Value01());
        if (f % 100 == 0) {
            for (GameObject* g : movers) {
                glm::vec3 p = g->transform.Position();
                h = Fnv(h, &p, sizeof p);
            }
            size_t children = world->ChildCount();
            h = Fnv(h, &children, sizeof children);
        }
    }
    return h;
}

// The hash of seed 42 on this engine: a change of frame order, timers or random draws moves it. The
// browser build's maths library rounds sines and cosines its own way, so it has a value of its own.
#ifdef __EMSCRIPTEN__
constexpr uint64_t kSceneHashSeed42 = 0xe50cd53336693cd8ull;
#else
constexpr uint64_t kSceneHashSeed42 = 0xc13a3de3cf3250b8ull;
#endif

}  // namespace

TEST(Determinism, SeededSceneHashesTheSame) {
    uint64_t a = RunScene(42);
    uint64_t b = RunScene(42);
    uint64_t c = RunScene(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a, kSceneHashSeed42) << std::hex << "scene hash 0x" << a;
}
