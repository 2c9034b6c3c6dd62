#pragma once
// A sound clip: mono 16-bit PCM samples at 44100 Hz (two bytes a sample: the music loops are the biggest
// thing the game keeps, and the sound output holds its own copy). Clips are shared read-only
// (AudioClipPtr) between the sources that play them and the backend that uploads them. A clip can carry
// its length before its samples: a pending clip synthesises them when a sound output first asks for
// them (or a worker does so ahead of time), so a game without a sound device never makes them at all.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zv {

/// Makes a clip's samples in order, a piece at a time, keeping only the state it needs to go on (the
/// music loops are read so while they play instead of being kept whole). Used by one player at a time.
class ClipReader {
  public:
    virtual ~ClipReader() = default;
    /// Goes back to the clip's first sample.
    virtual void Rewind() = 0;
    /// Writes the next `count` samples; after the last sample the first follows (the clip loops).
    virtual void Read(int16_t* out, size_t count) = 0;
};

/// Mono PCM sound at a fixed sample rate.
struct AudioClip {
    /// Samples per second of every clip.
    static constexpr int kSampleRate = 44100;
    /// The sample value of full scale (+1.0).
    static constexpr float kFullScale = 32767.0f;

    /// Name the clip was made under (the recipe's name).
    std::string name;
    /// Length in samples (known before a pending clip's samples are made).
    size_t frames = 0;
    /// Mono samples, signed 16-bit (full scale is kFullScale); read them through Samples(), which makes
    /// a pending clip's samples first.
    std::vector<int16_t> samples;

    /// Length in seconds.
    float Length() const { return static_cast<float>(frames) / static_cast<float>(kSampleRate); }
    /// The samples, made now if the clip is pending (safe to call from several threads; a caller that
    /// asks while a worker is making them waits for that worker).
    const std::vector<int16_t>& Samples() const;
    /// Whether the samples exist (false for a pending clip nothing has asked yet, or dropped).
    bool Made() const { return !pending_ || made_.load(std::memory_order_acquire); }
    /// A pending clip lets its samples go (a sound output that holds its own copy calls this); the next
    /// Samples() makes them again from the recipe. Nothing may still read the samples asked before.
    void DropSamples() const;
    /// Makes a pending clip's samples ahead of their first use, unless a sound output has already taken
    /// them and let them go.
    void MakeAhead() const;
    /// Sample i as a float in [-1, 1].
    float At(size_t i) const { return static_cast<float>(Samples()[i]) / kFullScale; }
    /// Every sample as a float in [-1, 1].
    std::vector<float> ToFloat() const;
    /// A clip from float samples in [-1, 1] (clamped; NaN becomes silence).
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, const std::vector<float>& samples);
    /// A clip from signed 16-bit PCM samples.
    static std::shared_ptr<const AudioClip> FromPcm16(std::string name, std::vector<int16_t> pcm);
    /// A clip of `frames` samples that `make` produces on the first Samples() call (it must return
    /// exactly that many).
    static std::shared_ptr<const AudioClip> Pending(std::string name, size_t frames,
                                                    std::function<std::vector<int16_t>()> make);
    /// A pending clip that can also be read in pieces: `open` makes a reader (the first call may take
    /// long; later ones are quick).
    static std::shared_ptr<const AudioClip> Readable(std::string name, size_t frames,
                                                     std::function<std::vector<int16_t>()> make,
                                                     std::function<std::unique_ptr<ClipReader>()> open);
    /// A reader of the samples from the start, or nullptr when the clip is only held whole.
    std::unique_ptr<ClipReader> OpenReader() const { return open_ ? open_() : nullptr; }
    /// Whether the clip can be read in pieces.
    bool ReadsInPieces() const { return static_cast<bool>(open_); }

  private:
    bool pending_ = false;  // made by Pending(): its samples live in pcm_
    mutable std::mutex mutex_;
    mutable std::atomic<bool> made_{false};
    mutable std::atomic<bool> dropped_{false};
    std::function<std::vector<int16_t>()> make_;  // kept: dropped samples are made again
    mutable std::vector<int16_t> pcm_;
    std::function<std::unique_ptr<ClipReader>()> open_;
};

/// Shared, read-only clip handle; empty means "no clip".
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace zv
