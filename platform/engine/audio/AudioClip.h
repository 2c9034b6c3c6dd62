#pragma once
// A sound clip: mono PCM samples at 44100 Hz, held as floats in [-1, 1]. Clips are shared read-only
// (AudioClipPtr) between the sources that play them and the backend that uploads them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

/// Mono PCM sound at a fixed sample rate.
struct AudioClip {
    /// Samples per second of every clip.
    static constexpr int kSampleRate = 44100;

    /// Name the clip was made under (the recipe's name).
    std::string name;
    /// Mono samples in [-1, 1].
    std::vector<float> samples;

    /// Length in seconds.
    float Length() const { return static_cast<float>(samples.size()) / static_cast<float>(kSampleRate); }
    /// The samples as signed 16-bit PCM (clamped).
    std::vector<int16_t> ToPcm16() const;
    /// A clip from signed 16-bit PCM samples.
    static std::shared_ptr<const AudioClip> FromPcm16(std::string name, const std::vector<int16_t>& pcm);
};

/// Shared, read-only clip handle; empty means "no clip".
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace zv
