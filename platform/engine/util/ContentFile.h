#pragma once
// Reading one content file whole, with a size cap: only regular files are read (a FIFO or a device would
// hang or never end), and a file above the cap is refused before anything is read.
#include <cstdint>
#include <string>

namespace zv {

/// Largest content file read by default (models, clips, track files): far above any shipped file.
constexpr std::uintmax_t kMaxContentBytes = 1u << 20;

/// Reads path into out. On failure returns false and puts a short reason into error.
bool ReadContentFile(const std::string& path, std::string& out, std::string& error,
                     std::uintmax_t maxBytes = kMaxContentBytes);

}  // namespace zv
