/*
 * Turns rich-text UTF-8 into placed glyphs. The text is decoded into code points with a colour and
 * style each, then cut into paragraphs, which go through bidi levels, script and font choice, line
 * breaking, shaping by HarfBuzz and reordering for display. Finished layouts either go through a
 * least-recently-used cache or straight into a layout the caller owns, and the fitting calls
 * repeat either path at shrinking sizes until the text goes into a box. One set of scratch arrays
 * and one HarfBuzz buffer serve every text, so a shaper can work on only one text at a time.
 */
#include "engine/render/TextShaper.h"

#include <algorithm>
#include <cstdio>

#include <fribidi.h>
#include <hb.h>

#include "engine/render/FontLibrary.h"
#include "engine/ui/RichText.h"

namespace zv {

namespace {

// Shared by line breaking, the trimming of line ends and the font choice, so a character added
// here changes all three.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00a0;
}

// Scripts written without spaces between words: any two of these may be split across lines.
bool IsBreakAnywhere(char32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x2fa1f) || (c >= 0x0e00 && c <= 0x0e7f);
}

// Characters that must not start a line (closing punctuation, small kana, prolonged sound mark).
bool NoBreakBefore(char32_t c) {
    static const char32_t k[] = {U'、', U'。', U'，', U'．', U'」', U'』', U'）', U'！', U'？', U'ー', U'ぁ',
                                 U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ァ', U'ィ', U'ゥ',
                                 U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'・', U'：', U'；', U'〉', U'》',
                                 U'】', U'!',  U'?',  U'.',  U',',  U')',  U':',  U';',  U'%'};
    return std::find(std::begin(k), std::end(k), c) != std::end(k);
}

// Characters that must not end a line (opening brackets).
bool NoBreakAfter(char32_t c) {
    static const char32_t k[] = {U'「', U'『', U'（', U'〈', U'《', U'【', U'(', U'['};
    return std::find(std::begin(k), std::end(k), c) != std::end(k);
}

// A stretch [start, end) of paragraph indices with one bidi level, script and face, because
// HarfBuzz shapes a buffer with a single font, direction and script.
struct ShapeRun {
    size_t start, end;
    int level;
    hb_script_t script;
    FontFace* face;
};

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    DecodeUtf8Append(s, out);
    return out;
}

// Appends without clearing, so several pieces can be decoded into one string. Each bad byte gives
// one U+FFFD and decoding resumes at the very next byte: the overlong pair C0 80 gives two of
// them. The loop therefore moves on whatever the input.
void DecodeUtf8Append(std::string_view s, std::u32string& out) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length; 0 marks a stray continuation byte or an
        // impossible lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Keeps the payload bits of the lead byte; the loop adds six per continuation byte. E2 82
        // AC starts as 0x02, becomes 0x82, then 0x20AC.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        // The length is checked against the end first, so a sequence cut off at the end is never
        // read past it.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and values past Unicode are errors too.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff))
            ok = false;
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
}

// Tells whether a line may end with a and the next one start with b. The punctuation bans come
// first and override the rest. No rule allows a break before a space, so spaces stay at the end of
// the line they follow, where layout trims them: "foo bar" can only be split before the b.
bool CanBreakBetween(char32_t a, char32_t b) {
    if (NoBreakBefore(b) || NoBreakAfter(a)) return false;
    if (IsSpace(a) && !IsSpace(b)) return true;
    if (a == U'-' && !IsSpace(b)) return true;
    return IsBreakAnywhere(a) || IsBreakAnywhere(b) ? !IsSpace(b) : false;
}

