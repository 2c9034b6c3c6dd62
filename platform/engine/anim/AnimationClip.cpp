#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {
template <class K>
auto SampleKeys(const std::vector<K>& keys, float t) -> decltype(K{}.value) {
    if (keys.empty()) return {};
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float f = span > 0.0f ? (t - lo->time) / span : 1.0f;
    return lo->value + (hi->value - lo->value) * f;
}
}  // namespace

glm::vec3 AnimationClip::Sample(const std::vector<Key3>& keys, float t) {
    return SampleKeys(keys, t);
}

float AnimationClip::Sample(const std::vector<Key1>& keys, float t) {
    return SampleKeys(keys, t);
}

namespace {
// Events with lo < time <= hi (lo <= time with includeLo), in time order.
void Forward(const AnimationClip& c, float lo, float hi, bool includeLo, std::vector<AnimationEvent>& out) {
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
            for (int pass = 0;; ++pass) {
                Forward(clip, cur, std::min(t1, len), incl, events);
                if (t1 < len) break;
                t1 -= len;
                cur = 0.0f, incl = true;
                if (pass + 1 >= kMaxPasses) {
                    t1 = std::fmod(t1, len);
                    break;
                }
            }
            r.time = t1;
        } else {
            Forward(clip, time, std::min(t1, len), includeStart, events);
            r.time = std::min(t1, len);
            r.ended = wrap == WrapMode::Once && t1 >= len;
        }
    } else {
        if (wrap == WrapMode::Loop) {
            float cur = time;
            bool incl = includeStart;
            for (int pass = 0;; ++pass) {
                Backward(clip, std::max(t1, 0.0f), cur, incl, events);
                if (t1 > 0.0f) break;
                t1 += len;
                cur = len, incl = true;
                if (pass + 1 >= kMaxPasses) {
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
