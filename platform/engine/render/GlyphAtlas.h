#pragma once
// Rasterised glyphs packed into one 8-bit coverage image (uploaded to GL by the UI renderer).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zv {

struct FontFace;

/// Where a glyph lies in the atlas and how to place it.
struct GlyphSlot {
    int x = 0, y = 0;           ///< top-left in the atlas, pixels
    int width = 0, height = 0;  ///< bitmap size, pixels (0 for blank glyphs such as spaces)
    int left = 0, top = 0;      ///< bitmap offset from the pen: right, and up from the baseline
};

/// Shelf-packed glyph atlas. It starts small and doubles its side when full (glyphs keep their places),
/// up to its largest size; full at that size it starts over (generation changes) and logs once.
class GlyphAtlas {
  public:
    /// An atlas of startSize x startSize pixels that may grow to maxSize x maxSize (startSize is at most
    /// maxSize).
    explicit GlyphAtlas(int maxSize = 2048, int startSize = 1024);
    /// The glyph at a pixel size, rasterised on first use; nullptr when it cannot be drawn. The slot is
    /// valid until the next Get.
    const GlyphSlot* Get(FontFace& face, uint32_t glyphIndex, int pixelSize);
    /// Coverage pixels, size * size, rows from the top.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    /// Side length, pixels (grows; see the class comment).
    int Size() const { return size_; }
    /// Largest side length, pixels.
    int MaxSize() const { return maxSize_; }
    /// Rows changed since the last MarkUploaded: [dirtyTop, dirtyBottom); empty when equal.
    int dirtyTop = 0, dirtyBottom = 0;
    /// Called by the renderer after uploading.
    void MarkUploaded() { dirtyTop = dirtyBottom = 0; }
    /// Changes whenever the atlas starts over.
    uint32_t Generation() const { return generation_; }
    /// Glyphs held.
    size_t GlyphCount() const { return count_; }

  private:
    // The glyphs by key in an open-addressed table kept at most half full: a new glyph takes a free entry
    // (no allocation of its own); the table doubles, rarely, when half full.
    struct Entry {
        uint64_t key = 0;
        bool used = false;
        GlyphSlot slot;
    };
    bool Place(int w, int h, int& x, int& y);
    bool Grow();
    void Reset();
    Entry& Find(uint64_t key);  // the key's entry, or the free entry where it would go
    void Rehash(size_t entries);

    int maxSize_;
    int size_;
    std::vector<uint8_t> pixels_;
    static constexpr size_t kFirstEntries = 2048;  // room for 1024 glyphs before the table grows
    std::vector<Entry> slots_;
    size_t count_ = 0;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    uint32_t generation_ = 1;
    bool warnedFull_ = false;
};

}  // namespace zv
