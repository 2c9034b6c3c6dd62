/*
 * Draws vector icons into an RGBA image on the CPU by testing sample points against each shape.
 * RasterizeIcon takes the shapes in list order, counts how many of a pixel's samples Covers
 * accepts, and blends that share of the shape's colour over what is already there. Blending works
 * on premultiplied colour, which a last pass converts to straight alpha bytes. The cost grows with
 * shapes, pixels and the square of the sample count.
 */
#include "engine/render/IconRaster.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace zv {

namespace {

// Crossing-number test; right for the convex and star-shaped outlines icons use.
bool InsidePolygon(const std::vector<glm::vec2>& pts, glm::vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const glm::vec2 a = pts[i], b = pts[j];
        // The first test holds when the edge spans the point's height, which also rules out
        // horizontal edges and so a division by zero. Counting just one end of an edge as above
        // keeps a shared vertex from being counted twice.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float l2 = glm::dot(d, d);
    // Clamping t to 0..1 gives the line round ends and joints. Two equal points have no direction,
    // so t is 0 and the distance is to that point.
    const float t = l2 > 0.0f ? std::clamp(glm::dot(p - a, d) / l2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + d * t));
}

// Whether the icon-space point p is inside the shape (the star's outline is prepared by the caller).
bool Covers(const IconShape& sh, const std::vector<glm::vec2>& starPts, glm::vec2 p) {
    switch (sh.kind) {
        case IconShapeKind::Circle:
            return glm::length(p - sh.center) <= sh.radius;
        case IconShapeKind::Ring: {
            const float d = glm::length(p - sh.center);
            // The stroke lies inside the radius: radius 20 and width 5 cover distances 15 to 20.
            return d <= sh.radius && d >= sh.radius - sh.width;
        }
        case IconShapeKind::Rect: {
            const glm::vec2 half(sh.rect.z * 0.5f, sh.rect.w * 0.5f);
            const glm::vec2 c(sh.rect.x + half.x, sh.rect.y + half.y);
            const float r = std::clamp(sh.radius, 0.0f, std::min(half.x, half.y));
            // Signed distance to a rounded box. For a rect of 20 x 10 with radius 2, a point 9.5
            // and 4.5 from the centre gives q = (1.5, 1.5); its length 2.12 exceeds 2, so the
            // corner is cut off there.
            const glm::vec2 q = glm::abs(p - c) - (half - glm::vec2(r));
            return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r <= 0.0f;
        }
        case IconShapeKind::Poly:
            return sh.path.size() >= 3 && InsidePolygon(sh.path, p);
        case IconShapeKind::Star:
            return InsidePolygon(starPts, p);
        case IconShapeKind::Line: {
            const size_t n = sh.path.size();
            if (n < 2) return false;
            // A closed line has one more segment, and the modulo below leads it from the last
            // point back to the first.
            const size_t segs = sh.closed ? n : n - 1;
            for (size_t i = 0; i < segs; ++i)
                if (SegmentDistance(p, sh.path[i], sh.path[(i + 1) % n]) <= sh.width * 0.5f) return true;
            return false;
        }
    }
    return false;
}

}  // namespace

PixelImage RasterizeIcon(const Icon& icon, int size, int samples) {
    PixelImage img;
    if (size <= 0) return img;
    samples = std::clamp(samples, 1, 16);
    img.width = img.height = size;
    // Premultiplied colour per pixel while drawing, turned into straight alpha at the end.
    std::vector<glm::vec4> acc(static_cast<size_t>(size) * size, glm::vec4(0.0f));
    const float scale = 100.0f / static_cast<float>(size);
    const float n2 = static_cast<float>(samples * samples);
    for (const IconShape& sh : icon.shapes) {
        std::vector<glm::vec2> starPts;
        if (sh.kind == IconShapeKind::Star)
            for (int i = 0; i < sh.points * 2; ++i) {
                // Vertices alternate between outer and inner radius, so five points give ten
                // vertices 36 degrees apart. With y down, angle 0 points straight up and a
                // positive rotation turns clockwise.
                const float a = glm::radians(sh.rotation) + glm::pi<float>() * i / sh.points;
                const float r = (i % 2 == 0) ? sh.radius : sh.inner;
                starPts.push_back(sh.center + glm::vec2(std::sin(a), -std::cos(a)) * r);
            }
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int hits = 0;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx) {
                        // Samples sit at the centres of a regular grid in the pixel, mapped to the
                        // 100-unit box. At size 50 with 4 samples a side, the first lies at 0.125
                        // * 2 = 0.25.
                        const glm::vec2 p((x + (sx + 0.5f) / samples) * scale,
                                          (y + (sy + 0.5f) / samples) * scale);
                        hits += Covers(sh, starPts, p) ? 1 : 0;
                    }
                if (hits == 0) continue;
                // Coverage scales the alpha: 8 hits of 16 on an opaque shape give 0.5, so half of
                // what lies below shows through.
                const float a = sh.color.w * static_cast<float>(hits) / n2;
                glm::vec4& dst = acc[static_cast<size_t>(y) * size + x];
                dst = glm::vec4(glm::vec3(sh.color) * a, a) + dst * (1.0f - a);
            }
    }
    img.rgba.resize(acc.size() * 4);
    for (size_t i = 0; i < acc.size(); ++i) {
        const glm::vec4 c = acc[i];
        // Dividing by alpha undoes the premultiplication; untouched pixels have alpha 0 and become
        // clear black instead of dividing by zero.
        const glm::vec3 straight = c.w > 0.0f ? glm::vec3(c) / c.w : glm::vec3(0.0f);
        auto byte = [](float v) {
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        img.rgba[i * 4 + 0] = byte(straight.x);
        img.rgba[i * 4 + 1] = byte(straight.y);
        img.rgba[i * 4 + 2] = byte(straight.z);
        img.rgba[i * 4 + 3] = byte(c.w);
    }
    return img;
}

}  // namespace zv
