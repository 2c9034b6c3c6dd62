// The same inputs give the same contact and trigger sequence, checked by a hash of every event.
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;  // FNV-1a
    return h;
}

// A seeded run: track pieces with walls, roofs, ramps and coins stream toward a hero that changes lanes,
// jumps and lands. Returns the hash of every event and position, and how many events there were.
uint64_t SeededRun(uint32_t seed, size_t* eventCount) {
    PhysicsScene s;
    s.engine.random.Seed(seed);
    std::vector<std::pair<GameObject*, glm::vec3>> moves;
    for (int k = 0; k < 36; ++k) {
        float z = 30.0f + 20.0f * static_cast<float>(k / 3);
        float lane = 5.0f * static_cast<float>(k % 3 - 1);
        int kind = s.engine.random.RangeInt(0, 5);
        std::string name = std::to_string(k);
        GameObject* p;
        if (kind == 0)
            p = s.AddPiece("wall" + name, {lane, 1.5f, 0}, {3, 3, 1}, z);
        else if (kind == 1)
            p = s.AddPiece<RampCollider>("ramp" + name, {lane, 1.0f, 0}, {3, 2, 12}, z);
        else if (kind == 2)
            p = s.AddPiece("roof" + name, {lane, 0.5f, 0}, {3, 1, 8}, z);
        else if (kind == 3)
            p = s.AddPiece("coin" + name, {lane, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, z, true);
        else
            continue;
        moves.push_back({p, {0, 0, -4.0f}});
    }
    auto* field = s.engine.CreateObject("field", s.hero)->AddComponent<BoxCollider>();
    field->SetSize({1.0f, 1.0f, 1.0f});
    field->isTrigger = true;
    uint64_t h = 1469598103934665603ull;
    float lane = 0.0f;
    for (int step = 0; step < 120; ++step) {
        if (step % 15 == 0) lane = 5.0f * static_cast<float>(s.engine.random.RangeInt(-1, 2));
        glm::vec3 pos = s.hero->transform.Position();
        float dx = std::clamp(lane - pos.x, -0.5f, 0.5f);
        s.hero->transform.SetPosition({pos.x + dx, pos.y, 0.0f});  // the hero stays at depth 0
        if (step % 40 == 10) s.body->AddForce({0, 8.0f, 0}, ForceMode::VelocityChange);
        size_t before = s.events.size();
        s.Frame(moves);
        for (size_t i = before; i < s.events.size(); ++i) {
            const PhysicsEvent& e = s.events[i];
            h = Mix(h, e.kind.data(), e.kind.size());
            h = Mix(h, e.other.data(), e.other.size());
            h = Mix(h, &e.point, sizeof e.point);
            h = Mix(h, &e.normal, sizeof e.normal);
        }
        glm::vec3 at = s.hero->transform.Position();
        h = Mix(h, &at, sizeof at);
    }
    *eventCount = s.events.size();
    return h;
}

// The hash of seed 7 on this solver: a change of contact order, push-out or event points moves it.
constexpr uint64_t kEventHashSeed7 = 0x15961aa1383459dcull;

}  // namespace

TEST(Determinism, SameSeedSameEventHashOtherSeedOther) {
    size_t n1 = 0, n2 = 0, n3 = 0;
    uint64_t a = SeededRun(7, &n1);
    uint64_t b = SeededRun(7, &n2);
    uint64_t c = SeededRun(8, &n3);
    EXPECT_GT(n1, 30u) << "the run must actually touch things";
    EXPECT_EQ(n1, n2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "a different layout gives a different sequence";
    EXPECT_EQ(a, kEventHashSeed7) << std::hex << "event hash 0x" << a;
}
