/*
 * Paints a square icon pixel by pixel, a coin in an evening sky above a striped road, and returns
 * it as PNG bytes. DrawIconPng works in coordinates from 0 to 1, so the picture scales with size,
 * and hands its RGBA buffer to EncodePng, which collects the encoder's output through AppendBytes.
 */
#include "ScoreIcon.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace zvs {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The encoder's write callback: context is the vector given to stbi_write_png_to_func, and each
// call appends, so output in several pieces stays in order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

std::vector<uint8_t> DrawIconPng(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    const float n = static_cast<float>(size);
    const Rgb skyTop{0.16f, 0.20f, 0.55f}, skyLow{0.98f, 0.55f, 0.30f}, grass{0.25f, 0.62f, 0.30f},
        road{0.22f, 0.22f, 0.26f}, stripe{0.95f, 0.95f, 0.90f}, coin{1.0f, 0.80f, 0.15f},
        coinRim{0.85f, 0.55f, 0.05f};
    const float horizon = 0.45f, corner = 0.18f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampled at the pixel's centre, hence the half.
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            Rgb c;
            if (v < horizon) {
                c = Mix(skyTop, skyLow, v / horizon);
            } else {
                float depth = (v - horizon) / (1.0f - horizon);  // 0 at the horizon, 1 at the bottom
                float half = 0.04f + 0.46f * depth;              // half width of the road
                float dx = u - 0.5f;
                c = Mix(grass, Rgb{0.15f, 0.45f, 0.22f}, depth * 0.5f);
                if (std::fabs(dx) < half) {
                    c = road;
                    float lane = dx / half;  // -1..1 across the road
                    float line = 0.035f + 0.02f * depth;
                    // The square root stretches the dashes towards the viewer: they start at
                    // depths 0, 1/36, 4/36, 9/36 and so on, and the first 55 percent of each step
                    // is painted.
                    float dash = std::fmod(std::pow(depth, 0.5f) * 6.0f, 1.0f);
                    if ((std::fabs(lane + 1.0f / 3.0f) < line || std::fabs(lane - 1.0f / 3.0f) < line) &&
                        dash < 0.55f)
                        c = stripe;
                    // The solid edge lines come last and are not dashed.
                    if (std::fabs(lane) > 1.0f - line) c = stripe;
                }
            }
            // The coin's lowest point is at 0.27 + 0.16 = 0.43, just above the horizon at 0.45.
            float cx = u - 0.5f, cy = v - 0.27f, r = std::sqrt(cx * cx + cy * cy);
            if (r < 0.16f)
                c = r < 0.125f ? (std::fabs(cx) < 0.025f && std::fabs(cy) < 0.07f ? coinRim : coin) : coinRim;
            // Rounded corners: transparent outside.
            float qx = std::max(std::fabs(u - 0.5f) - (0.5f - corner), 0.0f);
            float qy = std::max(std::fabs(v - 0.5f) - (0.5f - corner), 0.0f);
            float outside = std::sqrt(qx * qx + qy * qy) - corner;
            // The distance is scaled to pixels, so alpha falls from 1 to 0 across one pixel around
            // the edge and smooths the corner.
            float alpha = std::clamp(0.5f - outside * n, 0.0f, 1.0f);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            // Adding 0.5 rounds to nearest: 0.16 * 255 = 40.8 becomes 41.
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
        }
    }
    return EncodePng(pixels.data(), size, size);
}

// Rows must be packed without padding, as the stride is width * 4.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba, width * 4);
    return png;
}

}  // namespace zvs
