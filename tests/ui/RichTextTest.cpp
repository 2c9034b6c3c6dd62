// Colour tags, bold and italic, and line breaks in label text.
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

using namespace zv;

namespace {
const glm::vec4 kWhite{1, 1, 1, 1};
// Named green is half intensity (128), while lime is the full 255. The tests compare most colours
// with exact equality, so these constants divide by 255.0f to land on the same floats as the
// parsed values.
const glm::vec4 kGreen{0, 128 / 255.0f, 0, 1};
const glm::vec4 kOrange{1, 165 / 255.0f, 0, 1};
const glm::vec4 kLime{0, 1, 0, 1};

// Lines as "text|text" per line, for easy comparison.
std::vector<std::string> Texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::string s;
        // The bar goes before every run but the first, so the joined string shows where runs split
        // as well as what they say. A line without runs gives an empty string.
        for (size_t i = 0; i < l.runs.size(); ++i) s += (i ? "|" : "") + l.runs[i].text;
        out.push_back(s);
    }
    return out;
}
}  // namespace

TEST(RichText, ColourTagsMakeColouredRuns) {
    std::vector<TextLine> lines;
    RichText::Parse("Click the button below to get free <color=orange>KEYS</color>.", kWhite, true, lines);
    // ASSERT rather than EXPECT, because the indexing below would read out of bounds if the count
    // were wrong.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].runs.size(), 3u);
    EXPECT_EQ(Texts(lines)[0], "Click the button below to get free |KEYS|.");
    EXPECT_EQ(lines[0].runs[0].color, kWhite);
    EXPECT_EQ(lines[0].runs[1].color, kOrange);
    EXPECT_EQ(lines[0].runs[2].color, kWhite);
}

TEST(RichText, LineBreaksSplitLinesAndTagsCarryAcross) {
    std::vector<TextLine> lines;
    RichText::Parse("Gorgeous moves!\n<color=lime>Let's GO!</color>", kWhite, true, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Gorgeous moves!", "Let's GO!"}));
    EXPECT_EQ(lines[1].runs[0].color, kLime);
    // A tag open across a break colours both lines; \r\n counts once; an empty line has no runs.
    RichText::Parse("<color=green>a\r\n\nb</color>c", kWhite, true, lines);
    // The vector still held two lines from the parse above, so a count of three also shows that
    // Parse replaces its output instead of appending. The \r\n ends "a", the next \n ends the
    // empty line, and "b" and "c" share the third.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].runs[0].color, kGreen);
    EXPECT_TRUE(lines[1].runs.empty());
    EXPECT_EQ(lines[2].runs[0].color, kGreen);
    EXPECT_EQ(lines[2].runs[1].color, kWhite);
}

TEST(RichText, NestedTagsAndHexColours) {
    std::vector<TextLine> lines;
    // Colours nest like a stack: r is red, g and B take the inner colour, the first closing tag
    // returns r2 to red, and the second returns w to the base white.
    RichText::Parse("<color=#ff0000>r<color=#00ff0080>g<b>B</b></color>r2</color>w", kWhite, true, lines);
    ASSERT_EQ(lines[0].runs.size(), 5u);
    EXPECT_EQ(Texts(lines)[0], "r|g|B|r2|w");
    EXPECT_EQ(lines[0].runs[0].color, glm::vec4(1, 0, 0, 1));
    // The eight-digit form carries alpha in its last pair: 0x80 is 128, so 128/255.
    EXPECT_NEAR(lines[0].runs[1].color.w, 128 / 255.0f, 1e-6f);
    EXPECT_TRUE(lines[0].runs[2].bold);
    EXPECT_FALSE(lines[0].runs[3].bold);
    EXPECT_EQ(lines[0].runs[3].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(lines[0].runs[4].color, kWhite);
}

TEST(RichText, MalformedTagsAreShownAsText) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a <color=nosuch>b</color> c", "a <color=nosuch>b</color> c"},  // unknown colour: both tags literal
        {"a </color> b", "a </color> b"},                                // closing with nothing open
        {"cost < 5 and > 3", "cost < 5 and > 3"},
        {"<color=green", "<color=green"},                        // never closed
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},  // bad hex length
        {"<color=#gg0000>x</color>", "<color=#gg0000>x</color>"},
        {"<<b>x</b>", "<x"},
        {"<color=>x", "<color=>x"},
        {"</b></i><i>ok", "</b></i>ok"},
        {"", ""},
    };
    // A rejected opening tag opens nothing, so its closing tag stays literal too. In "<<b>x</b>"
    // only the first bracket is text, and an unclosed but valid <i> is still removed.
    for (const Case& c : cases) EXPECT_EQ(RichText::StripTags(c.text), c.shown) << c.text;
    // The same text with rich text off is literal.
    std::vector<TextLine> lines;
    RichText::Parse("<color=green>x</color>", kWhite, false, lines);
    EXPECT_EQ(Texts(lines)[0], "<color=green>x</color>");
}

TEST(RichText, LabelCachesAndReparsesWhenTextOrColourChange) {
    Label label;
    label.text = "<color=green>Stela</color> for free";
    EXPECT_EQ(label.Lines()[0].runs.size(), 2u);
    EXPECT_EQ(label.PlainText(), "Stela for free");
    label.color = {0, 0, 1, 1};
    // Text and colour are plain fields with no setter to call, so Lines() itself has to notice the
    // change. Run 1 is the untagged " for free", which takes the label's own colour.
    EXPECT_EQ(label.Lines()[0].runs[1].color, glm::vec4(0, 0, 1, 1));
    label.text = "one\ntwo";
    EXPECT_EQ(label.Lines().size(), 2u);
}

TEST(Utf8, CountsCutsAndCleans) {
    const std::string s = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a, e-acute, a CJK sign, an emoji
    EXPECT_EQ(utf8::Length(s), 4u);
    // The characters take 1, 2, 3 and 4 bytes, so the first two end at byte 3.
    EXPECT_EQ(utf8::PrefixBytes(s, 2), 3u);
    EXPECT_EQ(utf8::DropLast(s), "a\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(utf8::DropLast(""), "");
    // Broken sequences, overlong forms, surrogates and control characters go; newlines only if asked.
    EXPECT_EQ(utf8::Clean("a\xC3"
                          "b\xC0\xAF"
                          "c\xED\xA0\x80"
                          "d\t\x7F"
                          "e\n",
                          false),
              "abcde");
    EXPECT_EQ(utf8::Clean("x\ny", true), "x\ny");
}
