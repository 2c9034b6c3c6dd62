/*
 * Scans label text once from left to right, cutting it into stretches of one style and passing
 * them to a sink. Parse plugs in a sink that builds lines of runs, and StripTags joins those lines
 * again, so plain text follows the same tag rules as drawn text. Open colours form a stack, while
 * bold and italic are depth counters; the kinds are tracked apart, so their tags may close in any
 * order. Text waits in a pending range that must be flushed before a style changes.
 */
#include "engine/ui/RichText.h"

#include <cctype>

namespace zv {

namespace {

struct NamedColor {
    const char* name;
    unsigned rgba;
};
// The colour names the markup understands.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
};

// Red sits in the top byte and alpha in the lowest: 0xffa500ff gives 1, 165/255, 0 and 1.
glm::vec4 FromRgba(unsigned v) {
    return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
            (v & 0xff) / 255.0f};
}

// Gives -1 for anything but a hex digit, which ParseColor uses to reject a value before converting
// it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative values, which bytes of UTF-8
    // text can be where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

enum class TagKind { None, ColorOpen, ColorClose, BoldOpen, BoldClose, ItalicOpen, ItalicClose };

struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;  // bytes of the tag including '<' and '>'
    glm::vec4 color{1.0f};
};

// Reads a tag starting at text[i] == '<'; kind None when it is not one we understand.
Tag ReadTag(std::string_view text, size_t i) {
    Tag tag;
    size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return tag;
    size_t lt = text.find('<', i + 1);
    if (lt != std::string_view::npos && lt < close) return tag;  // "<a<b>": the first '<' is text
    std::string_view body = text.substr(i + 1, close - i - 1);
    // The length is set even if the body turns out to be unknown, so callers must look at kind
    // before using it.
    tag.length = close - i + 1;
    if (EqualsIgnoreCase(body, "/color")) {
        tag.kind = TagKind::ColorClose;
    } else if (EqualsIgnoreCase(body, "b")) {
        tag.kind = TagKind::BoldOpen;
    } else if (EqualsIgnoreCase(body, "/b")) {
        tag.kind = TagKind::BoldClose;
    } else if (EqualsIgnoreCase(body, "i")) {
        tag.kind = TagKind::ItalicOpen;
    } else if (EqualsIgnoreCase(body, "/i")) {
        tag.kind = TagKind::ItalicClose;
    } else if (body.size() > 6 && EqualsIgnoreCase(body.substr(0, 6), "color=")) {
        std::string_view value = body.substr(6);
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // A colour that fails to parse leaves kind at None, so the whole tag stays visible as
        // text.
        if (RichText::ParseColor(value, tag.color)) tag.kind = TagKind::ColorOpen;
    }
    return tag;
}

// Collects text into lines of runs, merging with the last run when the style is the same.
struct Builder : RichTextSink {
    // Starts with one line so that lines.back() is valid in Run; empty text therefore yields a
    // single empty line.
    explicit Builder(std::vector<TextLine>& l) : lines(l) { lines.emplace_back(); }
    std::vector<TextLine>& lines;
    void Run(std::string_view s, const glm::vec4& color, bool bold, bool italic) override {
        auto& runs = lines.back().runs;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Scan cuts at every applied tag even if the style ends up the same: "a<b></b>c"
            // arrives as two stretches and is joined here into one run.
            if (last.color == color && last.bold == bold && last.italic == italic) {
                last.text.append(s);
                return;
            }
        }
        runs.push_back(TextRun{std::string(s), color, bold, italic});
    }
    void LineBreak() override { lines.emplace_back(); }
};

}  // namespace

