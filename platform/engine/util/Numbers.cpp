/*
 * Rounds floats and turns numbers into text without using the locale where to_chars is available.
 * FormatFloat and FormatDouble share Format, which settles the special values and picks a notation
 * by magnitude, then leaves the digits to Shortest. Shortest has two builds, one on to_chars and
 * one that tries printf precisions. FormatInt and PadZeros work on integers alone.
 */
#include "engine/util/Numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace zv {

int RoundToEven(float value) {
    if (std::isnan(value)) return 0;
    // A float converts to double exactly, so the comparison of diff with 0.5 below is exact.
    double v = value;
    double lower = std::floor(v);
    double diff = v - lower;
    double r = lower;
    // For 3.5, lower is 3 and odd, so the tie goes up to 4; for -2.5, lower is -3 and odd, giving
    // -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0)) r = lower + 1.0;
    // Clamped before the cast, because converting an out-of-range double to int is undefined.
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

namespace {
#if defined(__cpp_lib_to_chars)
template <class T>
std::string Shortest(T value, bool fixed, bool integral) {
    char buf[128];
    std::to_chars_result res;
    if (integral) {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
    } else if (fixed) {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    } else {
        res = std::to_chars(buf, buf + sizeof buf, value);
    }
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}
#else
// Standard libraries without floating-point to_chars (the browser's): the shortest text that reads back
// as the same value, found by widening the precision of printf until it round-trips.
template <class T>
std::string Shortest(T value, bool fixed, bool integral) {
    char buf[384];
    if (integral) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        return buf;
    }
    // Fixed 0.1f first prints as "0", which reads back differently, then as "0.1", which matches
    // and is returned.
    for (int precision = fixed ? 0 : 1; precision <= 40; ++precision) {
        std::snprintf(buf, sizeof buf, fixed ? "%.*f" : "%.*g", precision, static_cast<double>(value));
        T back = static_cast<T>(std::strtod(buf, nullptr));
        // Parsing straight to float avoids rounding twice, through double and then float.
        if constexpr (sizeof(T) == sizeof(float)) back = std::strtof(buf, nullptr);
        if (back == value) return buf;
    }
    return buf;
}
#endif

template <class T>
std::string Format(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0
    const T mag = std::fabs(value);
    // Whole values below 1e15 print plainly; from there up, Shortest chooses the form itself.
    if (mag < static_cast<T>(1e15) && std::trunc(value) == value) return Shortest(value, true, true);
    if (mag >= static_cast<T>(1e-5) && mag < static_cast<T>(1e15)) return Shortest(value, true, false);
    return Shortest(value, false, false);
}
}  // namespace

std::string FormatFloat(float value) {
    return Format(value);
}

std::string FormatDouble(double value) {
    return Format(value);
}

std::string FormatInt(long long value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string PadZeros(long long value, int width) {
    char buf[32];
    // Digits of the magnitude (as unsigned so the lowest value has one too).
    unsigned long long mag =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    auto res = std::to_chars(buf, buf + sizeof buf, mag);
    std::string digits(buf, res.ptr);
    std::string out = value < 0 ? "-" : "";
    // The sign is not counted in width: -7 with width 3 gives "-007". A long long has at most 20
    // digits, so capping at 64 cannot make the subtraction wrap.
    if (width > static_cast<int>(digits.size()))
        out.append(static_cast<size_t>(std::min(width, 64)) - digits.size(), '0');
    return out + digits;
}

}  // namespace zv
