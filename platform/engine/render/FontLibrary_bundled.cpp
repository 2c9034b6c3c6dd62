#include "engine/render/FontLibrary.h"

// The browser's font finder: no fontconfig there, so the page carries its own fonts (subset to the
// string table's characters by scripts/web) in one folder, one file per family and weight.
#ifdef __EMSCRIPTEN__
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <cstddef>
#include <iterator>

namespace zv {

namespace {

constexpr const char* kFontDir = "/fonts/";

// Families the page bundles, in the order a missing character is looked for.
struct Bundled {
    const char* family;
    const char* file;  // file name without the weight
};
constexpr Bundled kBundled[] = {
    {"Noto Sans", "NotoSans"},
    {"Noto Sans Arabic", "NotoSansArabic"},
    {"Noto Sans CJK JP", "NotoSansCJKjp"},
    {"Noto Sans CJK KR", "NotoSansCJKkr"},
    {"Noto Sans CJK SC", "NotoSansCJKsc"},
};

std::string FileOf(const Bundled& b, bool bold) {
    return std::string(kFontDir) + b.file + (bold ? "-Bold.otf" : "-Regular.otf");
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool FontLibrary::StartMatcher() {
    for (const Bundled& b : kBundled)
        if (Exists(FileOf(b, false))) return true;
    return false;
}

FontFace* FontLibrary::Match(const std::string& family, const std::string&, bool bold, bool exactFamily) {
    for (const Bundled& b : kBundled) {
        if (!family.empty() && family != b.family) continue;
        std::string path = FileOf(b, bold);
        if (!Exists(path)) path = FileOf(b, false);  // a family shipped in one weight only
        if (Exists(path)) return Open(path, 0);
        if (exactFamily) return nullptr;
    }
    return nullptr;
}

FontFace* FontLibrary::MatchCodepoint(char32_t cp, bool bold) {
    const uint64_t key = (static_cast<uint64_t>(cp) << 1) | (bold ? 1u : 0u);
    if (auto it = fallback_.find(key); it != fallback_.end()) return it->second;
    FontFace* found = nullptr;
    for (const Bundled& b : kBundled) {
        if (FontFace* f = Match(b.family, "", bold, true); f && f->HasGlyph(cp)) {
            found = f;
            break;
        }
    }
    fallback_[key] = found;
    return found;
}

}  // namespace zv
#endif  // __EMSCRIPTEN__
