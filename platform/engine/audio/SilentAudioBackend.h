#pragma once
// A backend that plays nothing but keeps every voice's play position, so is-playing ends when the clip
// would have ended. The default of AudioSystem, and the fallback when no sound device opens.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace zv {

/// Silent voices that keep time.
class SilentAudioBackend : public AudioBackend {
  public:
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
    const char* Name() const override { return "silent"; }
    bool PlaysSamples() const override { return false; }

    /// Gain last set on a voice (for tests).
    float Gain(VoiceId voice) const;
    /// Pitch last set on a voice (for tests).
    float Pitch(VoiceId voice) const;
    /// Number of live voices.
    size_t VoiceCount() const;

  private:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        bool used = false;
        AudioClipPtr clip;
        float pitch = 1.0f;
        float gain = 1.0f;
        bool loop = false;
        State state = State::Stopped;
        double position = 0.0;  ///< seconds into the clip
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::vector<Voice> voices_;
    std::vector<VoiceId> free_;
};

}  // namespace zv
