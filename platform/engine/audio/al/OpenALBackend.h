#pragma once
// Sound output on OpenAL Soft: one AL source per voice, one AL buffer per clip (shared by the voices
// that play it, freed once no one holds the clip). Sources are head-relative and not attenuated, so
// every sound is heard as recorded.
#include <memory>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace zv {

/// The OpenAL Soft backend.
class OpenALBackend : public AudioBackend {
  public:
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
    /// Number of AL buffers held for clips.
    size_t BufferCount() const { return buffers_.size(); }

  private:
    OpenALBackend(ALCdevice_struct* device, ALCcontext_struct* context, bool loopback);
    struct Voice {
        unsigned source = 0;
        AudioClipPtr clip;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    const Voice* Find(VoiceId voice) const;
    Voice* Find(VoiceId voice);
    unsigned BufferFor(const AudioClipPtr& clip);
    void SweepBuffers();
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
