// Clip data: sampling between keys, and which events a step of playback passes.
#include "AnimFixture.h"

#include <cstring>

#include "engine/scene/Transform.h"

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

namespace {
bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

TEST(ClipSampling, HalfTurnsBuildTheQuaternionOfTheAnglesBitForBit) {
    const glm::vec3 angles[] = {{0, 0, 0},    {-0.0f, 0, -0.0f},   {90, 0, 0},      {0, -45.5f, 0},
                                {12, 34, 56}, {-180, 270, 1e-30f}, {360, -0.0f, 8}, {1e9f, -3.3f, 0.1f}};
    for (const glm::vec3& a : angles) {
        glm::quat q = QuatFromHalfTurns(HalfTurn::Of(a.x), HalfTurn::Of(a.y), HalfTurn::Of(a.z));
        EXPECT_TRUE(SameBits(q, EulerToQuatComputed(a))) << a.x << " " << a.y << " " << a.z;
    }
}

TEST(ClipSampling, CursorsAndPreparedRotationsSampleWhatTheKeysSay) {
    // Angles that move, angles that stay (zero of either sign, or turned), spans that stay whole, keys hit
    // exactly, times before, after and between, forwards, backwards and in jumps: every answer must be the
    // one sampled from the keys without any help.
    AnimationClip clip;
    clip.name = "c";
    clip.length = 2.0f;
    PartTrack t;
    t.path = "arm";
    t.rotation = {{0.0f, {-0.0f, 10, 30}},
                  {0.5f, {-0.0f, 20, 30}},
                  {1.0f, {-0.0f, 20, 30}},
                  {1.5f, {45, 20, -0.0f}},
                  {2.0f, {45, 20, -0.0f}}};
    t.position = {{0.0f, {1, -0.0f, 0}}, {1.0f, {2, -0.0f, 0}}, {2.0f, {2, 5, 0}}};
    clip.tracks.push_back(t);
    clip.Prepare();
    std::vector<float> times = {-1.0f, 0.0f};
    for (float s = 0.0f; s < 2.2f; s += 1.0f / 60.0f) times.push_back(s);  // a steady playback
    for (float s : {0.5f, 1.0f, 1.5f, 2.0f, 0.25f, 1.75f, 0.1f, 1.9f, 0.7f, 0.0f, 3.0f, 1.2f})
        times.push_back(s);
    unsigned rotCursor = 0, posCursor = 0;
    for (float s : times) {
        glm::quat want = EulerToQuatComputed(AnimationClip::Sample(clip.tracks[0].rotation, s));
        EXPECT_TRUE(SameBits(clip.SampleRotation(0, s, rotCursor), want)) << "rotation at " << s;
        glm::vec3 pos = AnimationClip::Sample(clip.tracks[0].position, s);
        EXPECT_TRUE(SameBits(AnimationClip::Sample(clip.tracks[0].position, s, posCursor), pos))
            << "position at " << s;
    }
    // Keys changed after preparing: a track whose key count moved samples its new keys (the long way)
    // until it is prepared again; a cursor past the new keys' end is not trusted either.
    rotCursor = 3;
    clip.tracks[0].rotation = {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}};
    for (float s : {0.5f, 0.25f, 1.0f}) {
        glm::quat want = EulerToQuatComputed(AnimationClip::Sample(clip.tracks[0].rotation, s));
        EXPECT_TRUE(SameBits(clip.SampleRotation(0, s, rotCursor), want)) << "changed keys at " << s;
    }
    clip.Prepare();
    EXPECT_TRUE(SameBits(clip.SampleRotation(0, 0.5f, rotCursor), EulerToQuatComputed({0, 45, 0})));
    // A clip made in code and never prepared samples the long way.
    AnimationClip plain = clip;
    plain.prepared.clear();
    EXPECT_TRUE(SameBits(plain.SampleRotation(0, 0.5f, rotCursor), EulerToQuatComputed({0, 45, 0})));
}
