// The random source's conventions: integer upper bound excluded, real draws reach both ends, chances
// are percentages, and a seed fixes the sequence.
#include <gtest/gtest.h>

#include <set>

#include "engine/util/Random.h"

using namespace zv;

TEST(Random, IntegerDrawsIncludeLowExcludeHigh) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.RangeInt(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(r.RangeInt(5, 5), 5);  // empty range gives lo
    EXPECT_EQ(r.RangeInt(5, 1), 5);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(r.RangeInt(0, 1), 0);
}

TEST(Random, RealDrawsReachBothEnds) {
    // Over a range only a few float steps wide, both ends come up.
    Random r(2);
    const float lo = 1.0f, hi = 1.0f + 4 * 1.1920929e-07f;
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 20000 && !(sawLo && sawHi); ++i) {
        float v = r.RangeFloat(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        sawLo |= v == lo;
        sawHi |= v == hi;
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);
    EXPECT_EQ(r.RangeFloat(3.0f, 3.0f), 3.0f);
}

TEST(Random, ChancesArePercentages) {
    Random r(3);
    int hits50 = 0;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_FALSE(r.Chance(0));
        ASSERT_TRUE(r.Chance(100));
        ASSERT_FALSE(r.Chance(-5));
        ASSERT_TRUE(r.Chance(150));
        hits50 += r.Chance(50);
    }
    EXPECT_NEAR(hits50, 5000, 300);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int va = a.RangeInt(0, 1000000);
        ASSERT_EQ(va, b.RangeInt(0, 1000000));
        differs |= va != c.RangeInt(0, 1000000);
    }
    EXPECT_TRUE(differs);
    a.Seed(7);
    b.Seed(7);
    EXPECT_EQ(a.NextU32(), b.NextU32());
    EXPECT_EQ(a.Value01(), b.Value01());
}