// The text as code points with a colour and style each, lines joined by '\n', filled from the rich-text
// scan; and the per-paragraph arrays of shaping. All of it is cleared, never freed, between texts.
struct TextShaper::Scratch : RichTextSink {
    // text, colors and flags run in parallel and must keep equal lengths, since shaping looks up
    // colour and style by the index of a code point in text.
    std::u32string text;
    std::vector<glm::vec4> colors;
    std::vector<uint8_t> flags;  // 1 bold, 2 italic
    // Colour given to the '\n' entries; Flatten sets it before the scan starts.
    glm::vec4 baseColor{1.0f};
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<FriBidiChar> fchars;
    std::vector<hb_script_t> scripts;
    std::vector<FontFace*> faces;
    // The arrays from types to adv are indexed from the start of the paragraph, not of the text.
    std::vector<float> adv;
    std::vector<std::pair<size_t, size_t>> lines;
    std::vector<ShapeRun> runs;

    void Run(std::string_view s, const glm::vec4& color, bool bold, bool italic) override {
        const size_t before = text.size();
        DecodeUtf8Append(s, text);
        // Counted in code points after decoding, as the byte length of s would be too large for
        // anything beyond ASCII.
        const size_t added = text.size() - before;
        colors.insert(colors.end(), added, color);
        flags.insert(flags.end(), added, static_cast<uint8_t>((bold ? 1 : 0) | (italic ? 2 : 0)));
    }
    void LineBreak() override {
        text.push_back(U'\n');
        colors.push_back(baseColor);
        flags.push_back(0);
    }
    void Flatten(const std::string& utf8, const TextStyle& style) {
        text.clear();
        colors.clear();
        flags.clear();
        baseColor = style.color;
        RichText::Scan(utf8, style.color, style.richText, *this);
    }
};

TextShaper::TextShaper(FontLibrary& fonts, size_t cacheSize)
    : fonts_(fonts), scratch_(std::make_unique<Scratch>()), cacheSize_(cacheSize) {
    buffer_ = hb_buffer_create();
}

TextShaper::~TextShaper() {
    hb_buffer_destroy(buffer_);
}

// Looks the text up by every style value that shaping uses and shapes it only on a miss. The
// returned pointer keeps its layout alive even after the cache has dropped the entry.
std::shared_ptr<const TextLayout> TextShaper::Layout(const std::string& utf8, const TextStyle& s) {
    char head[160];
    // Numbers are rounded in the key, so widths of 100.001 and 100.004 share one entry. A style
    // field that comes to affect shaping has to be added here, or texts that differ only in it
    // would get each other's layout.
    std::snprintf(head, sizeof head, "%.2f|%s|%d|%.2f|%d|%.3f|%d|%.3f,%.3f,%.3f,%.3f|", s.pixelSize,
                  s.language.c_str(), s.bold, s.maxWidth, static_cast<int>(s.align), s.lineSpacing,
                  s.richText, s.color.x, s.color.y, s.color.z, s.color.w);
    std::string& key = key_;  // kept: once warm a look-up allocates nothing
    key.assign(head);
    // The text goes last, so a '|' inside it cannot be mistaken for a field separator.
    key.append(utf8);
    if (auto it = cache_.find(key); it != cache_.end()) {
        ++hits_;
        // Moves the entry to the front as the most recently used; splice keeps list iterators
        // valid, so the stored position still holds.
        lru_.splice(lru_.begin(), lru_, it->second.pos);
        return it->second.layout;
    }
    ++misses_;
    auto shaped = std::make_shared<TextLayout>();
    ShapeInto(utf8, s, *shaped);
    std::shared_ptr<const TextLayout> layout = std::move(shaped);
    lru_.push_front(key);
    cache_[key] = Entry{layout, lru_.begin()};
    // Drops entries from the least recently used end. The map entry goes first because its key is
    // read from the list node that is popped next. With a cache size of 0 even the new entry goes,
    // but the local pointer still holds the layout.
    while (cache_.size() > cacheSize_) {
        cache_.erase(lru_.back());
        lru_.pop_back();
    }
    return layout;
}

