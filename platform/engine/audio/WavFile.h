#pragma once
// Writes a clip as a 16-bit mono WAV file (to listen to synthesised sounds with ordinary tools).
#include <string>

#include "engine/audio/AudioClip.h"

namespace zv {

/// Writes clip to path as 16-bit PCM mono WAV at the clip rate; false (and a log line) on failure.
bool WriteWav(const std::string& path, const AudioClip& clip);

}  // namespace zv
