/*
 * Converts text between UTF-8, UTF-16 and single code points, putting U+FFFD in place of malformed
 * input. UTF-8 is read through Next alone, which takes an index and moves it on by at least one
 * byte per call, so the loops that run until the end of the text always finish. UTF-8 is written
 * through AppendUtf8, which checks each code point again, so the case mapper and the surrogate
 * decoder can pass on whatever they get.
 */
#include "engine/util/Utf.h"

#include <utf8proc.h>

namespace zv {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i past it (or past the maximal invalid subpart).
char32_t Next(std::string_view s, size_t& i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    // Needs i < s.size(); the callers' loop conditions guarantee it.
    unsigned char c = b(i++);
    if (c < 0x80) return c;
    int more;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the first continuation byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII. They, stray
    // continuation bytes and F5 to FF reach the last branch and cost one U+FFFD per byte.
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2, cp = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3, cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC starts with cp = 2, becomes 0x82, then
    // 0x20AC.
    for (int k = 0; k < more; ++k) {
        if (i >= s.size()) return kReplacement;
        unsigned char n = b(i);
        if (n < lo || n > hi) return kReplacement;  // the bad byte starts the next sequence
        cp = (cp << 6) | (n & 0x3F);
        ++i;
        // Only the first continuation byte has a narrowed range.
        lo = 0x80, hi = 0xBF;
    }
    return cp;
}

bool Valid(char32_t cp) {
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

template <class Map>
std::string MapCase(std::string_view utf8, Map map) {
    std::string out;
    // Only an estimate, since a mapped letter may take a different number of bytes.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = Next(utf8, i);
        AppendUtf8(out, static_cast<char32_t>(map(static_cast<utf8proc_int32_t>(cp))));
    }
    return out;
}
}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out.push_back(Next(utf8, i));
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Keeps surrogates and values above U+10FFFF out of the output, whatever the caller passes.
    if (!Valid(cp)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string SanitizeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) AppendUtf8(out, Next(utf8, i));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = Next(utf8, i);
        // Above U+FFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, whose high bits
        // 0x3D give D83D and low ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the
        // end counts as unpaired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // The low half was used as well, so it must not be read again as a lone surrogate.
            ++i;
        } else {
            AppendUtf8(out, u);  // a lone surrogate is not valid: U+FFFD
        }
    }
    return out;
}

size_t Utf16Length(std::string_view utf8) {
    size_t n = 0;
    // Gives the length Utf8ToUtf16 would produce without building the text; a malformed sequence
    // counts as one unit.
    for (size_t i = 0; i < utf8.size();) n += Next(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string ToUpperUtf8(std::string_view utf8) {
    return MapCase(utf8, utf8proc_toupper);
}

std::string ToLowerUtf8(std::string_view utf8) {
    return MapCase(utf8, utf8proc_tolower);
}

}  // namespace zv
