#pragma once
// RGBA8 images: reading back the frame, saving screenshots as PNG, loading PNGs (golden images).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

/// An RGBA8 image, rows from the top.
struct PixelImage {
    int width = 0;              ///< pixels
    int height = 0;             ///< pixels
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes

    /// Pixel at (x, y) from the top-left (no bounds check beyond an assert).
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// Reads the current framebuffer (width x height from the bottom-left) into a top-down image.
PixelImage ReadFramebuffer(int width, int height);
/// Writes a PNG; false (logged) on failure.
bool SavePng(const PixelImage& image, const std::string& path);
/// Reads a PNG as RGBA8; nothing (logged) when it cannot.
std::optional<PixelImage> LoadPng(const std::string& path);

}  // namespace zv