// Writes out only on success, so a caller's previous colour survives a failed parse.
bool RichText::ParseColor(std::string_view value, glm::vec4& out) {
    if (value.empty()) return false;
    if (value[0] == '#') {
        std::string_view hex = value.substr(1);
        for (char c : hex)
            if (HexDigit(c) < 0) return false;
        if (hex.size() == 3 || hex.size() == 4) {
            float ch[4] = {1, 1, 1, 1};
            // A single digit stands for itself doubled, hence the 17: 8 becomes 136, the same as
            // 0x88, and f becomes 255. Alpha stays 1 unless a fourth digit is given.
            for (size_t k = 0; k < hex.size(); ++k) ch[k] = HexDigit(hex[k]) * 17 / 255.0f;
            out = {ch[0], ch[1], ch[2], ch[3]};
            return true;
        }
        if (hex.size() == 6 || hex.size() == 8) {
            float ch[4] = {1, 1, 1, 1};
            // Two digits make one channel: "80" is 8 * 16 + 0 = 128, about 0.5.
            for (size_t k = 0; k < hex.size() / 2; ++k)
                ch[k] = (HexDigit(hex[2 * k]) * 16 + HexDigit(hex[2 * k + 1])) / 255.0f;
            out = {ch[0], ch[1], ch[2], ch[3]};
            return true;
        }
        return false;
    }
    for (const NamedColor& nc : kNamedColors)
        if (EqualsIgnoreCase(value, nc.name)) {
            out = FromRgba(nc.rgba);
            return true;
        }
    return false;
}

void RichText::Parse(std::string_view text, const glm::vec4& baseColor, bool richText,
                     std::vector<TextLine>& out) {
    out.clear();
    Builder b{out};
    Scan(text, baseColor, richText, b);
}

void RichText::Scan(std::string_view text, const glm::vec4& baseColor, bool richText, RichTextSink& b) {
    // Clearing keeps the vector's capacity, so a sink used again need not allocate.
    std::vector<glm::vec4>& colors = b.openColors;  // open colour tags, innermost last
    colors.clear();
    int boldDepth = 0, italicDepth = 0;
    size_t start = 0;  // start of pending literal text
    size_t i = 0;
    // Emits the pending text in the style in force right now. Each case below therefore flushes
    // before it touches the stack or a depth; the other way round, text before a tag would take on
    // the tag's style.
    auto flush = [&](size_t end) {
        if (end > start)
            b.Run(text.substr(start, end - start), colors.empty() ? baseColor : colors.back(), boldDepth > 0,
                  italicDepth > 0);
    };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            flush(i);
            b.LineBreak();
            // A "\r\n" pair is skipped as a whole, or it would produce two breaks.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
            continue;
        }
        if (richText && c == '<') {
            Tag tag = ReadTag(text, i);
            bool applied = true;
            switch (tag.kind) {
                case TagKind::ColorOpen:
                    flush(i);
                    colors.push_back(tag.color);
                    break;
                case TagKind::ColorClose:
                    // A closing tag with nothing open is not applied, which also keeps pop_back
                    // off an empty stack and the depths from going below zero.
                    if (colors.empty())
                        applied = false;
                    else
                        flush(i), colors.pop_back();
                    break;
                case TagKind::BoldOpen:
                    // Counting depth makes nesting work: in "<b>x<b>y</b>z</b>" the z is still
                    // bold, as the depth is 1 there.
                    flush(i), ++boldDepth;
                    break;
                case TagKind::BoldClose:
                    if (boldDepth == 0)
                        applied = false;
                    else
                        flush(i), --boldDepth;
                    break;
                case TagKind::ItalicOpen:
                    flush(i), ++italicDepth;
                    break;
                case TagKind::ItalicClose:
                    if (italicDepth == 0)
                        applied = false;
                    else
                        flush(i), --italicDepth;
                    break;
                case TagKind::None:
                    applied = false;
                    break;
            }
            // Moving start past the tag is what hides it from the output.
            if (applied) {
                i += tag.length;
                start = i;
                continue;
            }
        }
        // A rejected tag advances by one byte only, with start unchanged. Its '<' becomes ordinary
        // text and a real tag right behind it is still found, as in "<a<b>".
        ++i;
    }
    flush(text.size());
}

// Line breaks come out as '\n' whichever form the text used. The white base colour has no effect
// on the result.
std::string RichText::StripTags(std::string_view text) {
    std::vector<TextLine> lines;
    Parse(text, glm::vec4(1.0f), true, lines);
    std::string out;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l) out += '\n';
        for (const TextRun& r : lines[l].runs) out += r.text;
    }
    return out;
}

}  // namespace zv
