#pragma once
// Icons drawn on the CPU into an image, without GL: for files made at build time (the desktop icon of
// the installed game) and for checking icon data in tests. Same shapes and placement as the UI
// renderer's icons: the 100 x 100 box fills the square image.
#include "engine/render/IconLibrary.h"
#include "engine/render/PixelImage.h"

namespace zv {

/// Draws an icon into a size x size RGBA image on a clear background, anti-aliased with samples x samples
/// points per pixel (1..16).
PixelImage RasterizeIcon(const Icon& icon, int size, int samples = 4);

}  // namespace zv