// Rebuilds the layout from scratch, without the cache. The result is reset first, so the same
// layout can be passed again and its storage reused.
void TextShaper::ShapeInto(const std::string& utf8, const TextStyle& style, TextLayout& layout) {
    TextLayout* out = &layout;
    out->glyphs.clear();
    out->lineWidths.clear();
    out->width = out->height = 0.0f;
    out->cutWord = false;
    // Shaping works at whole pixels: 20.6 becomes 21, and 20.1 and 20.4 both give 20.
    const int px = std::clamp(static_cast<int>(style.pixelSize + 0.5f), 1, 512);
    out->pixelSize = px;
    const std::vector<FontFace*>& chain = fonts_.Chain(style.language, style.bold);
    const std::vector<FontFace*>& boldChain = fonts_.Chain(style.language, true);
    FontFace* primary = chain.empty() ? nullptr : chain.front();
    float ascent = primary ? primary->ascender * px : px * 0.9f;
    float descent = primary ? -primary->descender * px : px * 0.25f;
    out->lineHeight = (ascent + descent) * std::max(style.lineSpacing, 0.1f);
    // With no font the layout stays empty, with zero width and height, but its pixel size and line
    // height are set.
    if (!primary) return;

    Scratch& rt = *scratch_;
    rt.Flatten(utf8, style);
    hb_language_t lang = hb_language_from_string(style.language.c_str(), -1);
    hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
    // Positions come back from HarfBuzz in 1/64 pixel, hence the divisions by 64 below.
    const int scale = px * 64;

    size_t paraStart = 0;
    // y is the baseline of the current line and grows downwards, so the first line starts one
    // ascent below the top.
    float y = ascent;
    const std::u32string& text = rt.text;
    // The test is <= so that an empty text still gives one empty line, and "a\n" gives two: the
    // second paragraph starts at index 2, the size of the text, and has no characters.
    while (paraStart <= text.size()) {
        size_t paraEnd = text.find(U'\n', paraStart);
        if (paraEnd == std::u32string::npos) paraEnd = text.size();
        const size_t n = paraEnd - paraStart;
        const char32_t* cps = text.data() + paraStart;

        // Bidi levels of the paragraph (direction taken from its first strong character).
        std::vector<FriBidiCharType>& types = rt.types;
        std::vector<FriBidiBracketType>& brackets = rt.brackets;
        std::vector<FriBidiLevel>& levels = rt.levels;
        std::vector<FriBidiChar>& fchars = rt.fchars;
        types.assign(n, 0);
        brackets.assign(n, 0);
        levels.assign(n, 0);
        fchars.assign(cps, cps + n);
        FriBidiParType base = FRIBIDI_PAR_ON;
        if (n) {
            fribidi_get_bidi_types(fchars.data(), static_cast<FriBidiStrIndex>(n), types.data());
            fribidi_get_bracket_types(fchars.data(), static_cast<FriBidiStrIndex>(n), types.data(),
                                      brackets.data());
            // A return of 0 means failure; the paragraph is then laid out left to right
            // throughout.
            if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                                     static_cast<FriBidiStrIndex>(n), &base, levels.data()))
                std::fill(levels.begin(), levels.end(), 0);
        }
        // Script and font per code point; neutral characters follow their neighbours.
        std::vector<hb_script_t>& scripts = rt.scripts;
        std::vector<FontFace*>& faces = rt.faces;
        scripts.assign(n, HB_SCRIPT_COMMON);
        faces.assign(n, primary);
        hb_script_t last = HB_SCRIPT_INVALID;
        for (size_t i = 0; i < n; ++i) {
            hb_script_t sc = hb_unicode_script(ufuncs, cps[i]);
            // A neutral character takes the script before it. At the start there is none, so it
            // stays INVALID until the backward pass: in "12 да" the digits and the space end up
            // Cyrillic. A paragraph of neutrals alone becomes Latin.
            if (sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN) sc = last;
            scripts[i] = sc;
            if (sc != HB_SCRIPT_INVALID) last = sc;
        }
        hb_script_t next = HB_SCRIPT_LATIN;
        for (size_t i = n; i-- > 0;) {
            if (scripts[i] == HB_SCRIPT_INVALID)
                scripts[i] = next;
            else
                next = scripts[i];
        }
        // A space or non-spacing mark stays with the previous character's face when that has the
        // glyph. Otherwise it could split a run, and a mark in another font could not be
        // positioned on its base letter.
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 &&
                (IsSpace(cps[i]) || hb_unicode_general_category(ufuncs, cps[i]) ==
                                        HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK) &&
                faces[i - 1]->HasGlyph(cps[i]))
                faces[i] = faces[i - 1];
            else
                faces[i] = fonts_.FaceFor(cps[i], (rt.flags[paraStart + i] & 1) ? boldChain : chain);
        }

        std::vector<ShapeRun>& runs = rt.runs;
        // Groups neighbours of [a, b) that agree in level, script and face. Colour and italics are
        // left out, so a change of either does not split a run or break joined letters.
        auto makeRuns = [&](size_t a, size_t b) {
            runs.clear();
            for (size_t i = a; i < b; ++i) {
                if (!runs.empty() && runs.back().level == levels[i] && runs.back().script == scripts[i] &&
                    runs.back().face == faces[i])
                    runs.back().end = i + 1;
                else
                    runs.push_back({i, i + 1, levels[i], scripts[i], faces[i]});
            }
        };
        auto shapeRun = [&](const ShapeRun& r) {
            hb_buffer_clear_contents(buffer_);
            // Passes the whole paragraph with the run as a window in it: letters at the run's
            // edges see their neighbours for joining, and the cluster values come back as
            // paragraph indices.
            hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(cps), static_cast<int>(n),
                                static_cast<unsigned>(r.start), static_cast<int>(r.end - r.start));
            hb_buffer_set_direction(buffer_, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer_, r.script);
            hb_buffer_set_language(buffer_, lang);
            // Set for every run, since the same face may last have been shaped at another size.
            hb_font_set_scale(r.face->hb, scale, scale);
            hb_shape(r.face->hb, buffer_, nullptr, 0);
        };

        // Advance of every code point (for line breaking), from shaping the whole paragraph.
        std::vector<float>& adv = rt.adv;
        adv.assign(n, 0.0f);
        makeRuns(0, n);
        for (const ShapeRun& r : runs) {
            shapeRun(r);
            unsigned count = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
            for (unsigned g = 0; g < count; ++g)
                if (info[g].cluster < n) adv[info[g].cluster] += pos[g].x_advance / 64.0f;
        }

        // Greedy line breaking in logical order.
        std::vector<std::pair<size_t, size_t>>& lines = rt.lines;
        lines.clear();
        size_t lineStart = 0;
        float width = 0.0f;
        size_t lastBreak = 0;  // 0 = none yet in this line
        // With maxWidth 50 and characters 10 wide, "abc defg" reaches 60 at the e. The last break
        // was before the d, so the line is [0, 4), and the next starts at 4 with width 20 for
        // "de". A maxWidth of 0 or less never wraps.
        for (size_t i = 0; i < n; ++i) {
            if (i > lineStart && CanBreakBetween(cps[i - 1], cps[i])) lastBreak = i;
            width += adv[i];
            // A space may pass the edge, as it is trimmed if the line ends there. Requiring i >
            // lineStart leaves at least one character on each line, so a box narrower than a glyph
            // cannot stall the loop.
            if (style.maxWidth > 0.0f && width > style.maxWidth && i > lineStart && !IsSpace(cps[i])) {
                size_t cut = lastBreak > lineStart ? lastBreak : i;  // a word longer than the line is cut
                if (lastBreak <= lineStart) out->cutWord = true;
                lines.push_back({lineStart, cut});
                lineStart = cut;
                width = 0.0f;
                // The characters from the cut up to i now belong to the new line, so their
                // advances are added up again.
                for (size_t k = lineStart; k <= i; ++k) width += adv[k];
                // The cut was at the latest possible break, so none is left between it and i.
                lastBreak = 0;
            }
        }
        lines.push_back({lineStart, n});

        for (auto [a, b] : lines) {
            size_t visEnd = b;
            while (visEnd > a && IsSpace(cps[visEnd - 1])) --visEnd;  // trailing spaces take no room
            // Lines are shaped again on their own, because a cut can change joining and ligatures
            // at its edges; the final widths come from this pass, not from adv.
            makeRuns(a, visEnd);
            // Reorder runs for display: reverse every sequence at or above each odd level (UAX #9 L2).
            int maxLevel = 0, minOdd = 255;
            for (const ShapeRun& r : runs) {
                maxLevel = std::max(maxLevel, r.level);
                if (r.level & 1) minOdd = std::min(minOdd, r.level);
            }
            // Runs A, B, C, D at levels 0, 1, 2, 1 become A, D, C, B: level 2 reverses C alone,
            // level 1 reverses B to D. Only whole runs move, as HarfBuzz already returns
            // right-to-left glyphs in display order. Without an odd level minOdd stays 255 and
            // nothing is reversed.
            for (int lvl = maxLevel; lvl >= minOdd && lvl > 0; --lvl)
                for (size_t i = 0; i < runs.size();) {
                    if (runs[i].level < lvl) {
                        ++i;
                        continue;
                    }
                    size_t j = i;
                    while (j < runs.size() && runs[j].level >= lvl) ++j;
                    std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
                    i = j;
                }
            size_t firstGlyph = out->glyphs.size();
            float pen = 0.0f;
            for (const ShapeRun& r : runs) {
                shapeRun(r);
                unsigned count = 0;
                hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
                hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
                for (unsigned g = 0; g < count; ++g) {
                    uint32_t cl = std::min<uint32_t>(info[g].cluster, static_cast<uint32_t>(n ? n - 1 : 0));
                    PlacedGlyph pg;
                    pg.faceId = r.face->id;
                    pg.glyph = info[g].codepoint;
                    // HarfBuzz offsets point up while y grows down, hence the minus.
                    pg.pen = glm::vec2(pen + pos[g].x_offset / 64.0f, y - pos[g].y_offset / 64.0f);
                    // A glyph made of several characters takes the colour and slant of the one its
                    // cluster names.
                    pg.color = rt.colors[paraStart + cl];
                    // An index into the decoded text, markup already scanned out; it is not a byte
                    // offset into the UTF-8 input.
                    pg.cluster = static_cast<uint32_t>(paraStart + cl);
                    pg.italic = (rt.flags[paraStart + cl] & 2) != 0;
                    out->glyphs.push_back(pg);
                    pen += pos[g].x_advance / 64.0f;
                }
            }
            out->lineWidths.push_back(pen);
            out->width = std::max(out->width, pen);
            for (size_t g = firstGlyph; g < out->glyphs.size(); ++g)
                out->glyphs[g].line = static_cast<int>(out->lineWidths.size() - 1);
            y += out->lineHeight;
        }
        // Steps over the '\n'; after the last paragraph this passes the text's size and ends the
        // loop.
        paraStart = paraEnd + 1;
    }
    out->height = out->lineHeight * static_cast<float>(out->lineWidths.size());
    // Align each line within the box.
    float box = style.maxWidth > 0.0f ? style.maxWidth : out->width;
    // Done last, because without a maxWidth the box is the widest line, known only now. In a box
    // of 200 a line of 120 has 80 to spare: centred it moves by 40, otherwise by 80. A line wider
    // than the box moves left.
    if (style.align != LineAlign::Left) {
        for (PlacedGlyph& g : out->glyphs) {
            float slack = box - out->lineWidths[static_cast<size_t>(g.line)];
            g.pen.x += style.align == LineAlign::Center ? slack * 0.5f : slack;
        }
    }
}

