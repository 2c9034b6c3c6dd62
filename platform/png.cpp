/*
 * Converts between PNG bytes and RGBA pixels with stb, and resizes pictures by averaging. Reading
 * narrows in steps: LoadPngFile gathers the bytes, then DecodePng checks signature, byte count and
 * header sides before any pixel is decoded. DecodeAnyPicture picks the decoder by signature and
 * hands everything that is not PNG to DecodeJpeg. Encoding and scaling first ask Valid and answer
 * an empty result for a picture that fails it.
 */
#include "png.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// A private copy of the decoder (PNG only) and of the encoder; the renderer has its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/util/Log.h"

namespace zv {

namespace {

constexpr int kMaxSide = 4096;

// stb hands over the encoded file through this callback, possibly in several pieces; context is
// the output vector, so each piece must go at its end.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// The encoders and the scaler index rgba from the sides alone, so a buffer of another size would
// be read out of bounds. A 2 × 3 picture needs exactly 24 bytes.
bool Valid(const Picture& p) {
    return p.width > 0 && p.height > 0 &&
           p.rgba.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4u;
}

}  // namespace

bool LooksLikePng(const std::vector<uint8_t>& bytes) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool DecodePng(const std::vector<uint8_t>& bytes, Picture& out) {
    out = Picture{};
    if (!LooksLikePng(bytes) || bytes.size() > kMaxPngBytes) return false;
    int w = 0, h = 0, n = 0;
    const int size = static_cast<int>(bytes.size());
    // Only the header is read here, so a small file claiming huge sides is refused before its
    // pixels are allocated. At the limit, 4096 × 4096 × 4 bytes is 64 MiB.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxSide ||
        h > kMaxSide)
        return false;
    // The final 4 makes stb deliver RGBA whatever the file holds; n still reports the file's own
    // channel count and is not used.
    unsigned char* px = stbi_load_from_memory(bytes.data(), size, &w, &h, &n, 4);
    if (!px) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    stbi_image_free(px);
    return true;
}

std::vector<uint8_t> EncodePng(const Picture& picture) {
    std::vector<uint8_t> out;
    if (!Valid(picture)) return out;
    // A failed write may already have appended some bytes, so they are dropped to keep "empty"
    // meaning failure.
    if (!stbi_write_png_to_func(Append, &out, picture.width, picture.height, 4, picture.rgba.data(),
                                picture.width * 4))
        out.clear();
    return out;
}

std::vector<uint8_t> EncodePngRgb(const Picture& picture) {
    std::vector<uint8_t> out;
    if (!Valid(picture)) return out;
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.rgba.size() / 4 * 3);
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        rgb.insert(rgb.end(), &picture.rgba[i], &picture.rgba[i] + 3);
    if (!stbi_write_png_to_func(Append, &out, picture.width, picture.height, 3, rgb.data(),
                                picture.width * 3))
        out.clear();
    return out;
}

bool LoadPngFile(const std::string& path, Picture& out, std::string& why) {
    out = Picture{};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "the file cannot be opened";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        // Stops reading at most one buffer past the limit; the size check after closing then tells
        // "too large" from a damaged picture.
        if (bytes.size() > kMaxPngBytes) break;
    }
    std::fclose(f);
    if (bytes.size() > kMaxPngBytes) {
        why = "the file is too large";
        return false;
    }
    if (!DecodePng(bytes, out)) {
        why = "the file is not a readable PNG picture";
        return false;
    }
    return true;
}

Picture ScalePicture(const Picture& in, int width, int height) {
    Picture out;
    if (!Valid(in) || width <= 0 || height <= 0) return out;
    // A square crop of the middle when the sides differ, so a face is not squeezed.
    const int side = std::min(in.width, in.height);
    // For a 300 × 200 source, side is 200, x0 is 50 and y0 is 0: 50 columns are cut from the left
    // and right.
    const int x0 = (in.width - side) / 2, y0 = (in.height - side) / 2;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Source rectangle of this pixel: [sx0, sx1) × [sy0, sy1), at least one pixel.
            const int sx0 = x0 + x * side / width, sy0 = y0 + y * side / height;
            // Shrinking side 200 to width 64, x = 1 covers source columns 3 to 5 past x0. Growing
            // side 2 to width 4, x = 0 would give the empty range 0 to 0; the max widens it to one
            // column, so count is never zero.
            const int sx1 = std::max(sx0 + 1, x0 + (x + 1) * side / width);
            const int sy1 = std::max(sy0 + 1, y0 + (y + 1) * side / height);
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned count = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p =
                        &in.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(in.width) + sx) * 4u];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                    ++count;
                }
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4u];
            // Adding half of count rounds to nearest instead of down: a sum of 7 over 2 pixels
            // gives 4, not 3.
            for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    return out;
}

bool DecodeAnyPicture(const std::vector<uint8_t>& bytes, Picture& out) {
    if (LooksLikePng(bytes)) {
        if (DecodePng(bytes, out)) return true;
        ZV_WARN("Picture", "not a readable PNG picture");
        return false;
    }
    return DecodeJpeg(bytes, out);
}

}  // namespace zv
