/*
 * A small repeatable generator, xoshiro128** seeded through SplitMix64: the same seed and the same
 * calls give the same values. The integer, float and chance helpers all draw from NextU32, so each
 * draw shifts what later calls return.
 */
#include "engine/util/Random.h"

namespace zv {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would yield zeros forever, since the step only shifts, rotates and XORs
    // it.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::RangeInt(int lo, int hi) {
    // An empty range returns lo without using up a draw.
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 100 the limit is 4294967200, and the 96 values from there up are drawn again.
    uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Value01() {
    // 24 bits over [0, 2^24] inclusive: both ends reachable.
    uint32_t r = NextU32() % ((1u << 24) + 1);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::RangeFloat(float lo, float hi) {
    if (hi <= lo) return lo;
    float v = lo + (hi - lo) * Value01();
    // Float rounding can carry the sum just past hi.
    return v > hi ? hi : v;
}

bool Random::Chance(int percent) {
    // The draw is 0 to 99, so 0 percent never succeeds and 100 always does.
    return RangeInt(0, 100) < percent;
}

}  // namespace zv