namespace {

// The sizes a text is tried at in a box, from its own down to the floor in steps of about 6 %: set(px,
// broken) sets it at px (broken: wrapped at the box's width) and returns the layout it made.
template <class Set>
TextFit FitSizes(float start, float boxW, float boxH, float minPixelSize, bool wrap, Set set) {
    TextFit fit;
    // A text already smaller than the minimum keeps its own size; it is never enlarged to reach
    // it.
    const float floor = std::min(start, std::max(1.0f, minPixelSize));
    const float slack = 0.5f;  // rounding of glyph advances
    // One line needs its em size of height (a script with tall line metrics is not shrunk for them);
    // more lines need all of their line heights.
    auto inside = [&](const TextLayout& l) {
        const float height = l.lineWidths.size() <= 1 ? static_cast<float>(l.pixelSize) : l.height;
        return l.width <= boxW + slack && height <= boxH + slack;
    };
    // A text that may wrap first looks for a size at which it breaks between words only; then it shrinks
    // on one line; a word is cut inside only when neither fits.
    struct Pass {
        bool broken, wholeWords;
    };
    // Every pass starts again from the full size, so the order of the passes outranks size. Both
    // tables end with a wrapping pass that allows cut words, so when nothing fits the result is
    // that layout at the floor size, with fits false.
    static constexpr Pass kWrapping[] = {{true, true}, {false, false}, {true, false}};
    static constexpr Pass kOneLine[] = {{false, false}, {true, false}};
    const Pass* passes = wrap ? kWrapping : kOneLine;
    const int passCount = wrap ? 3 : 2;
    for (int p = 0; p < passCount; ++p) {
        const Pass pass = passes[p];
        // From 40 with a floor of 30 the sizes are 40, 37.6, 35.3, 33.2, 31.2 and 30. The max
        // lands exactly on the floor, which is what ends the loop.
        for (float px = start;; px = std::max(floor, px * 0.94f)) {
            fit.pixelSize = px;
            fit.wrapped = pass.broken;
            const TextLayout& l = set(px, pass.broken);
            fit.fits = inside(l) && !(pass.wholeWords && l.cutWord);
            if (fit.fits) return fit;
            if (px <= floor) break;
        }
    }
    return fit;
}

}  // namespace

