// Clip data: sampling between keys, and which events a step of playback passes.
#include "AnimFixture.h"

using namespace zv;
using namespace zv::test;

TEST(ClipSampling, LinearBetweenKeysHeldOutside) {
    std::vector<Key3> keys = {{0.0f, {0, 0, 0}}, {1.0f, {10, 20, -30}}, {3.0f, {10, 0, 0}}};
    struct Case {
        float t;
        glm::vec3 v;
    } cases[] = {{-1.0f, {0, 0, 0}},    {0.0f, {0, 0, 0}},  {0.25f, {2.5f, 5, -7.5f}}, {1.0f, {10, 20, -30}},
                 {2.0f, {10, 10, -15}}, {3.0f, {10, 0, 0}}, {9.0f, {10, 0, 0}}};
    for (const Case& c : cases) {
        glm::vec3 v = AnimationClip::Sample(keys, c.t);
        EXPECT_NEAR(v.x, c.v.x, 1e-5f) << c.t;
        EXPECT_NEAR(v.y, c.v.y, 1e-5f) << c.t;
        EXPECT_NEAR(v.z, c.v.z, 1e-5f) << c.t;
    }
    EXPECT_EQ(AnimationClip::Sample(std::vector<Key3>{}, 1.0f), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(AnimationClip::Sample(std::vector<Key1>{{0, 1}, {2, 0}}, 0.5f), 0.75f);
}

TEST(ClipAdvanceTest, EventsFireOncePerPass) {
    auto clip = MoveClip("c", 1.0f, 1.0f, {0.0f, 0.5f, 1.0f});
    std::vector<AnimationEvent> ev;
    auto times = [&] {
        std::vector<float> t;
        for (auto& e : ev) t.push_back(e.time);
        ev.clear();
        return t;
    };
    // A fresh play includes the start; later steps do not repeat an event they stand on.
    ClipAdvance r = AdvanceClip(*clip, WrapMode::Once, 0.0f, 0.5f, true, ev);
    EXPECT_EQ(times(), (std::vector<float>{0.0f, 0.5f}));
    r = AdvanceClip(*clip, WrapMode::Once, r.time, 0.2f, false, ev);
    EXPECT_TRUE(times().empty());
    r = AdvanceClip(*clip, WrapMode::Once, r.time, 0.5f, false, ev);
    EXPECT_EQ(times(), (std::vector<float>{1.0f}));
    EXPECT_TRUE(r.ended);
    EXPECT_FLOAT_EQ(r.time, 1.0f);
    // Looping: one step over the end fires the tail, then the head of the next pass.
    r = AdvanceClip(*clip, WrapMode::Loop, 0.8f, 0.4f, false, ev);
    EXPECT_EQ(times(), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_NEAR(r.time, 0.2f, 1e-5f);
    EXPECT_FALSE(r.ended);
    // A huge step runs a few passes only and lands inside the clip.
    r = AdvanceClip(*clip, WrapMode::Loop, 0.0f, 1e6f, false, ev);
    EXPECT_LE(ev.size(), 12u);
    EXPECT_GE(r.time, 0.0f);
    EXPECT_LT(r.time, 1.0f);
    ev.clear();
    // Backwards, once: from the end to the start.
    r = AdvanceClip(*clip, WrapMode::Once, 1.0f, -0.6f, false, ev);
    EXPECT_EQ(times(), (std::vector<float>{0.5f}));
    r = AdvanceClip(*clip, WrapMode::Once, r.time, -1.0f, false, ev);
    EXPECT_EQ(times(), (std::vector<float>{0.0f}));
    EXPECT_TRUE(r.ended);
    // Clamp holds the end and keeps going without firing it again.
    r = AdvanceClip(*clip, WrapMode::Clamp, 0.9f, 0.5f, false, ev);
    EXPECT_EQ(times(), (std::vector<float>{1.0f}));
    r = AdvanceClip(*clip, WrapMode::Clamp, r.time, 0.5f, false, ev);
    EXPECT_TRUE(times().empty());
    EXPECT_FALSE(r.ended);
}
