#pragma once
// UTF-8 and UTF-16 text helpers. Bad input never fails: invalid UTF-8 and unpaired surrogates become
// U+FFFD (one per maximal invalid sequence, as Unicode recommends).
#include <string>
#include <string_view>

namespace zv {

/// Code points of UTF-8 text.
std::u32string DecodeUtf8(std::string_view utf8);
/// Appends one code point as UTF-8 (invalid code points as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);
/// The text as valid UTF-8 (invalid sequences replaced by U+FFFD).
std::string SanitizeUtf8(std::string_view utf8);
/// UTF-16 units of UTF-8 text.
std::u16string Utf8ToUtf16(std::string_view utf8);
/// UTF-8 text of UTF-16 units.
std::string Utf16ToUtf8(std::u16string_view utf16);
/// Number of UTF-16 units the UTF-8 text takes (what text-length rules count).
size_t Utf16Length(std::string_view utf8);
/// Upper case letter by letter (utf8proc), the same in every locale ("été" -> "ÉTÉ", "ß" -> "ẞ").
std::string ToUpperUtf8(std::string_view utf8);
/// Lower case by Unicode's simple case mapping.
std::string ToLowerUtf8(std::string_view utf8);

}  // namespace zv
