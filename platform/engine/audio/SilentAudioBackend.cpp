/*
 * Simulates playback with a small state machine per voice. Play() starts a voice at zero, Pause()
 * and Resume() switch between Playing and Paused, and Update() advances the playing ones until
 * they wrap or stop. Voices live in a vector whose freed slots are reused through a list of ids.
 * Every call looks its id up first, and an unknown or freed one changes nothing and reads as zero
 * or false.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace zv {

SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) {
    // An id is the slot index plus one, which keeps 0 free for "no voice": id 1 is voices_[0]. The
    // returned pointer is valid only until CreateVoice() grows the vector.
    if (voice == 0 || voice > voices_.size() || !voices_[voice - 1].used) return nullptr;
    return &voices_[voice - 1];
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    if (voice == 0 || voice > voices_.size() || !voices_[voice - 1].used) return nullptr;
    return &voices_[voice - 1];
}

VoiceId SilentAudioBackend::CreateVoice() {
    VoiceId id;
    if (!free_.empty()) {
        // The id freed last is reused first, so an id kept after DestroyVoice() can come to name a
        // different voice.
        id = free_.back();
        free_.pop_back();
    } else {
        voices_.emplace_back();
        id = static_cast<VoiceId>(voices_.size());
    }
    voices_[id - 1] = Voice{};
    voices_[id - 1].used = true;
    return id;
}

void SilentAudioBackend::DestroyVoice(VoiceId voice) {
    // Find() rejects a voice already freed, so destroying twice cannot put the same id on the free
    // list twice.
    if (Voice* v = Find(voice)) {
        *v = Voice{};
        free_.push_back(voice);
    }
}

void SilentAudioBackend::SetClip(VoiceId voice, AudioClipPtr clip) {
    if (Voice* v = Find(voice)) {
        v->clip = std::move(clip);
        v->state = State::Stopped;
        v->position = 0.0;
    }
}

void SilentAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice))
        v->pitch = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
}

void SilentAudioBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice)) v->gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
}

void SilentAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) v->loop = loop;
}

void SilentAudioBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    v->position = 0.0;
    // With no clip or an empty one the voice stays stopped, so IsPlaying() is false at once.
    v->state = v->clip && v->clip->frames > 0 ? State::Playing : State::Stopped;
}

void SilentAudioBackend::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (v && v->state == State::Playing) v->state = State::Paused;
}

void SilentAudioBackend::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (v && v->state == State::Paused) v->state = State::Playing;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->state = State::Stopped;
        v->position = 0.0;
    }
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state == State::Playing;
}

bool SilentAudioBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state == State::Paused;
}

float SilentAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->position) : 0.0f;
}

void SilentAudioBackend::SetTime(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || !v->clip || !std::isfinite(seconds)) return;
    // The exact end is a valid position; a playing voice there wraps or stops on the next update
    // that advances time.
    v->position = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(v->clip->Length()));
}

void SilentAudioBackend::Update(float realSeconds) {
    // The negated comparison also rejects NaN, which would otherwise spoil every playing position.
    if (!(realSeconds > 0.0f)) return;
    for (Voice& v : voices_) {
        if (!v.used || v.state != State::Playing) continue;
        double length = v.clip ? v.clip->Length() : 0.0;
        // Pitch scales the clock: 0.5 s of real time at pitch 2 moves 1 s through the clip.
        v.position += static_cast<double>(realSeconds) * v.pitch;
        if (v.position < length) continue;
        if (v.loop && length > 0.0) {
            // Keeps the overshoot, even across several loops: position 7.5 in a 2 s clip becomes
            // 1.5.
            v.position = std::fmod(v.position, length);
        } else {
            v.state = State::Stopped;
            v.position = 0.0;
        }
    }
}

float SilentAudioBackend::Gain(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->gain : 0.0f;
}

float SilentAudioBackend::Pitch(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->pitch : 0.0f;
}

size_t SilentAudioBackend::VoiceCount() const {
    // Freed slots stay in the vector, so they are subtracted: 5 slots with 2 free are 3 live
    // voices.
    return voices_.size() - free_.size();
}

}  // namespace zv
