#pragma once
// A sound player on a scene object: one clip at a time with pitch, volume, loop and mute. Sound is
// heard without position (the game's sounds are all "2D"). Playing needs the component enabled on an
// active object; disabling stops it, and enabling plays again when playOnAwake is set.
#include "engine/audio/AudioBackend.h"
#include "engine/scene/Component.h"

namespace zv {

class AudioSystem;

/// Plays one clip at a time through the engine's AudioSystem.
class AudioSource : public ComponentT<AudioSource> {
  public:
    AudioSource() = default;
    /// Copies the settings (clip, pitch, volume, ...); the copy starts silent.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;

    /// The clip played by Play (empty: Play does nothing).
    AudioClipPtr clip;
    /// Speed and pitch factor (1 = as recorded; limited to [0.01, 8]).
    float pitch = 1.0f;
    /// Linear volume in [0, 1].
    float volume = 1.0f;
    /// Start over at the end of the clip.
    bool loop = false;
    /// Play when the component becomes active.
    bool playOnAwake = true;
    /// Silences the source while it keeps playing.
    bool mute = false;

    /// Plays the clip from the start (also when it is already playing).
    void Play();
    /// Stops and rewinds.
    void Stop();
    /// Holds the sound where it is.
    void Pause();
    /// Continues after Pause.
    void UnPause();
    /// True while the clip plays (false when paused, stopped or finished).
    bool isPlaying() const;
    /// Play position in seconds of the clip.
    float time() const;
    /// Moves the play position (seconds of the clip).
    void SetTime(float seconds);

    /// Registers with the sound system; plays when playOnAwake is set.
    void OnEnable() override;
    /// Stops the sound.
    void OnDisable() override;
    /// Frees the voice.
    void OnDestroy() override;

    // Bookkeeping used by AudioSystem.
    VoiceId voice_ = 0;
    unsigned voiceGeneration_ = 0;  ///< backend generation the voice belongs to
    float sentGain_ = -1.0f;        ///< last gain given to the backend
    float sentPitch_ = -1.0f;       ///< last pitch given to the backend
    bool sentLoop_ = false;         ///< last loop flag given to the backend
    int registrySlot_ = -1;         ///< index in the system's list of enabled sources

  private:
    AudioSystem* System() const;
    VoiceId LiveVoice() const;
};

}  // namespace zv
