#pragma once
// The engine's one seedable random source. Integer draws exclude the upper bound, real draws include
// both ends, and a percentage chance is a draw 0..99 below the percentage. The generator is our own
// (xoshiro128**), so a seed gives the same draws on every platform and compiler.
#include <cstdint>

namespace zv {

/// Seedable uniform random numbers.
class Random {
  public:
    /// A source seeded with seed.
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    /// Restarts the sequence from a seed.
    void Seed(uint64_t seed);
    /// Next raw 32 random bits.
    uint32_t NextU32();
    /// Integer in [lo, hi); lo when hi <= lo.
    int RangeInt(int lo, int hi);
    /// Real in [lo, hi], both ends included.
    float RangeFloat(float lo, float hi);
    /// Real in [0, 1], both ends included.
    float Value01();
    /// True with the given percentage: a draw 0..99 below percent.
    bool Chance(int percent);

  private:
    uint32_t s_[4];
};

}  // namespace zv
