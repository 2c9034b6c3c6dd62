/*
 * Produces the 128 x 128 PNG kept for each account, from a sent picture or from the account id
 * alone. AvatarFromPng goes from cheap checks to costly ones: byte count, signature, declared
 * size, then decoding, scaling and encoding. DefaultAvatar computes its pixels directly. Both end
 * in EncodePng and keep no state between calls.
 */
#include "SocialPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include "ScoreIcon.h"

namespace zvs {

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A colour of the avatars' palette from a hue in turns (0..1), fixed saturation and value.
void Hue(float h, float value, uint8_t rgb[3]) {
    // Each channel is a clamped ramp around the colour wheel. Hue 0 gives r = 1, g = b = 0, which
    // at value 0.85 becomes 216, 97, 97.
    float r = std::clamp(std::fabs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    float g = std::clamp(2.0f - std::fabs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    float b = std::clamp(2.0f - std::fabs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    const float s = 0.55f;
    rgb[0] = static_cast<uint8_t>((1.0f - s + s * r) * value * 255.0f);
    rgb[1] = static_cast<uint8_t>((1.0f - s + s * g) * value * 255.0f);
    rgb[2] = static_cast<uint8_t>((1.0f - s + s * b) * value * 255.0f);
}

}  // namespace

bool AvatarFromPng(const std::vector<uint8_t>& png, std::vector<uint8_t>& out, std::string& reason) {
    out.clear();
    if (png.size() > kPictureBytesMax) {
        reason = "picture too large";
        return false;
    }
    if (png.size() < sizeof kPngSignature ||
        std::memcmp(png.data(), kPngSignature, sizeof kPngSignature) != 0) {
        reason = "picture not a PNG";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    const int size = static_cast<int>(png.size());
    if (!stbi_info_from_memory(png.data(), size, &w, &h, &channels)) {
        reason = "picture unreadable";
        return false;
    }
    // Tested on the header alone, before decoding, because a few compressed bytes can declare a
    // picture that needs a lot of memory.
    if (w < 1 || h < 1 || w > kPictureSideMax || h > kPictureSideMax) {
        reason = "picture too large";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(png.data(), size, &w, &h, &channels, 4);
    if (!pixels) {
        reason = "picture unreadable";
        return false;
    }
    std::vector<uint8_t> scaled(static_cast<size_t>(kAvatarSide) * kAvatarSide * 4);
    // Stretches to a square without keeping the proportions. The zeros after the sizes mean
    // tightly packed rows; 4 and 3 are the channel count and the index of alpha.
    int ok = stbir_resize_uint8_srgb(pixels, w, h, 0, scaled.data(), kAvatarSide, kAvatarSide, 0, 4, 3, 0);
    stbi_image_free(pixels);
    if (!ok) {
        reason = "picture unreadable";
        return false;
    }
    out = EncodePng(scaled.data(), kAvatarSide, kAvatarSide);
    return !out.empty();
}

std::vector<uint8_t> DefaultAvatar(const std::string& id) {
    uint32_t seed = 2166136261u;  // FNV-1a of the id
    for (unsigned char c : id) seed = (seed ^ c) * 16777619u;
    uint8_t tile[3], figure[3];
    float hue = static_cast<float>(seed % 360) / 360.0f;
    Hue(hue, 0.85f, tile);
    // Half a turn away on the colour wheel, so the figure stands out from the tile: hue 0.75 gives
    // 0.25.
    Hue(std::fmod(hue + 0.5f, 1.0f), 0.98f, figure);
    const int n = kAvatarSide;
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres in tile units, from about -0.5 to 0.5, with v growing downwards.
            float u = (x + 0.5f) / n - 0.5f, v = (y + 0.5f) / n - 0.5f;
            // Soft edges: coverage of the round tile, the head and the shoulders.
            auto cover = [n](float distance) { return std::clamp(0.5f - distance * n, 0.0f, 1.0f); };
            float tileA = cover(std::sqrt(u * u + v * v) - 0.48f);
            float head = cover(std::sqrt(u * u + (v + 0.1f) * (v + 0.1f)) - 0.17f);
            // The shoulders are an ellipse centred at v = 0.38. Multiplying by 0.22 below turns
            // its relative distance back into rough tile units, as cover expects.
            float su = u / 0.32f, sv = (v - 0.38f) / 0.22f;
            float body = cover((std::sqrt(su * su + sv * sv) - 1.0f) * 0.22f) * (v < 0.48f ? 1.0f : 0.0f);
            float f = std::max(head, body) * tileA;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(tile[k] + (figure[k] - tile[k]) * f);
            p[3] = static_cast<uint8_t>(tileA * 255.0f + 0.5f);
        }
    return EncodePng(rgba.data(), n, n);
}

}  // namespace zvs
