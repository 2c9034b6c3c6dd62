/*
 * Turns a family, language and weight, or a single character, into an open face by asking
 * fontconfig for its best match. Both searches fill a pattern, let fontconfig complete it, and
 * pass the file and face index of the result to Open, which keeps the face. Fontconfig offers its
 * nearest font even when nothing fits, so the answer can be checked by family name or by glyph.
 */
#include "engine/render/FontLibrary.h"

// The desktop's font finder: fontconfig picks the installed font files (the browser build bundles its
// fonts instead, FontLibrary_bundled.cpp).
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace zv {

bool FontLibrary::StartMatcher() {
    return FcInit();
}

FontFace* FontLibrary::Match(const std::string& family, const std::string& lang, bool bold,
                             bool exactFamily) {
    FcPattern* pat = FcPatternCreate();
    if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!lang.empty()) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // FcFontMatch expects a pattern that has had both the configuration's rules and the defaults
    // applied.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    FontFace* face = nullptr;
    if (m) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        int index = 0;
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        bool familyOk = !exactFamily || (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch &&
                                         family == reinterpret_cast<const char*>(fam));
        // The file string belongs to m, so Open has to run before m is destroyed.
        if (familyOk && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch)
            face = Open(reinterpret_cast<const char*>(file), index);
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return face;
}

FontFace* FontLibrary::MatchCodepoint(char32_t cp, bool bold) {
    // The weight sits in the lowest bit: U+0041 in bold gives 0x83, in regular 0x82.
    uint64_t key = (static_cast<uint64_t>(cp) << 1) | (bold ? 1u : 0u);
    if (auto it = fallback_.find(key); it != fallback_.end()) return it->second;
    FontFace* found = nullptr;
    FcPattern* pat = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    if (m) {
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
            FontFace* f = Open(reinterpret_cast<const char*>(file), index);
            // The character set only steers the match, so the opened face is asked itself. A miss
            // is stored below as null, which spares a second search.
            if (f && f->HasGlyph(cp)) found = f;
        }
        FcPatternDestroy(m);
    }
    FcCharSetDestroy(cs);
    FcPatternDestroy(pat);
    fallback_[key] = found;
    return found;
}

}  // namespace zv
#endif  // !__EMSCRIPTEN__
