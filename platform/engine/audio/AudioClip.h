#pragma once
// A sound clip: mono 16-bit PCM samples at 44100 Hz (two bytes a sample: the music loops are the biggest
// thing the game keeps, and the sound output holds its own copy). Clips are shared read-only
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
    /// The sample value of full scale (+1.0).
    static constexpr float kFullScale = 32767.0f;

    /// Name the clip was made under (the recipe's name).
    std::string name;
    /// Mono samples, signed 16-bit (full scale is kFullScale).
    std::vector<int16_t> samples;

    /// Length in seconds.
    float Length() const { return static_cast<float>(samples.size()) / static_cast<float>(kSampleRate); }
    /// Sample i as a float in [-1, 1].
    float At(size_t i) const { return static_cast<float>(samples[i]) / kFullScale; }
    /// Every sample as a float in [-1, 1].
    std::vector<float> ToFloat() const;
    /// A clip from float samples in [-1, 1] (clamped; NaN becomes silence).
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, const std::vector<float>& samples);
    /// A clip from signed 16-bit PCM samples.
    static std::shared_ptr<const AudioClip> FromPcm16(std::string name, std::vector<int16_t> pcm);
};

/// Shared, read-only clip handle; empty means "no clip".
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace zv
