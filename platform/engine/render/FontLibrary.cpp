/*
 * Keeps a growing list of fonts for each language and weight, and owns the faces those lists point
 * to. Asking for a list opens one face; looking up a character tries the open faces, then opens
 * further families of the same list, then asks the platform's finder for a font with that
 * character, and at last settles for the list's first face. The finder comes back through Open,
 * which remembers files by path and index, so lists share faces, and a face pointer holds until
 * the library is destroyed.
 */
#include "engine/render/FontLibrary.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include "engine/util/Log.h"

namespace zv {

namespace {

// Preferred families per language, best first (Noto covers every language the game ships).
std::vector<std::string> FamiliesFor(const std::string& lang) {
    // Tags are compared by prefix, so "ar-EG" gets the Arabic list, while a language without a
    // list, such as "vi", gets the last one.
    if (lang.rfind("ar", 0) == 0) return {"Noto Sans Arabic", "Noto Naskh Arabic", "Noto Sans"};
    if (lang.rfind("ja", 0) == 0) return {"Noto Sans CJK JP", "Noto Sans", "Noto Sans Arabic"};
    if (lang.rfind("ko", 0) == 0) return {"Noto Sans CJK KR", "Noto Sans", "Noto Sans Arabic"};
    if (lang.rfind("zh", 0) == 0) return {"Noto Sans CJK SC", "Noto Sans", "Noto Sans Arabic"};
    return {"Noto Sans", "Noto Sans Arabic", "Noto Sans CJK JP", "DejaVu Sans"};
}

}  // namespace

std::string FontLibrary::MatcherLanguage(const std::string& lang) {
    // Any Chinese tag becomes zh-cn, in step with the SC family picked above; others keep two
    // letters, so "en-US" becomes "en".
    if (lang.rfind("zh", 0) == 0) return "zh-cn";
    return lang.substr(0, 2);
}

bool FontFace::HasGlyph(char32_t cp) const {
    // FreeType returns index 0, the missing-glyph slot, for a character the face does not map.
    return ft && FT_Get_Char_Index(ft, cp) != 0;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&ft_) != 0) {
        ZV_ERROR("text", "FreeType does not start; text will not be drawn");
        ft_ = nullptr;
        return;
    }
    if (!StartMatcher()) ZV_ERROR("text", "no font finder; text will not be drawn");
    // Opening the English chain now reports a machine without fonts at start and gives later
    // chains a face to fall back on.
    Chain("en", false);
    if (faces_.empty()) ZV_ERROR("text", "no font found (install fonts-noto-core); text will not be drawn");
}

FontLibrary::~FontLibrary() {
    // Faces are closed before the library, because FT_Done_FreeType destroys the faces still open
    // in it.
    for (auto& f : faces_) {
        if (f->hb) hb_font_destroy(f->hb);
        if (f->ft) FT_Done_Face(f->ft);
    }
    if (ft_) FT_Done_FreeType(ft_);
}

FontFace* FontLibrary::Open(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    // A stored null is returned too, so a file that failed to open is neither tried nor logged
    // again.
    if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    auto face = std::make_unique<FontFace>();
    if (FT_New_Face(ft_, path.c_str(), index, &face->ft) != 0) {
        ZV_WARN("text", "cannot open the font %s (face %d)", path.c_str(), index);
        byFile_[key] = nullptr;
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    face->hb = hb_font_create(hbFace);
    hb_ot_font_set_funcs(face->hb);
    // HarfBuzz counts references: the font keeps the face and the face keeps the blob, so only our
    // own references end here.
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    // The id is the position the face is about to take in faces_, so it must be read before the
    // push_back.
    face->id = static_cast<int>(faces_.size());
    face->path = path;
    face->index = index;
    face->family = face->ft->family_name ? face->ft->family_name : "";
    face->unitsPerEm = face->ft->units_per_EM > 0 ? face->ft->units_per_EM : 1000;
    face->ascender = static_cast<float>(face->ft->ascender) / face->unitsPerEm;
    face->descender = static_cast<float>(face->ft->descender) / face->unitsPerEm;
    FontFace* raw = face.get();
    faces_.push_back(std::move(face));
    byFile_[key] = raw;
    return raw;
}

bool FontLibrary::OpenNext(ChainState& c) {
    while (c.next < c.families.size()) {
        // next moves on before the result is known, so a family that is absent or already in the
        // chain is passed over once and not asked for again.
        FontFace* f = Match(c.families[c.next++], MatcherLanguage(c.language), c.bold, true);
        if (f && std::find(c.faces.begin(), c.faces.end(), f) == c.faces.end()) {
            c.faces.push_back(f);
            return true;
        }
    }
    return false;
}

const std::vector<FontFace*>& FontLibrary::Chain(const std::string& language, bool bold) {
    auto key = std::make_pair(language, bold);
    if (auto it = chains_.find(key); it != chains_.end()) return it->second.faces;
    // Map entries do not move when others are added, so the returned reference stays good, and
    // FaceFor can tell a chain by its address.
    ChainState& c = chains_[key];
    c.language = language;
    c.bold = bold;
    if (ft_) {
        c.families = FamiliesFor(language);
        OpenNext(c);
        if (c.faces.empty())
            if (FontFace* f = Match("", MatcherLanguage(language), bold, false)) c.faces.push_back(f);
        if (c.faces.empty() && !faces_.empty()) c.faces.push_back(faces_.front().get());
    }
    return c.faces;
}

FontFace* FontLibrary::FaceFor(char32_t cp, const std::vector<FontFace*>& chain) {
    if (chain.empty()) return nullptr;
    for (FontFace* f : chain)
        if (f->HasGlyph(cp)) return f;
    if (cp < 0x20 || cp == 0x200c || cp == 0x200d || (cp >= 0x200e && cp <= 0x200f)) return chain.front();
    // The rest of the chain, opened one font at a time while none has the character.
    for (auto& [key, c] : chains_) {
        // Callers must pass the reference Chain returned: a copy matches no entry here, and its
        // unopened families would be skipped. OpenNext appends to that same vector, so iterators a
        // caller holds into it may become invalid.
        if (&c.faces != &chain) continue;
        while (OpenNext(c))
            if (c.faces.back()->HasGlyph(cp)) return c.faces.back();
        break;
    }
    if (FontFace* f = MatchCodepoint(
            cp, FT_IS_SFNT(chain.front()->ft) && (chain.front()->ft->style_flags & FT_STYLE_FLAG_BOLD)))
        return f;
    return chain.front();
}

}  // namespace zv
