/*
 * Paints an avatar from overlapping ellipses, with colours, hair shape and mouth taken from a
 * fixed table. Make starts from a transparent picture and calls Ellipse for each part; Ellipse
 * works out how strongly each pixel is covered, and Put blends the colour in. Later shapes cover
 * earlier ones, so the order of calls in Make decides what is in front.
 */
#include "social/AvatarArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

struct Look {
    Rgb disc, skin, hair, shirt;
    int hairStyle;  // 0 short, 1 long, 2 spiky
    bool smile;
};

const Look kLooks[AvatarArt::kCount] = {
    {{255, 158, 28}, {241, 194, 150}, {70, 42, 25}, {46, 196, 182}, 0, true},
    {{46, 196, 182}, {198, 134, 90}, {25, 20, 20}, {255, 214, 74}, 1, true},
    {{232, 71, 84}, {255, 219, 180}, {230, 180, 60}, {43, 54, 107}, 2, false},
    {{108, 92, 231}, {141, 85, 56}, {15, 15, 20}, {255, 158, 28}, 0, false},
    {{255, 214, 74}, {234, 192, 160}, {180, 60, 40}, {232, 71, 84}, 1, false},
    {{64, 160, 255}, {250, 205, 170}, {90, 90, 100}, {255, 255, 255}, 2, true},
};

void Put(zv::Picture& p, int x, int y, Rgb c, float alpha = 1.0f) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    uint8_t* px =
        &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4u];
    auto mix = [alpha](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::lround(from + (to - from) * alpha));
    };
    px[0] = mix(px[0], c.r);
    px[1] = mix(px[1], c.g);
    px[2] = mix(px[2], c.b);
    // Keeping the larger alpha stops a soft rim drawn over the opaque disc from making it
    // see-through.
    px[3] = std::max(px[3], static_cast<uint8_t>(std::lround(255.0f * alpha)));
}

// A filled ellipse with a soft one-pixel rim.
void Ellipse(zv::Picture& p, float cx, float cy, float rx, float ry, Rgb c, float yFrom = -1e9f,
             float yTo = 1e9f) {
    for (int y = 0; y < p.height; ++y) {
        if (y < yFrom || y > yTo) continue;
        for (int x = 0; x < p.width; ++x) {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The smaller radius turns the relative distance into rough pixels: radii 31 and 34
            // with d = 0.99 give a coverage of 0.31.
            const float edge = std::clamp((1.0f - d) * std::min(rx, ry), 0.0f, 1.0f);
            if (edge > 0.0f) Put(p, x, y, c, edge);
        }
    }
}

}  // namespace

zv::Picture AvatarArt::Make(int index) {
    // In C++ % keeps the sign, so -1 first gives -1; adding 6 and wrapping again gives 5.
    const Look& look = kLooks[((index % kCount) + kCount) % kCount];
    zv::Picture p;
    p.width = p.height = 128;
    p.rgba.assign(128u * 128u * 4u, 0);
    const Rgb dark{20, 24, 48};
    Ellipse(p, 64, 64, 63, 63, look.disc);
    // Shoulders, neck, head.
    Ellipse(p, 64, 132, 50, 34, look.shirt);
    Ellipse(p, 64, 92, 11, 14, look.skin);
    // Long hair is painted before the face, which then hides its middle.
    if (look.hairStyle == 1) Ellipse(p, 64, 66, 37, 44, look.hair, 30, 100);
    Ellipse(p, 64, 60, 31, 34, look.skin);
    // Hair on top.
    if (look.hairStyle == 2) {
        for (int i = 0; i < 5; ++i) Ellipse(p, 40.0f + 12.0f * i, 32, 8, 14, look.hair);
        Ellipse(p, 64, 38, 31, 14, look.hair, 0, 40);
    } else {
        // Ending at row 44 keeps the fringe above the eyes, which begin near row 54.
        Ellipse(p, 64, 40, 33, 20, look.hair, 0, 44);
    }
    // Eyes and mouth.
    Ellipse(p, 52, 60, 4.5f, 5.5f, dark);
    Ellipse(p, 76, 60, 4.5f, 5.5f, dark);
    Ellipse(p, 53.5f, 58.5f, 1.5f, 1.5f, {255, 255, 255});
    Ellipse(p, 77.5f, 58.5f, 1.5f, 1.5f, {255, 255, 255});
    if (look.smile) {
        // Starting at the ellipse's centre row leaves only its lower half, a smile.
        Ellipse(p, 64, 74, 12, 8, {150, 40, 50}, 74, 90);
    } else {
        Ellipse(p, 64, 78, 7, 3, {150, 40, 50});
    }
    Ellipse(p, 44, 72, 5, 3, {240, 130, 130});
    Ellipse(p, 84, 72, 5, 3, {240, 130, 130});
    return p;
}