// Goes through the cache, so each size tried is looked up there and may take an entry. The outer
// pointer keeps the current layout alive while FitSizes reads it, and ends up holding the last one
// tried, which is the one the result describes.
TextFit TextShaper::Fit(const std::string& utf8, TextStyle style, float boxW, float boxH, float minPixelSize,
                        bool wrap) {
    std::shared_ptr<const TextLayout> layout;
    TextFit fit = FitSizes(style.pixelSize, boxW, boxH, minPixelSize, wrap,
                           [&](float px, bool broken) -> const TextLayout& {
                               style.pixelSize = px;
                               // Never below 1, because a maxWidth of 0 would turn wrapping off.
                               style.maxWidth = broken ? std::max(1.0f, boxW) : 0.0f;
                               layout = Layout(utf8, style);
                               return *layout;
                           });
    fit.layout = std::move(layout);
    return fit;
}

// Same search as Fit, but every try is shaped anew into the caller's layout and the cache is left
// alone. On return out holds the last size tried, and the layout pointer of the result is not set
// here.
TextFit TextShaper::FitInto(const std::string& utf8, TextStyle style, float boxW, float boxH,
                            float minPixelSize, bool wrap, TextLayout& out) {
    return FitSizes(style.pixelSize, boxW, boxH, minPixelSize, wrap,
                    [&](float px, bool broken) -> const TextLayout& {
                        style.pixelSize = px;
                        style.maxWidth = broken ? std::max(1.0f, boxW) : 0.0f;
                        ShapeInto(utf8, style, out);
                        return out;
                    });
}

}  // namespace zv
