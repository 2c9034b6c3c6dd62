#pragma once
// Sound output on OpenAL Soft: one AL source per voice, one AL buffer per clip (shared by the voices
// that play it, freed once no one holds the clip). Long clips (the music loops) are not copied into
// OpenAL whole: their voice streams them through a few short buffers queued ahead and refilled on every
// Update, from the clip's samples or, for a clip read in pieces, from its reader (a slice of samples an
// Update, so the loop is never held whole). Sources are head-relative and not
// attenuated, so every sound is heard as recorded.
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace zv {

/// The OpenAL Soft backend.
class OpenALBackend : public AudioBackend {
  public:
    /// Clips at least this long (seconds) are streamed instead of uploaded whole.
    static constexpr float kStreamSeconds = 4.0f;
    /// Samples in one streamed buffer (a quarter of a second).
    static constexpr int kStreamChunk = 11025;
    /// Buffers queued ahead on a streaming voice (three seconds: a slow frame never runs it dry).
    static constexpr int kStreamBuffers = 12;
    /// Fewest samples a reader makes in one Update (more after a long frame, at most a buffer's worth).
    static constexpr int kReadSlice = 4096;

    /// The default sound device; when none opens, the silent backend (and one log line).
    static std::unique_ptr<AudioBackend> Create();
    /// A loopback device (ALC_SOFT_loopback) mixing stereo floats at 44100 Hz on demand through
    /// RenderSamples; nullptr when the extension is missing.
    static std::unique_ptr<OpenALBackend> CreateLoopback();
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    // The AudioBackend contract (see AudioBackend.h).
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, AudioClipPtr clip) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Play(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void SetTime(VoiceId voice, float seconds) override;
    void Update(float realSeconds) override;
    const char* Name() const override { return loopback_ ? "openal-loopback" : "openal"; }

    /// Loopback only: mixes frames of interleaved stereo floats into out (2 * frames values).
    void RenderSamples(float* out, int frames);
    /// Number of AL buffers held for whole clips (streamed clips hold none).
    size_t BufferCount() const { return buffers_.size(); }
    /// Whether the voice streams its clip.
    bool Streams(VoiceId voice) const;

  private:
    OpenALBackend(ALCdevice_struct* device, ALCcontext_struct* context, bool loopback);
    // The buffers of a voice that streams its clip.
    // A first-in first-out list of at most kStreamBuffers entries in place (a stream cycles its buffers
    // for as long as the music plays: no allocation as they go round).
    template <class T>
    struct Ring {
        T items[kStreamBuffers] = {};
        size_t head = 0, count = 0;
        bool empty() const { return count == 0; }
        const T& front() const { return items[head]; }
        void push_back(T v) { items[(head + count++) % kStreamBuffers] = v; }
        void pop_front() { head = (head + 1) % kStreamBuffers, --count; }
        void clear() { head = count = 0; }
    };
    struct Stream {
        unsigned buffers[kStreamBuffers] = {};
        Ring<unsigned> free;                 // buffers not queued
        Ring<size_t> starts;                 // first sample of each queued buffer, oldest first
        size_t next = 0;                     // first sample of the next buffer to queue
        bool exhausted = false;              // the clip's end is queued and it does not loop
        std::unique_ptr<ClipReader> reader;  // set for a clip read in pieces
        size_t readAt = 0;                   // sample of the clip the reader makes next
        size_t made = 0;                     // samples of the next buffer made so far (into `piece`)
        int16_t piece[kStreamChunk] = {};
        enum class Want { stopped, playing, paused } want = Want::stopped;
    };
    struct Voice {
        unsigned source = 0;
        AudioClipPtr clip;
        bool loop = false;
        std::unique_ptr<Stream> stream;  // set while the clip is streamed
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    const Voice* Find(VoiceId voice) const;
    Voice* Find(VoiceId voice);
    unsigned BufferFor(const AudioClipPtr& clip);
    void SweepBuffers();
    void StartStream(Voice& v, size_t from);
    void Refill(Voice& v, size_t budget);
    void ClearQueue(Voice& v);
    void DropStream(Voice& v);
    int State(VoiceId voice) const;

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool loopback_ = false;
    void* renderFn_ = nullptr;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    int updatesSinceSweep_ = 0;
};

}  // namespace zv
