// Text: fonts per language, right-to-left ordering, shaping, line breaking without spaces, colour tags
// and the shaped-text cache. Shaping needs no GL, only the installed Noto fonts.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/FontLibrary.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextShaper.h"

namespace {

using namespace zv;

FontLibrary& Fonts() {
    static FontLibrary* f = new FontLibrary();
    return *f;
}

TextStyle Style(const char* lang, float maxWidth = 0.0f) {
    TextStyle s;
    s.language = lang;
    s.pixelSize = 24.0f;
    s.maxWidth = maxWidth;
    return s;
}

TEST(TextShaper, EveryLanguageFindsGlyphsForItsText) {
    ASSERT_TRUE(Fonts().Ok());
    TextShaper shaper(Fonts());
    const std::pair<const char*, const char*> lines[] = {
        {"en", "NOT ENOUGH"},
        {"ru", "НЕ ДОСТАТОЧНО"},
        {"fr", "à bientôt, ça"},
        {"de", "AUSGEWÄHLT Größe"},
        {"es", "¿Cancelar? Año"},
        {"pt", "NÃO BASTANTE"},
        {"ar", "ليس كافي"},
        {"ja", "十分ではない"},
        {"ko", "충분하지 않은"},
        {"zh", "不够 申请"},
        {"vi", "Tiếng Việt: Xác nhận, Hủy bỏ"},
    };
    for (auto [lang, text] : lines) {
        auto layout = shaper.Layout(text, Style(lang));
        ASSERT_FALSE(layout->glyphs.empty()) << lang;
        for (const PlacedGlyph& g : layout->glyphs)
            EXPECT_NE(g.glyph, 0u) << lang << ": a character has no glyph";
        EXPECT_GT(layout->width, 20.0f) << lang;
    }
    // Mixed scripts in one line fall back to a font that has them.
    auto mixed = shaper.Layout("Score 得点 점수 النقاط", Style("en"));
    for (const PlacedGlyph& g : mixed->glyphs) EXPECT_NE(g.glyph, 0u);
}

TEST(TextShaper, ArabicRunsRightToLeftAndJoins) {
    TextShaper shaper(Fonts());
    auto layout = shaper.Layout("ليس", Style("ar"));
    ASSERT_GE(layout->glyphs.size(), 3u);
    // Drawn left to right, the glyphs show the word from its last letter to its first.
    for (size_t i = 1; i < layout->glyphs.size(); ++i) {
        EXPECT_GT(layout->glyphs[i].pen.x, layout->glyphs[i - 1].pen.x);
        EXPECT_LE(layout->glyphs[i].cluster, layout->glyphs[i - 1].cluster);
    }
    // Joined letters take other glyph forms than the same letters standing alone.
    auto alone = shaper.Layout("ل ي س", Style("ar"));
    EXPECT_NE(alone->glyphs.back().glyph, layout->glyphs.back().glyph);
    // In an English sentence the Arabic word keeps its own order and the English stays left to right.
    auto mixed = shaper.Layout("go ليس now", Style("en"));
    auto posOf = [&](uint32_t cluster) {
        for (const PlacedGlyph& g : mixed->glyphs)
            if (g.cluster == cluster) return g.pen.x;
        return -1.0f;
    };
    EXPECT_LT(posOf(0), posOf(3));  // "g" left of the Arabic
    EXPECT_GT(posOf(3), posOf(5));  // first Arabic letter right of the last
    EXPECT_LT(posOf(5), posOf(7));  // the Arabic left of "now"
}

TEST(TextShaper, LinesBreakAtSpacesAndBetweenIdeographs) {
    TextShaper shaper(Fonts());
    auto en = shaper.Layout("the quick brown fox jumps over the lazy dog", Style("en", 150));
    EXPECT_GE(en->lineWidths.size(), 3u);
    for (float w : en->lineWidths) EXPECT_LE(w, 150.0f);
    const char* ja = "長い日本語の文章は空白がなくても行の幅で折り返されます。句読点は行頭に来ません。";
    auto layout = shaper.Layout(ja, Style("ja", 200));
    ASSERT_GE(layout->lineWidths.size(), 3u);
    for (float w : layout->lineWidths) EXPECT_LE(w, 200.0f + 0.5f);
    // No line starts with a full stop.
    std::u32string text = DecodeUtf8(ja);
    for (size_t i = 1; i < layout->glyphs.size(); ++i) {
        if (layout->glyphs[i].line != layout->glyphs[i - 1].line) {
            EXPECT_NE(text[layout->glyphs[i].cluster], U'。');
        }
    }
    // A word longer than the line is cut rather than overflowing.
    auto longWord = shaper.Layout("Supercalifragilisticexpialidocious", Style("en", 120));
    EXPECT_GE(longWord->lineWidths.size(), 2u);
    for (float w : longWord->lineWidths) EXPECT_LE(w, 120.0f);

    const struct {
        char32_t a, b;
        bool can;
    } cases[] = {{U' ', U'a', true},    {U'a', U'b', false}, {U'語', U'の', true}, {U'語', U'。', false},
                 {U'「', U'語', false}, {U'-', U'x', true},  {U'a', U' ', false},  {U'한', U'국', true}};
    for (auto c : cases) EXPECT_EQ(CanBreakBetween(c.a, c.b), c.can) << int(c.a) << " " << int(c.b);
}

TEST(TextShaper, ColourTagsColourTheirGlyphs) {
    TextShaper shaper(Fonts());
    auto layout = shaper.Layout("use <color=lime>GO</color> now", Style("en"));
    // "use " is 4 characters, then "GO" (the tags are gone).
    for (const PlacedGlyph& g : layout->glyphs) {
        bool tagged = g.cluster == 4 || g.cluster == 5;
        EXPECT_EQ(g.color, tagged ? glm::vec4(0, 1, 0, 1) : glm::vec4(1.0f)) << g.cluster;
    }
    // Unknown tags stay as text.
    auto literal = shaper.Layout("<color=nope>x</color>", Style("en"));
    EXPECT_GT(literal->glyphs.size(), 5u);
}

TEST(TextShaper, ShapedTextsAreCached) {
    TextShaper shaper(Fonts());
    auto a = shaper.Layout("SCORE 12345", Style("en"));
    auto b = shaper.Layout("SCORE 12345", Style("en"));
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(shaper.ShapeCount(), 1);
    // A new score is shaped once; showing it again every frame costs no more shaping.
    for (int frame = 0; frame < 60; ++frame) shaper.Layout("SCORE 12346", Style("en"));
    EXPECT_EQ(shaper.ShapeCount(), 2);
    // Another size is another layout.
    TextStyle big = Style("en");
    big.pixelSize = 48;
    EXPECT_GT(shaper.Layout("SCORE 12345", big)->width, a->width * 1.8f);
    // The cache stays bounded.
    TextShaper small(Fonts(), 8);
    for (int i = 0; i < 100; ++i) small.Layout(std::to_string(i), Style("en"));
    auto first = small.Layout("0", Style("en"));
    EXPECT_EQ(small.ShapeCount(), 101);
    (void)first;
}

TEST(TextShaper, ShapingIntoAKeptLayoutMatchesTheCacheAndReusesIt) {
    // One kept layout takes text after text (longer, shorter, other scripts, tags, lines): each time it
    // holds exactly what a fresh shaping gives, nothing left over from the text before.
    TextShaper shaper(Fonts());
    TextLayout kept;
    struct Case {
        const char* text;
        const char* lang;
        float maxWidth;
    };
    const Case cases[] = {{"SCORE 123456", "en", 0},
                          {"1", "en", 0},
                          {"use <color=lime>GO</color>\n<b>now</b> <i>fast</i>", "en", 0},
                          {"go ليس now", "ar", 0},
                          {"ハイスコアを更新しました。おめでとうございます！", "ja", 120},
                          {"Điểm cao mới", "vi", 0},
                          {"", "en", 0},
                          {"SCORE 123457", "en", 0}};
    for (const Case& c : cases) {
        const TextStyle style = Style(c.lang, c.maxWidth);
        shaper.ShapeInto(c.text, style, kept);
        auto fresh = shaper.Layout(c.text, style);
        ASSERT_EQ(kept.glyphs.size(), fresh->glyphs.size()) << c.text;
        for (size_t i = 0; i < kept.glyphs.size(); ++i) {
            EXPECT_EQ(kept.glyphs[i].glyph, fresh->glyphs[i].glyph) << c.text;
            EXPECT_EQ(kept.glyphs[i].pen, fresh->glyphs[i].pen) << c.text;
            EXPECT_EQ(kept.glyphs[i].color, fresh->glyphs[i].color) << c.text;
            EXPECT_EQ(kept.glyphs[i].line, fresh->glyphs[i].line) << c.text;
        }
        EXPECT_EQ(kept.lineWidths, fresh->lineWidths) << c.text;
        EXPECT_EQ(kept.width, fresh->width) << c.text;
        EXPECT_EQ(kept.height, fresh->height) << c.text;
    }
    // Fitting into a kept layout finds the size the cached fit finds, and leaves that setting in it.
    const TextStyle big = [] {
        TextStyle s = Style("de");
        s.pixelSize = 40;
        return s;
    }();
    const std::string longText = "Geschwindigkeitsbegrenzung erreicht";
    TextFit cached = shaper.Fit(longText, big, 200, 60, 16, true);
    TextFit into = shaper.FitInto(longText, big, 200, 60, 16, true, kept);
    EXPECT_EQ(into.pixelSize, cached.pixelSize);
    EXPECT_EQ(into.wrapped, cached.wrapped);
    EXPECT_EQ(into.fits, cached.fits);
    EXPECT_EQ(kept.glyphs.size(), cached.layout->glyphs.size());
    EXPECT_EQ(kept.width, cached.layout->width);
}

TEST(TextShaper, AWrappingLabelShrinksBeforeCuttingAWord) {
    TextShaper shaper(Fonts());
    const float word24 = shaper.Layout("HERAUSFORDERUNG", Style("de"))->width;
    const float phrase24 = shaper.Layout("the quick brown fox", Style("en"))->width;
    const struct {
        const char* text;
        const char* lang;
        float boxW, boxH, floor;
        bool lines1, shrunk, cut;
    } cases[] = {
        // One long word: on one line at a smaller size, not cut at the start size.
        {"HERAUSFORDERUNG", "de", word24 * 0.8f, 80, 12, true, true, false},
        // Words wrap between them at the start size.
        {"the quick brown fox", "en", phrase24 * 0.7f, 80, 12, false, false, false},
        // Too long even at the floor: cut as the last resort, at the largest size that fits.
        {"HERAUSFORDERUNG", "de", word24 * 0.3f, 200, 12, false, false, true},
    };
    for (const auto& c : cases) {
        TextStyle style = Style(c.lang);
        for (bool into : {false, true}) {
            TextLayout kept;
            TextFit fit = into ? shaper.FitInto(c.text, style, c.boxW, c.boxH, c.floor, true, kept)
                               : shaper.Fit(c.text, style, c.boxW, c.boxH, c.floor, true);
            const TextLayout& l = into ? kept : *fit.layout;
            EXPECT_TRUE(fit.fits) << c.text << " into=" << into;
            EXPECT_EQ(l.lineWidths.size() == 1, c.lines1) << c.text << " into=" << into;
            EXPECT_EQ(fit.pixelSize < style.pixelSize, c.shrunk) << c.text << " into=" << into;
            EXPECT_EQ(l.cutWord, c.cut) << c.text << " into=" << into;
            EXPECT_LE(l.width, c.boxW + 0.5f) << c.text << " into=" << into;
        }
    }
}

TEST(TextShaper, BadTextIsDrawnSafely) {
    TextShaper shaper(Fonts());
    std::string bad = "ok \xff\xfe \xe3\x81 end";
    auto layout = shaper.Layout(bad, Style("en"));
    EXPECT_FALSE(layout->glyphs.empty());
    EXPECT_EQ(DecodeUtf8("\xc0\xaf"), std::u32string(U"\xfffd\xfffd"));  // overlong '/'
    EXPECT_TRUE(shaper.Layout("", Style("en"))->glyphs.empty());
    // Glyphs land in the atlas and are found again.
    GlyphAtlas atlas(256);
    const PlacedGlyph& g = layout->glyphs.front();
    const GlyphSlot* s1 = atlas.Get(*Fonts().Face(g.faceId), g.glyph, 24);
    ASSERT_NE(s1, nullptr);
    size_t count = atlas.GlyphCount();
    EXPECT_EQ(atlas.Get(*Fonts().Face(g.faceId), g.glyph, 24), s1);
    EXPECT_EQ(atlas.GlyphCount(), count);
    // A full atlas starts over instead of failing.
    uint32_t gen = atlas.Generation();
    for (uint32_t glyph = 1; glyph < 400; ++glyph) atlas.Get(*Fonts().Face(g.faceId), glyph, 40);
    EXPECT_GT(atlas.Generation(), gen);
}

TEST(GlyphAtlas, GrowsBeforeStartingOverAndKeepsItsGlyphs) {
    FontFace& face = *Fonts().Chain("en", false).front();
    GlyphAtlas atlas(512, 128);
    EXPECT_EQ(atlas.Size(), 128);
    const GlyphSlot first = *atlas.Get(face, 36, 40);
    std::vector<uint8_t> before(atlas.Pixels().begin(), atlas.Pixels().begin() + 128 * 40);
    const uint32_t gen = atlas.Generation();
    uint32_t glyph = 37;
    while (atlas.Size() < 512 && glyph < 2000) atlas.Get(face, glyph++, 40);
    ASSERT_EQ(atlas.Size(), 512);
    EXPECT_EQ(atlas.Generation(), gen);  // grown, not started over
    const GlyphSlot* again = atlas.Get(face, 36, 40);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->x, first.x);
    EXPECT_EQ(again->y, first.y);
    // The rows already packed moved over whole: the first glyph's pixels are where its slot says.
    for (int row = 0; row < first.height; ++row)
        for (int col = 0; col < first.width; ++col)
            ASSERT_EQ(atlas.Pixels()[static_cast<size_t>(first.y + row) * 512 + first.x + col],
                      before[static_cast<size_t>(first.y + row) * 128 + first.x + col]);
    EXPECT_EQ(atlas.dirtyTop, 0);  // the whole texture is sent again at its new size
    EXPECT_EQ(atlas.dirtyBottom, 512);
    // Full at its largest size, it starts over at that size.
    while (atlas.Generation() == gen && glyph < 5000) atlas.Get(face, glyph++, 40);
    EXPECT_GT(atlas.Generation(), gen);
    EXPECT_EQ(atlas.Size(), 512);
}

}  // namespace
