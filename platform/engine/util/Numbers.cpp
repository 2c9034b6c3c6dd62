#include "engine/util/Numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace zv {

int RoundToEven(float value) {
    if (std::isnan(value)) return 0;
    double v = value;
    double lower = std::floor(v);
    double diff = v - lower;
    double r = lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0)) r = lower + 1.0;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

namespace {
template <class T>
std::string Format(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0
    char buf[128];
    std::to_chars_result res;
    const T mag = std::fabs(value);
    if (mag < static_cast<T>(1e15) && std::trunc(value) == value) {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
    } else if (mag >= static_cast<T>(1e-5) && mag < static_cast<T>(1e15)) {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    } else {
        res = std::to_chars(buf, buf + sizeof buf, value);
    }
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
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
    if (width > static_cast<int>(digits.size()))
        out.append(static_cast<size_t>(std::min(width, 64)) - digits.size(), '0');
    return out + digits;
}

}  // namespace zv
