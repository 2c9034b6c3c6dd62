#pragma once
// Account pictures: a PNG sent by a player is checked (a real PNG, at most 64 KB and 256 x 256) and
// drawn again at 128 x 128 before it is stored, so what the service hands out is always its own
// encoding; an account without a picture gets one drawn from its id. Thread-safe.
#include <cstdint>
#include <string>
#include <vector>

namespace zvs {

/// Largest picture accepted, in bytes.
inline constexpr size_t kPictureBytesMax = 64 * 1024;
/// Largest width and height accepted.
inline constexpr int kPictureSideMax = 256;
/// Side of the stored and served pictures.
inline constexpr int kAvatarSide = 128;

/// The stored form of a sent picture: out is a 128x128 PNG. False (with a reason for the log) when the
/// bytes are not a PNG, are too big or do not decode.
bool AvatarFromPng(const std::vector<uint8_t>& png, std::vector<uint8_t>& out, std::string& reason);
/// A 128x128 PNG picture drawn from an account id: a figure on a coloured round tile, the colours picked
/// by the id.
std::vector<uint8_t> DefaultAvatar(const std::string& id);

}  // namespace zvs
