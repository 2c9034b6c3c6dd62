#pragma once
// Finds fonts per language (fontconfig on the desktop, a bundled set in the browser) and opens them for
// shaping (HarfBuzz) and drawing (FreeType).
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace zv {

/// One open font file (face index inside a collection).
struct FontFace {
    int id = 0;               ///< index in the library
    std::string path;         ///< file
    int index = 0;            ///< face inside a .ttc
    std::string family;       ///< family name
    FT_Face ft = nullptr;     ///< for rasterising glyphs
    hb_font_t* hb = nullptr;  ///< for shaping (scale set per use)
    int unitsPerEm = 1000;    ///< design units
    float ascender = 0.8f;    ///< per em
    float descender = -0.2f;  ///< per em (negative)
    /// True if the face has a glyph for the code point.
    bool HasGlyph(char32_t cp) const;
};

/// The fonts of the process. Main thread only.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// True when FreeType and fontconfig started and at least one font was found.
    bool Ok() const { return ft_ != nullptr && !faces_.empty(); }
    /// The fonts to try for a language ("en", "ar", "ja", "ko", "zh", "vi", ...), best first; bold picks
    /// the title weight. Never empty when Ok(). Only the first is opened at once; the others are opened
    /// when a text needs a character the ones before lack (an English game never opens the CJK fonts).
    const std::vector<FontFace*>& Chain(const std::string& language, bool bold);
    /// The first face of the chain that has the code point (opening more of the chain as needed), else
    /// one found by fontconfig for it, else the chain's first face.
    FontFace* FaceFor(char32_t cp, const std::vector<FontFace*>& chain);
    /// Face by id.
    FontFace* Face(int id) const {
        return id >= 0 && id < static_cast<int>(faces_.size()) ? faces_[id].get() : nullptr;
    }
    /// FreeType library.
    FT_Library Library() const { return ft_; }

  private:
    FontFace* Open(const std::string& path, int index);
    // The font finder of the platform (FontLibrary_fontconfig.cpp or FontLibrary_bundled.cpp).
    bool StartMatcher();
    static std::string MatcherLanguage(const std::string& lang);
    FontFace* Match(const std::string& family, const std::string& lang, bool bold, bool exactFamily);
    FontFace* MatchCodepoint(char32_t cp, bool bold);
    // A chain: the faces opened so far and the families still to try.
    struct ChainState {
        std::vector<FontFace*> faces;
        std::vector<std::string> families;
        size_t next = 0;  // the next family to open
        std::string language;
        bool bold = false;
    };
    bool OpenNext(ChainState& chain);

    FT_Library ft_ = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::map<std::pair<std::string, int>, FontFace*> byFile_;
    std::map<std::pair<std::string, bool>, ChainState> chains_;
    std::unordered_map<uint64_t, FontFace*> fallback_;
};

}  // namespace zv
