#pragma once
// PNG pictures for the social account: decoding a downloaded or chosen file, encoding a picture to send,
// and scaling one to the avatar size. Bounded: a file larger than kMaxPngBytes or a picture above
// 4096 × 4096 is refused. Main thread only (no shared state, but callers are).
#include <cstdint>
#include <string>
#include <vector>

#include "device.h"

namespace zv {

/// Largest PNG file read (bytes).
constexpr size_t kMaxPngBytes = 16u * 1024u * 1024u;

/// True when bytes start with the PNG signature.
bool LooksLikePng(const std::vector<uint8_t>& bytes);
/// Decodes PNG bytes into RGBA; false (and an empty picture) on failure.
bool DecodePng(const std::vector<uint8_t>& bytes, Picture& out);
/// Encodes a picture as PNG; empty on failure.
std::vector<uint8_t> EncodePng(const Picture& picture);
/// Encodes a picture as PNG without its alpha channel (smaller for photos); empty on failure.
std::vector<uint8_t> EncodePngRgb(const Picture& picture);
/// Reads a PNG file (at most kMaxPngBytes); false with a reason in why when it cannot.
bool LoadPngFile(const std::string& path, Picture& out, std::string& why);
/// The picture scaled to width × height (area average when shrinking, nearest when growing); the whole
/// picture is fitted, centred on a square crop of its middle when its sides differ.
Picture ScalePicture(const Picture& picture, int width, int height);
/// A JPEG or PNG picture, by its signature; false when neither decodes.
bool DecodeAnyPicture(const std::vector<uint8_t>& bytes, Picture& out);

}  // namespace zv
