// One physics step of a running game: a track of 3,000 colliders (12 pieces, each a kinematic body) moves
// 12 units toward the hero, pieces behind are recycled ahead, the world steps once with the hero's dynamic
// body, and the hero's usual queries run: 10 ray casts and 2 overlap spheres.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RampCollider.h"
#include "engine/physics/Rigidbody.h"

using namespace zv;

namespace {

constexpr int kPieces = 12;
constexpr int kPerPiece = 250;
constexpr float kPieceLength = 100.0f;
constexpr float kSpeed = 12.0f;  // units per fixed step

struct Track {
    Engine engine;
    PhysicsWorld& world = engine.System<PhysicsWorld>();
    std::vector<GameObject*> pieces;
    GameObject* hero = nullptr;
    std::vector<RaycastHit> hits;
    std::vector<Collider*> found;

    explicit Track(bool piecesHaveBodies = true) {
        world.gravity = {0, -30, 0};
        GameObject* pool = piecesHaveBodies ? nullptr : engine.CreateObject("pool");
        for (int p = 0; p < kPieces; ++p) {
            GameObject* piece = engine.CreateObject("piece", pool);
            piece->transform.SetPosition({0, 0, -100.0f + kPieceLength * static_cast<float>(p)});
            if (piecesHaveBodies) piece->AddComponent<Rigidbody>()->SetKinematic(true);
            auto add = [&](auto* collider, glm::vec3 c, glm::vec3 s, int layer, bool trigger) {
                collider->SetCenter(c);
                collider->SetSize(s);
                collider->isTrigger = trigger;
                collider->gameObject().layer = layer;
            };
            int n = 0;
            auto child = [&]() { return engine.CreateObject("part", piece); };
            add(child()->AddComponent<BoxCollider>(), {0, -0.5f, 50}, {16, 1, kPieceLength}, 8, false), ++n;
            add(child()->AddComponent<BoxCollider>(), {-8, 2, 50}, {1, 6, kPieceLength}, 9, false), ++n;
            add(child()->AddComponent<BoxCollider>(), {8, 2, 50}, {1, 6, kPieceLength}, 9, false), ++n;
            for (int k = 0; n < kPerPiece; ++k) {
                float lane = 5.0f * static_cast<float>(k % 3 - 1);
                float z = 2.0f + static_cast<float>((k * 7) % 96);
                if (k % 25 == 0) {
                    add(child()->AddComponent<RampCollider>(), {lane, 1.5f, z}, {3, 3, 10}, 9, false);
                } else if (k % 4 == 0) {
                    add(child()->AddComponent<BoxCollider>(), {lane, 1.5f, z}, {3, 3, 1.0f + (k % 5)}, 9,
                        false);
                } else {
                    add(child()->AddComponent<BoxCollider>(), {lane, 1.0f + (k % 3), z}, {0.6f, 0.6f, 0.6f},
                        10, true);
                }
                ++n;
            }
            pieces.push_back(piece);
        }
        hero = engine.CreateObject("hero");
        hero->transform.SetPosition({0, 0, 0});
        hero->AddComponent<Rigidbody>();
        GameObject* col = engine.CreateObject("heroCollider", hero);
        col->transform.SetLocalPosition({0, 1, 0});
        col->transform.SetLocalScale({1, 2, 1});
        col->AddComponent<BoxCollider>();
        world.IgnoreLayerCollision(11, 9);  // the hero passes obstacles here so the run never stops
        col->layer = 11;
        world.Simulate(0.02f);
    }

    void MoveTrack() {
        for (GameObject* p : pieces) {
            glm::vec3 at = p->transform.Position();
            at.z -= kSpeed;
            if (at.z < -150.0f) at.z += kPieceLength * kPieces;  // recycled ahead
            p->transform.SetPosition(at);
        }
    }

    void Queries() {
        const glm::vec3 ray = hero->transform.Position() + glm::vec3(0, 1, 0);
        for (int i = 0; i < 10; ++i) {
            glm::vec3 o = ray + glm::vec3(5.0f * static_cast<float>(i % 3 - 1), 0, 0);
            RaycastHit hit;
            if (i < 8)
                world.Raycast(o, {0, -1, 0}, hit, 1e9f, 1u << 8 | 1u << 9);
            else
                world.RaycastAllNonAlloc(o, {0, 1, 0}, hits);
            benchmark::DoNotOptimize(hit);
        }
        world.OverlapSphereNonAlloc(hero->transform.Position(), 10.0f, found, 1u << 10);
        world.OverlapSphereNonAlloc(hero->transform.Position(), 15.0f, found, 1u << 9);
        benchmark::DoNotOptimize(found.data());
    }
};

// Everything a fixed step costs: the track's move (transforms of 3,000 colliders marked moved), the step,
// and the queries.
void BM_TrackStepWithMove(benchmark::State& state) {
    Track t;
    for (auto _ : state) {
        t.MoveTrack();
        t.world.Simulate(0.02f);
        t.Queries();
    }
    state.counters["colliders"] = static_cast<double>(t.world.ColliderCount());
}
BENCHMARK(BM_TrackStepWithMove)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The physics alone: the step after the track moved, and the queries.
void BM_PhysicsStep(benchmark::State& state) {
    Track t;
    for (auto _ : state) {
        state.PauseTiming();
        t.MoveTrack();
        state.ResumeTiming();
        t.world.Simulate(0.02f);
        t.Queries();
    }
    state.counters["colliders"] = static_cast<double>(t.world.ColliderCount());
}
BENCHMARK(BM_PhysicsStep)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The same track with plain pieces (no bodies) under one pool object: each piece is still one group.
void BM_PhysicsStepPiecesWithoutBodies(benchmark::State& state) {
    Track t(false);
    for (auto _ : state) {
        state.PauseTiming();
        t.MoveTrack();
        state.ResumeTiming();
        t.world.Simulate(0.02f);
        t.Queries();
    }
}
BENCHMARK(BM_PhysicsStepPiecesWithoutBodies)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
