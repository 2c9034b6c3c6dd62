// UTF-8 / UTF-16 conversion, UTF-16 lengths, replacement of invalid input and upper-casing.
#include <gtest/gtest.h>

#include "engine/util/Utf.h"

using namespace zv;

TEST(Utf, RoundTripsAndUtf16Length) {
    struct Case {
        const char* utf8;
        size_t units;
    } cases[] = {{"", 0},
                 {"abc", 3},
                 {"h\xC3\xA9llo", 5},              // é: 2 bytes, 1 unit
                 {"\xE4\xB8\xAD\xE6\x96\x87", 2},  // 中文
                 {"\xF0\x9F\x98\x80!", 3},         // 😀: 4 bytes, a surrogate pair
                 {"\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9", 7}};  // العربية
    for (const Case& c : cases) {
        std::u16string u16 = Utf8ToUtf16(c.utf8);
        EXPECT_EQ(u16.size(), c.units) << c.utf8;
        EXPECT_EQ(Utf16Length(c.utf8), c.units) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(u16), c.utf8);
    }
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
}

TEST(Utf, InvalidInputBecomesReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\x80z", "a" + R + "z"},                         // stray continuation byte
        {"\xC0\xAF", R + R},                               // overlong '/'
        {"\xE0\x80\xAF", R + R + R},                       // overlong, 3 bytes
        {"\xED\xA0\x80", R + R + R},                       // encoded surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},               // above U+10FFFF
        {"\xE4\xB8", R},                                   // truncated at the end: one maximal subpart
        {"\xE4\xB8x", R + "x"},                            // truncated before ASCII
        {"\xF0\x9F\x98", R},                               // truncated 4-byte
        {"\xFF\xFE", R + R},                               // never-valid bytes
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is a character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SanitizeUtf8(c.in), c.out);
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.in)), c.out);
        EXPECT_EQ(Utf16Length(c.in), Utf8ToUtf16(c.out).size());
    }
    // Unpaired surrogates in UTF-16.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D, u'a'}), R + "a");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00}), R);
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xD83D}), "x" + R);
}

TEST(Utf, UpperAndLowerCase) {
    struct Case {
        const char* in;
        const char* upper;
    } cases[] = {{"hello, world 42", "HELLO, WORLD 42"},
                 {"stra\xC3\x9F"
                  "e",
                  "STRA\xE1\xBA\x9E"
                  "E"},                                       // ß -> capital ẞ (one letter for one)
                 {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},  // été -> ÉTÉ
                 {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                  "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2"},      // привет
                 {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\x91\xCE\x92\xCE\x93"},  // αβγ
                 {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},                          // no case
                 {"i", "I"},                                                // not locale-dependent
                 {"bad\xFF", "BAD\xEF\xBF\xBD"}};
    for (const Case& c : cases) EXPECT_EQ(ToUpperUtf8(c.in), c.upper) << c.in;
    EXPECT_EQ(ToLowerUtf8("\xC3\x89T\xC3\x89 ABC"), "\xC3\xA9t\xC3\xA9 abc");
}
