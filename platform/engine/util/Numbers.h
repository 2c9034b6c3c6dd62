#pragma once
// Locale-free number helpers: rounding halves to even, and number texts that read the same on every
// machine (never a decimal comma, never a thousands separator).
#include <string>

namespace zv {

/// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NaN gives 0;
/// values beyond the int range give its nearest end.
int RoundToEven(float value);
/// Text of a float: whole values without a decimal point (3.0 -> "3"), others with the fewest digits that
/// read back as the same float (2.5 -> "2.5", 0.1f -> "0.1"); very large or small ones in exponent form
/// ("1e-07"); "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);
/// Text of a double, by the same rules as FormatFloat.
std::string FormatDouble(double value);
/// Decimal text of a whole number.
std::string FormatInt(long long value);
/// Decimal text zero-padded to at least width digits, sign in front (42, 7 -> "0000042"; -42, 4 -> "-0042").
std::string PadZeros(long long value, int width);

}  // namespace zv
