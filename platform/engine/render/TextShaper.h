#pragma once
// Turns a label's text into positioned glyphs: colour, bold and italic tags (parsed by ui/RichText),
// right-to-left ordering (FriBiDi), runs by script and font with fallback, shaping (HarfBuzz), and line
// breaking (at spaces, and between the characters of languages written without spaces). Shaped texts are
// cached, so redrawing a label or showing a score it showed before costs a map look-up; a text can also be
// set into a layout the caller keeps (ShapeInto, FitInto), which reuses that layout's storage and the
// shaper's working buffers, so setting a changed text allocates nothing once they have grown.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

typedef struct hb_buffer_t hb_buffer_t;

namespace zv {

class FontLibrary;

/// Horizontal placement of lines inside the layout width.
enum class LineAlign { Left, Center, Right };

/// How a text is set.
struct TextStyle {
    float pixelSize = 24.0f;            ///< em size, pixels
    std::string language = "en";        ///< BCP-47-ish code: picks fonts and shaping rules
    bool bold = false;                  ///< title weight
    float maxWidth = 0.0f;              ///< wrap width, pixels (0 = no wrapping)
    LineAlign align = LineAlign::Left;  ///< line placement
    float lineSpacing = 1.0f;           ///< multiplier of the font's line height
    bool richText = true;               ///< colour tags are applied
    glm::vec4 color{1.0f};              ///< base colour
};

/// One glyph to draw.
struct PlacedGlyph {
    int faceId = 0;         ///< FontLibrary face
    uint32_t glyph = 0;     ///< glyph index in the face
    glm::vec2 pen{0.0f};    ///< baseline pen position, pixels from the layout's top-left (y down)
    glm::vec4 color{1.0f};  ///< colour
    uint32_t cluster = 0;   ///< index of the first code point it shows
    int line = 0;           ///< line it sits on
    bool italic = false;    ///< from an <i> tag (the renderer slants it)
};

/// A shaped text.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  ///< in drawing order
    std::vector<float> lineWidths;    ///< width of each line, pixels
    float width = 0.0f;               ///< widest line, pixels
    float height = 0.0f;              ///< all lines, pixels
    float lineHeight = 0.0f;          ///< pixels
    int pixelSize = 0;                ///< em size the glyphs were shaped at
    bool cutWord = false;             ///< a word longer than the line was cut inside
};

/// A text set into a box (see TextShaper::Fit).
struct TextFit {
    std::shared_ptr<const TextLayout> layout;  ///< what to draw
    float pixelSize = 0.0f;                    ///< em size it was set at, pixels
    bool wrapped = false;                      ///< lines were broken at the box's width
    bool fits = false;                         ///< it lies inside the box (false: the floor overflows)
};

/// Shapes and caches texts. Main thread only.
class TextShaper {
  public:
    /// A shaper over a font library; at most cacheSize texts are kept.
    explicit TextShaper(FontLibrary& fonts, size_t cacheSize = 1024);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    /// The layout of a UTF-8 text (from the cache when it was shaped before with the same style).
    std::shared_ptr<const TextLayout> Layout(const std::string& utf8, const TextStyle& style);
    /// Sets a text into a box of boxW x boxH pixels: at style.pixelSize if it fits, else smaller, down to
    /// minPixelSize. A text that may wrap (wrap) is broken at the box's width at each size, between words;
    /// when no size lets it break between words it shrinks on one line, and a word is cut only at the
    /// floor. One that should stay on one line shrinks first and only wraps at the floor size.
    /// style.maxWidth is ignored.
    TextFit Fit(const std::string& utf8, TextStyle style, float boxW, float boxH, float minPixelSize,
                bool wrap);
    /// Shapes a text into out (no cache), reusing out's storage.
    void ShapeInto(const std::string& utf8, const TextStyle& style, TextLayout& out);
    /// Fit without the cache: the text is set into out, which holds the result (the returned layout is
    /// empty).
    TextFit FitInto(const std::string& utf8, TextStyle style, float boxW, float boxH, float minPixelSize,
                    bool wrap, TextLayout& out);
    /// Texts shaped (cache misses) since start.
    long ShapeCount() const { return misses_; }
    /// Cache hits since start.
    long HitCount() const { return hits_; }
    /// The fonts.
    FontLibrary& Fonts() { return fonts_; }

  private:
    struct Scratch;  // working buffers of shaping, kept between texts

    FontLibrary& fonts_;
    std::unique_ptr<Scratch> scratch_;
    size_t cacheSize_;
    hb_buffer_t* buffer_ = nullptr;
    std::list<std::string> lru_;
    struct Entry {
        std::shared_ptr<const TextLayout> layout;
        std::list<std::string>::iterator pos;
    };
    std::unordered_map<std::string, Entry> cache_;
    std::string key_;  // the look-up key, built in place
    long hits_ = 0, misses_ = 0;
};

/// True if a line may break between code points a and b (a comes first).
bool CanBreakBetween(char32_t a, char32_t b);
/// Decodes UTF-8 to code points (bad bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view utf8);
/// Decodes UTF-8 and appends the code points to out.
void DecodeUtf8Append(std::string_view utf8, std::u32string& out);

}  // namespace zv
