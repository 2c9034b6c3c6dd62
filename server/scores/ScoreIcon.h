#pragma once
// The game's icon served to share dialogs: drawn in code (a three-lane road running into a sunset
// under a coin) and encoded as PNG once at start-up.
#include <cstdint>
#include <vector>

namespace zvs {

/// The icon as PNG bytes, size x size pixels.
std::vector<uint8_t> DrawIconPng(int size = 256);

/// PNG bytes of an RGBA picture of width x height pixels (rows top first, no padding).
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height);

}  // namespace zvs
