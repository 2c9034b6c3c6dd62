/*
 * Samples keyframe channels, and moves a playback time along a clip while collecting the events it
 * passes. Sampling holds the end keys and otherwise finds the span around t, with a caller-held
 * cursor as a shortcut. Rotations can go through a table built by Prepare, which has to run after
 * the tracks are filled; without a matching entry SampleRotation converts the interpolated angles
 * directly. AdvanceClip does no sampling itself: it returns the new time for the caller to sample
 * at.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/Transform.h"

namespace zv {

namespace {
// The value between two keys.
template <class K>
auto Between(const K& lo, const K& hi, float t) -> decltype(K{}.value) {
    float span = hi.time - lo.time;
    // Two keys at the same time have no span, so the later value is taken instead of dividing by
    // zero. Keys at 1 s and 3 s give f = 0.25 at t = 1.5.
    float f = span > 0.0f ? (t - lo.time) / span : 1.0f;
    return lo.value + (hi.value - lo.value) * f;
}

// The index of the key starting the span that holds t, for first time < t < last time: the last key at or
// before t. From a cursor at or before t the keys are walked forward (playback mostly moves on by less
// than a span), else searched.
template <class K>
[[gnu::noinline]] size_t FindSpan(const std::vector<K>& keys, float t, unsigned& cursor) {
    size_t lo = cursor;
    // A cursor beyond the keys or past t fails this test and falls to the search, so a stale one
    // costs time but not correctness.
    if (lo + 1 < keys.size() && !(t < keys[lo].time)) {
        while (!(t < keys[lo + 1].time)) ++lo;  // stops before the last key, which is after t
    } else {
        auto hi =
            std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
        // upper_bound finds the first key after t and the step back gives the span's start; t lies
        // after the first key, so the index can't go below 0.
        lo = static_cast<size_t>(hi - keys.begin()) - 1;
    }
    cursor = static_cast<unsigned>(lo);
    return lo;
}

// The same, answered at once while t stays in the cursor's span.
template <class K>
inline size_t SpanAt(const std::vector<K>& keys, float t, unsigned& cursor) {
    const size_t lo = cursor;
    if (lo + 1 < keys.size() && !(t < keys[lo].time) && t < keys[lo + 1].time) return lo;
    return FindSpan(keys, t, cursor);
}

template <class K>
auto SampleKeys(const std::vector<K>& keys, float t) -> decltype(K{}.value) {
    if (keys.empty()) return {};
    // Written as a negation so a NaN time also lands here and never reaches the search.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    return Between(*(hi - 1), *hi, t);
}

template <class K>
auto SampleKeys(const std::vector<K>& keys, float t, unsigned& cursor) -> decltype(K{}.value) {
    if (keys.empty()) return {};
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const size_t lo = SpanAt(keys, t, cursor);
    return Between(keys[lo], keys[lo + 1], t);
}

bool SameFinite(float a, float b) {
    // Compares bits, so -0 and +0 count as different. Infinities and NaN are refused because lo +
    // (hi - lo) * f does not give them back.
    return std::isfinite(a) && std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

HalfTurn HalfTurn::Of(float degrees) {
    // As EulerToQuatComputed does it: a zero angle keeps its zero (and its sign) and a cosine of 1.
    HalfTurn r;
    float h = glm::radians(degrees) * 0.5f;
    r.s = h;
    // At zero the defaults stand: s is h with its sign and c is 1. For 90 degrees h is about 0.785
    // and both come to about 0.707.
    if (h != 0.0f) sincosf(h, &r.s, &r.c);
    return r;
}

glm::quat QuatFromHalfTurns(const HalfTurn& x, const HalfTurn& y, const HalfTurn& z) {
    // qy * qx * qz written out, the same products in the same order as EulerToQuatComputed.
    glm::quat q;
    q.w = y.c * x.c * z.c + y.s * x.s * z.s;
    q.x = y.c * x.s * z.c + y.s * x.c * z.s;
    q.y = y.s * x.c * z.c - y.c * x.s * z.s;
    q.z = y.c * x.c * z.s - y.s * x.s * z.c;
    return q;
}

void AnimationClip::Prepare() {
    // Starts from blank entries, so a second call carries over no steady bits from the first.
    prepared.assign(tracks.size(), PreparedRotation{});
    for (size_t i = 0; i < tracks.size(); ++i) {
        const std::vector<Key3>& keys = tracks[i].rotation;
        PreparedRotation& p = prepared[i];
        p.keys = keys.size();
        if (keys.empty()) continue;
        p.first = EulerToQuatComputed(keys.front().value);
        p.last = EulerToQuatComputed(keys.back().value);
        p.spans.resize(keys.size() - 1);
        for (size_t k = 0; k + 1 < keys.size(); ++k) {
            PreparedRotation::Span& span = p.spans[k];
            for (int a = 0; a < 3; ++a) {
                if (!SameFinite(keys[k].value[a], keys[k + 1].value[a])) continue;
                // Between the keys the angle is lo + (lo - lo) * f = lo + 0 (so -0 becomes +0).
                span.steady |= static_cast<unsigned char>(1u << a);
                span.turn[a] = HalfTurn::Of(keys[k].value[a] + 0.0f);
            }
            if (span.steady == 7) span.whole = QuatFromHalfTurns(span.turn[0], span.turn[1], span.turn[2]);
        }
    }
}

glm::vec3 AnimationClip::Sample(const std::vector<Key3>& keys, float t) {
    return SampleKeys(keys, t);
}

float AnimationClip::Sample(const std::vector<Key1>& keys, float t) {
    return SampleKeys(keys, t);
}

glm::vec3 AnimationClip::Sample(const std::vector<Key3>& keys, float t, unsigned& cursor) {
    return SampleKeys(keys, t, cursor);
}

float AnimationClip::Sample(const std::vector<Key1>& keys, float t, unsigned& cursor) {
    return SampleKeys(keys, t, cursor);
}

glm::quat AnimationClip::SampleRotation(size_t track, float t, unsigned& cursor) const {
    const std::vector<Key3>& keys = tracks[track].rotation;
    // The key count also guards the spans[lo] access below, as spans was sized for that count.
    if (track >= prepared.size() || prepared[track].keys != keys.size() || keys.empty())
        return EulerToQuat(SampleKeys(keys, t, cursor));
    const PreparedRotation& p = prepared[track];
    if (!(t > keys.front().time)) return p.first;
    if (t >= keys.back().time) return p.last;
    const size_t lo = SpanAt(keys, t, cursor);
    const PreparedRotation::Span& span = p.spans[lo];
    if (span.steady == 7) return span.whole;
    const glm::vec3 v = Between(keys[lo], keys[lo + 1], t);
    HalfTurn turn[3];
    for (int a = 0; a < 3; ++a) turn[a] = span.steady & (1u << a) ? span.turn[a] : HalfTurn::Of(v[a]);
    return QuatFromHalfTurns(turn[0], turn[1], turn[2]);
}

namespace {
// Events with lo < time <= hi (lo <= time with includeLo), in time order.
void Forward(const AnimationClip& c, float lo, float hi, bool includeLo, std::vector<AnimationEvent>& out) {
    // The start is normally excluded because the previous step's end already included it;
    // otherwise an event on the boundary would fire twice.
    for (const AnimationEvent& e : c.events)
        if ((e.time > lo || (includeLo && e.time == lo)) && e.time <= hi) out.push_back(e);
}
// Events with lo <= time < hi (time <= hi with includeHi), latest first.
void Backward(const AnimationClip& c, float lo, float hi, bool includeHi, std::vector<AnimationEvent>& out) {
    for (auto it = c.events.rbegin(); it != c.events.rend(); ++it)
        if ((it->time < hi || (includeHi && it->time == hi)) && it->time >= lo) out.push_back(*it);
}
constexpr int kMaxPasses = 4;
}  // namespace

ClipAdvance AdvanceClip(const AnimationClip& clip, WrapMode wrap, float time, float delta, bool includeStart,
                        std::vector<AnimationEvent>& events) {
    ClipAdvance r;
    const float len = clip.length;
    if (!std::isfinite(delta)) delta = 0.0f;
    if (!(len > 0.0f)) {
        if (includeStart) Forward(clip, 0.0f, 0.0f, true, events);
        r.time = 0.0f;
        r.ended = wrap == WrapMode::Once;
        return r;
    }
    time = std::clamp(time, 0.0f, len);
    float t1 = time + delta;
    if (delta >= 0.0f) {
        if (wrap == WrapMode::Loop) {
            float cur = time;
            bool incl = includeStart;
            // Each pass sends events up to the end, then wraps. With len 2, time 1.5 and delta 1,
            // the first pass covers 1.5 to 2, t1 becomes 0.5, and the second covers 0 to 0.5 with
            // 0 included.
            for (int pass = 0;; ++pass) {
                Forward(clip, cur, std::min(t1, len), incl, events);
                if (t1 < len) break;
                t1 -= len;
                cur = 0.0f, incl = true;
                // After four passes the rest of the step is folded into the clip without sending
                // events, which bounds the work of a huge delta.
                if (pass + 1 >= kMaxPasses) {
                    t1 = std::fmod(t1, len);
                    break;
                }
            }
            r.time = t1;
        } else {
            Forward(clip, time, std::min(t1, len), includeStart, events);
            r.time = std::min(t1, len);
            // Clamp reaches the same time but never reports an end.
            r.ended = wrap == WrapMode::Once && t1 >= len;
        }
    } else {
        if (wrap == WrapMode::Loop) {
            float cur = time;
            bool incl = includeStart;
            // The mirror image: with len 2, time 0.5 and delta -1, events from just before 0.5
            // down to 0 go first, then those from 2 down to 1.5. Landing exactly on 0 wraps to
            // len.
            for (int pass = 0;; ++pass) {
                Backward(clip, std::max(t1, 0.0f), cur, incl, events);
                if (t1 > 0.0f) break;
                t1 += len;
                cur = len, incl = true;
                if (pass + 1 >= kMaxPasses) {
                    // Brings a far negative time into the clip: with len 2 and t1 = -3, fmod(5, 2)
                    // is 1 and the result is 1.
                    t1 = len - std::fmod(len - t1, len);
                    break;
                }
            }
            r.time = t1;
        } else {
            Backward(clip, std::max(t1, 0.0f), time, includeStart, events);
            r.time = std::max(t1, 0.0f);
            r.ended = wrap == WrapMode::Once && t1 <= 0.0f;
        }
    }
    return r;
}

}  // namespace zv
