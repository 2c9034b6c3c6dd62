// Rounding halves to even and locale-free number texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/util/Numbers.h"

using namespace zv;

// Each test here lists inputs beside exact expected results, then loops over them and streams the
// row's value or text so that a failing row can be told apart. Ties in the rounding table go to
// the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5001 is past the tie and gives 3.
// Values beyond int clamp to its limits, and NaN gives 0.
TEST(Numbers, RoundToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0},
                 {1.5f, 2},
                 {2.5f, 2},
                 {3.5f, 4},
                 {-0.5f, 0},
                 {-1.5f, -2},
                 {-2.5f, -2},
                 {2.4999f, 2},
                 {2.5001f, 3},
                 {-2.6f, -3},
                 {7.0f, 7},
                 {0.0f, 0},
                 {1e10f, INT_MAX},
                 {-1e10f, INT_MIN},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), INT_MAX},
                 {8388609.0f, 8388609}};
    // 8388609 is 2^23 + 1, where floats hold no fraction; adding 0.5 before truncating would give
    // 8388610.
    for (const Case& c : cases) EXPECT_EQ(RoundToEven(c.in), c.out) << c.in;
}

// Negative zero loses its sign, and very small or large values switch to an exponent of at least
// two digits.
TEST(Numbers, FormatFloatIsShortestAndWholeValuesHaveNoPoint) {
    struct Case {
        float in;
        const char* out;
    } cases[] = {{3.0f, "3"},
                 {2.5f, "2.5"},
                 {0.1f, "0.1"},
                 {-0.75f, "-0.75"},
                 {0.0f, "0"},
                 {-0.0f, "0"},
                 {1234567.0f, "1234567"},
                 {100000000.0f, "100000000"},
                 {0.95f, "0.95"},
                 {1.0f / 3.0f, "0.33333334"},
                 {0.00001f, "0.00001"},
                 {1e-7f, "1e-07"},
                 {3e20f, "3e+20"},
                 {std::numeric_limits<float>::quiet_NaN(), "NaN"},
                 {std::numeric_limits<float>::infinity(), "Infinity"},
                 {-std::numeric_limits<float>::infinity(), "-Infinity"}};
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.in), c.out) << c.out;
    // A double needs sixteen digits for 1/3 where the float above needs eight.
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(2.0), "2");
    EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.3333333333333333");
}

TEST(Numbers, IntsAndZeroPadding) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-42), "-42");
    EXPECT_EQ(FormatInt(LLONG_MIN), "-9223372036854775808");
    struct Case {
        long long v;
        int width;
        const char* out;
    } cases[] = {{42, 7, "0000042"},
                 {1234567, 7, "1234567"},
                 {12345678, 7, "12345678"},
                 {0, 3, "000"},
                 {-42, 4, "-0042"},
                 {7, 0, "7"},
                 {7, -3, "7"},
                 {LLONG_MIN, 2, "-9223372036854775808"}};
    // Width is a minimum that counts digits without the sign, so -42 at width 4 becomes five
    // characters.
    for (const Case& c : cases) EXPECT_EQ(PadZeros(c.v, c.width), c.out) << c.v << " " << c.width;
}
