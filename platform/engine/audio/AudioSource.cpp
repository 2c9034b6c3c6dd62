/*
 * Turns a component's play controls into calls on a backend voice obtained from AudioSystem.
 * Play() is the one control that asks for a voice; the others go through LiveVoice() and have no
 * effect, or report false or zero, when there is none. Disabling stops the voice but keeps it for
 * the next Play(), and OnDestroy() gives it back.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"

namespace zv {

// The voice, the registry slot and the sent values keep their defaults, so the copy does not share
// a voice or a list slot with the original.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      clip(other.clip),
      pitch(other.pitch),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute) {}

AudioSystem* AudioSource::System() const {
    return engine().FindSystem<AudioSystem>();
}

VoiceId AudioSource::LiveVoice() const {
    AudioSystem* s = System();
    return s ? s->LiveVoice(*this) : 0;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    AudioSystem& s = engine().System<AudioSystem>();
    if (!clip || clip->frames == 0) {
        Stop();
        return;
    }
    VoiceId v = s.VoiceFor(*this);
    if (v == 0) return;
    s.backend().SetClip(v, clip);
    // Forces Sync() to send all three settings before the sound starts: real gains are at least 0
    // and pitches at least 0.01, so -1 cannot match, and the inverted flag always differs from
    // loop.
    sentGain_ = -1.0f;
    sentPitch_ = -1.0f;
    sentLoop_ = !loop;
    s.Sync(*this);
    s.backend().Play(v);
}

void AudioSource::Stop() {
    if (VoiceId v = LiveVoice()) System()->backend().Stop(v);
}

void AudioSource::Pause() {
    if (VoiceId v = LiveVoice()) System()->backend().Pause(v);
}

void AudioSource::UnPause() {
    if (VoiceId v = LiveVoice()) System()->backend().Resume(v);
}

bool AudioSource::isPlaying() const {
    VoiceId v = LiveVoice();
    return v != 0 && System()->backend().IsPlaying(v);
}

float AudioSource::time() const {
    VoiceId v = LiveVoice();
    return v != 0 ? System()->backend().Time(v) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (VoiceId v = LiveVoice()) System()->backend().SetTime(v, seconds);
}

void AudioSource::OnEnable() {
    engine().System<AudioSystem>().RegisterSource(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* s = System()) s->UnregisterSource(this);
}

void AudioSource::OnDestroy() {
    if (AudioSystem* s = System()) {
        s->UnregisterSource(this);
        s->ReleaseVoice(*this);
    }
}

}  // namespace zv
