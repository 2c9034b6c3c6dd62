/*
 * Rasterises font glyphs with FreeType and packs them in rows into one square coverage image. Get
 * looks in the hash table first; on a miss it renders the glyph, finds it a place, copies its
 * pixels in and widens the dirty row range that the uploader reads. When no place is left the
 * image doubles, and at its largest size it is emptied and the generation moves on, so positions
 * handed out earlier no longer hold.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/render/FontLibrary.h"
#include "engine/util/Log.h"

namespace zv {

GlyphAtlas::GlyphAtlas(int maxSize, int startSize)
    : maxSize_(std::max(16, maxSize)),
      size_(std::clamp(startSize, 16, maxSize_)),
      pixels_(static_cast<size_t>(size_) * size_, 0),
      slots_(kFirstEntries) {}

// Linear probing from a multiplicative hash. The loop has no other exit than a match or a free
// entry, so it ends because Get keeps at least half of the table free.
GlyphAtlas::Entry& GlyphAtlas::Find(uint64_t key) {
    const size_t mask = slots_.size() - 1;  // a power of two
    uint64_t h = key * 0x9E3779B97F4A7C15ull;
    for (size_t i = static_cast<size_t>(h >> 20) & mask;; i = (i + 1) & mask)
        if (!slots_[i].used || slots_[i].key == key) return slots_[i];
}

void GlyphAtlas::Rehash(size_t entries) {
    std::vector<Entry> old(entries);
    old.swap(slots_);
    for (const Entry& e : old)
        if (e.used) Find(e.key) = e;
}

bool GlyphAtlas::Grow() {
    if (size_ >= maxSize_) return false;
    const int old = size_;
    size_ = std::min(maxSize_, size_ * 2);
    std::vector<uint8_t> grown(static_cast<size_t>(size_) * size_, 0);
    // Rows are copied one by one because the stride changes: going from 1024 to 2048, pixel (3, 2)
    // moves from index 2 * 1024 + 3 to 2 * 2048 + 3, with the same x and y.
    for (int row = 0; row < old; ++row)
        std::memcpy(&grown[static_cast<size_t>(row) * size_], &pixels_[static_cast<size_t>(row) * old],
                    static_cast<size_t>(old));
    pixels_.swap(grown);
    dirtyTop = 0;  // the texture is made again at the new size
    dirtyBottom = size_;
    return true;
}

void GlyphAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::fill(slots_.begin(), slots_.end(), Entry{});
    count_ = 0;
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    ++generation_;
    dirtyTop = 0;
    dirtyBottom = size_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + 2 > size_ || h + 2 > size_) return false;
    // One empty pixel is kept around each glyph. At size 1024 with shelfX_ at 1000, a glyph 30
    // wide needs 1031, so a new shelf opens below the tallest glyph of this one.
    if (shelfX_ + w + 1 > size_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const GlyphSlot* GlyphAtlas::Get(FontFace& face, uint32_t glyphIndex, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The clamp to 512 keeps the size inside its 16 bits, between the face id and the glyph index.
    uint64_t key =
        (static_cast<uint64_t>(face.id) << 48) | (static_cast<uint64_t>(pixelSize) << 32) | glyphIndex;
    if (Entry& e = Find(key); e.used) return &e.slot;
    if (!face.ft || FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face.ft, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face.ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;
    const FT_Bitmap& bm = face.ft->glyph->bitmap;
    GlyphSlot s;
    s.width = static_cast<int>(bm.width);
    s.height = static_cast<int>(bm.rows);
    s.left = face.ft->glyph->bitmap_left;
    s.top = face.ft->glyph->bitmap_top;
    if (s.width > 0 && s.height > 0) {
        bool placed = Place(s.width, s.height, s.x, s.y);
        while (!placed && Grow()) placed = Place(s.width, s.height, s.x, s.y);
        if (!placed) {
            if (!warnedFull_) ZV_WARN("text", "glyph atlas full (%zu glyphs); starting it over", count_);
            warnedFull_ = true;
            Reset();
            if (!Place(s.width, s.height, s.x, s.y)) return nullptr;
        }
        for (int row = 0; row < s.height; ++row)
            std::memcpy(&pixels_[static_cast<size_t>(s.y + row) * size_ + s.x], bm.buffer + row * bm.pitch,
                        static_cast<size_t>(s.width));
        if (dirtyBottom <= dirtyTop) {
            dirtyTop = s.y;
            dirtyBottom = s.y + s.height;
        } else {
            dirtyTop = std::min(dirtyTop, s.y);
            dirtyBottom = std::max(dirtyBottom, s.y + s.height);
        }
    }
    // This must come before Find, since rehashing replaces the table and would leave the reference
    // dangling. With 2048 entries, the 1025th glyph triggers it.
    if (2 * (count_ + 1) > slots_.size()) Rehash(2 * slots_.size());
    Entry& e = Find(key);
    e.key = key;
    e.used = true;
    e.slot = s;
    ++count_;
    return &e.slot;
}

}  // namespace zv
