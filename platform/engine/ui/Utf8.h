#pragma once
// Small UTF-8 helpers for text inputs and labels: counting, trimming and cleaning code points.
#include <cstddef>
#include <string>
#include <string_view>

namespace zv::utf8 {

/// Number of code points in valid UTF-8 (invalid bytes count as one each).
size_t Length(std::string_view s);
/// Byte length of the first n code points of s.
size_t PrefixBytes(std::string_view s, size_t codePoints);
/// s without its last code point.
std::string DropLast(std::string_view s);
/// s with invalid sequences and control characters (below U+0020, and U+007F) removed; keeps '\n' only when
/// keepNewlines is set.
std::string Clean(std::string_view s, bool keepNewlines);

}  // namespace zv::utf8
