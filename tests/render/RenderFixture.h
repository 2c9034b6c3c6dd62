#pragma once
// Shared set-up of the render tests: a hidden 540x960 offscreen window with a GLES 3.0 context, and
// golden-image comparison that tolerates tiny rasteriser differences.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/app/Window.h"
#include "engine/render/PixelImage.h"

namespace zvtest {

/// One window per test binary (opening GL contexts repeatedly is slow on llvmpipe).
inline zv::Window& SharedWindow() {
    static zv::Window* w = [] {
        auto* win = new zv::Window();
        zv::WindowOptions o;
        o.hidden = true;
        o.resizable = false;
        win->Open(o);
        return win;
    }();
    w->MakeCurrent();
    return *w;
}

/// Result of comparing two images.
struct ImageDiff {
    double meanAbs = 0.0;      ///< mean absolute channel difference, 0..255
    double badFraction = 0.0;  ///< fraction of pixels with a channel off by more than the threshold
    bool sameSize = false;
};

inline ImageDiff CompareImages(const zv::PixelImage& a, const zv::PixelImage& b, int threshold = 40) {
    ImageDiff d;
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return d;
    d.sameSize = true;
    long long sum = 0, bad = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int diff = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > threshold) ++bad;
    }
    size_t px = a.rgba.size() / 4;
    d.meanAbs = double(sum) / double(px * 3);
    d.badFraction = double(bad) / double(px);
    return d;
}

/// Compares a frame with tests/render/data/<name>.png. With ZV_UPDATE_GOLDEN=1 the golden is rewritten
/// instead. The frame is always written to the build folder as <name>.actual.png for inspection.
inline void ExpectMatchesGolden(const zv::PixelImage& frame, const std::string& name) {
    std::string golden = std::string(ZV_TEST_DATA_DIR) + "/" + name + ".png";
    zv::SavePng(frame, name + ".actual.png");
    if (const char* u = std::getenv("ZV_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        ASSERT_TRUE(zv::SavePng(frame, golden));
        return;
    }
    auto expected = zv::LoadPng(golden);
    ASSERT_TRUE(expected.has_value()) << "missing golden " << golden << " (run with ZV_UPDATE_GOLDEN=1)";
    ImageDiff d = CompareImages(frame, *expected);
    ASSERT_TRUE(d.sameSize);
    EXPECT_LT(d.meanAbs, 1.5) << name;
    EXPECT_LT(d.badFraction, 0.004) << name;
}

/// Mean colour of a rectangle of an image (top-left origin).
inline glm::vec3 MeanColor(const zv::PixelImage& img, int x0, int y0, int w, int h) {
    glm::dvec3 s(0.0);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = img.At(x, y);
            s += glm::dvec3(p[0], p[1], p[2]);
        }
    return glm::vec3(s / double(w * h));
}

}  // namespace zvtest
