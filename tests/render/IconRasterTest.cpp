// Icons drawn on the CPU: every shape kind covers its inside, leaves its outside clear, softens its edge,
// and shapes stack in file order.
#include "engine/render/IconRaster.h"

#include <gtest/gtest.h>

#include <string>

namespace {

zv::Icon OneShape(const std::string& shape) {
    auto icon = zv::IconLibrary::Parse("{\"shapes\": [" + shape + "]}", "t", "t.json");
    EXPECT_TRUE(icon) << shape;
    return icon ? *icon : zv::Icon{};
}

// Alpha at an icon-space point of a 100 x 100 image (one pixel per icon unit).
int AlphaAt(const zv::PixelImage& img, int x, int y) {
    return img.At(x, y)[3];
}

TEST(IconRaster, EveryShapeCoversItsInsideOnly) {
    struct Case {
        const char* shape;
        int inX, inY, outX, outY;
    };
    const Case cases[] = {
        {R"({"type": "circle", "center": [50, 50], "radius": 30, "color": "#ff0000"})", 50, 50, 50, 85},
        {R"({"type": "ring", "center": [50, 50], "radius": 30, "width": 6, "color": "#ff0000"})", 50, 23, 50,
         50},
        {R"({"type": "rect", "rect": [20, 40, 60, 20], "radius": 8, "color": "#ff0000"})", 70, 50, 21, 41},
        {R"({"type": "poly", "points": [[50, 10], [90, 90], [10, 90]], "color": "#ff0000"})", 50, 60, 15, 20},
        {R"({"type": "line", "points": [[10, 10], [90, 90]], "width": 8, "color": "#ff0000"})", 50, 50, 80,
         20},
        // First point straight up: the top tip is filled, the middle of the bottom edge is between two tips.
        {R"({"type": "star", "center": [50, 50], "outer": 40, "inner": 18, "color": "#ff0000"})", 50, 15, 50,
         80},
    };
    for (const Case& c : cases) {
        const zv::PixelImage img = zv::RasterizeIcon(OneShape(c.shape), 100);
        ASSERT_EQ(img.width, 100);
        EXPECT_EQ(AlphaAt(img, c.inX, c.inY), 255) << c.shape;
        EXPECT_EQ(img.At(c.inX, c.inY)[0], 255) << c.shape;
        EXPECT_EQ(AlphaAt(img, c.outX, c.outY), 0) << c.shape;
    }
}

TEST(IconRaster, EdgesAreSoftAndLaterShapesCoverEarlierOnes) {
    const zv::Icon icon = OneShape(
        R"({"type": "rect", "rect": [0, 0, 100, 100], "color": "#0000ff"},
           {"type": "circle", "center": [50, 50], "radius": 25.5, "color": "#ff000080"})");
    const zv::PixelImage img = zv::RasterizeIcon(icon, 100);
    const uint8_t* mid = img.At(50, 50);  // half-transparent red over blue
    EXPECT_EQ(mid[3], 255);
    EXPECT_NEAR(mid[0], 128, 2);
    EXPECT_NEAR(mid[2], 127, 2);
    const uint8_t* corner = img.At(2, 2);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[2], 255);
    // The circle's edge runs through the middle of pixel 75: part red, part blue.
    const uint8_t* edge = img.At(75, 50);
    EXPECT_GT(edge[0], 20);
    EXPECT_LT(edge[0], 110);

    // Scaled down, the box still fills the image.
    const zv::PixelImage small = zv::RasterizeIcon(icon, 16);
    EXPECT_EQ(small.rgba.size(), 16u * 16u * 4u);
    EXPECT_EQ(small.At(0, 0)[2], 255);
    EXPECT_TRUE(zv::RasterizeIcon(icon, 0).rgba.empty());
}

}  // namespace
