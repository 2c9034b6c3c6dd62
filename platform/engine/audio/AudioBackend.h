#pragma once
// What the sound system asks of a sound output: voices that play one clip each with a pitch, a gain and
// a loop flag. The OpenAL backend (zv_audio) plays them; the silent backend only keeps time.
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace zv {

/// Handle of one voice of a backend; 0 is "no voice".
using VoiceId = uint32_t;

/// Lowest pitch a backend plays (lower values are raised to it).
constexpr float kMinPitch = 0.01f;
/// Highest pitch a backend plays.
constexpr float kMaxPitch = 8.0f;

/// A sound output driven by AudioSystem. Main thread only.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    /// A new stopped voice, or 0 when the backend has no more voices.
    virtual VoiceId CreateVoice() = 0;
    /// Stops and frees a voice.
    virtual void DestroyVoice(VoiceId voice) = 0;
    /// Sets the clip a voice plays (stops it).
    virtual void SetClip(VoiceId voice, AudioClipPtr clip) = 0;
    /// Playback speed and pitch factor (1 = as recorded).
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    /// Linear gain in [0, 1].
    virtual void SetGain(VoiceId voice, float gain) = 0;
    /// Whether the voice starts over at the end of its clip.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    /// Plays the clip from the start.
    virtual void Play(VoiceId voice) = 0;
    /// Holds the voice where it is.
    virtual void Pause(VoiceId voice) = 0;
    /// Continues a paused voice.
    virtual void Resume(VoiceId voice) = 0;
    /// Stops the voice and rewinds it.
    virtual void Stop(VoiceId voice) = 0;
    /// True while the voice plays (not paused, not finished).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// True while the voice is paused.
    virtual bool IsPaused(VoiceId voice) const = 0;
    /// Play position in seconds of the clip.
    virtual float Time(VoiceId voice) const = 0;
    /// Moves the play position (seconds of the clip).
    virtual void SetTime(VoiceId voice, float seconds) = 0;
    /// Called once per frame with the real seconds since the last call.
    virtual void Update(float realSeconds) = 0;
    /// Short name for logs ("openal", "silent").
    virtual const char* Name() const = 0;
    /// Whether the backend plays the clips' samples (one that only keeps time never reads them).
    virtual bool PlaysSamples() const { return true; }
};

}  // namespace zv
