/*
 * Walks UTF-8 text one code point at a time to count, cut, shorten or filter it. The public
 * functions advance by the length SequenceLength finds, or by one byte where it finds 0, so their
 * loops end on broken input too. Clean drops such bytes, while the other three treat each as a
 * unit of its own.
 */
#include "engine/ui/Utf8.h"

namespace zv::utf8 {

namespace {
// Length of the valid sequence starting at s[i], or 0 when it is not valid UTF-8.
size_t SequenceLength(std::string_view s, size_t i, char32_t* cp = nullptr) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n;
    char32_t c;
    if (b0 < 0x80) {
        if (cp) *cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        n = 2, c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, c = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the string is invalid; this also keeps the reads of s[i +
    // k] in bounds.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by sequence length: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach, so it is refused.
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    if (cp) *cp = c;
    return n;
}
}  // namespace

size_t Length(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        size_t n = SequenceLength(s, i);
        i += n ? n : 1;
    }
    return count;
}

size_t PrefixBytes(std::string_view s, size_t codePoints) {
    size_t i = 0;
    for (size_t k = 0; k < codePoints && i < s.size(); ++k) {
        size_t n = SequenceLength(s, i);
        i += n ? n : 1;
    }
    return i;
}

std::string DropLast(std::string_view s) {
    size_t last = 0;
    for (size_t i = 0; i < s.size();) {
        // Trails i by one unit, so it ends as the start of the final one; empty input stays empty.
        last = i;
        size_t n = SequenceLength(s, i);
        i += n ? n : 1;
    }
    return std::string(s.substr(0, last));
}

std::string Clean(std::string_view s, bool keepNewlines) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t n = SequenceLength(s, i, &cp);
        if (n == 0) {
            ++i;
            continue;
        }
        bool control = cp < 0x20 || cp == 0x7F;
        if (!control || (keepNewlines && cp == '\n')) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace zv::utf8
