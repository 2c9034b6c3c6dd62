/*
 * Connects the enabled sources to one backend. Each frame the backend's clock moves first, then
 * Sync() sends every registered source's gain, pitch and loop where they differ from the values
 * last sent. A voice is stored on its source together with the generation of the backend that made
 * it, so replacing the backend invalidates old voices without visiting the sources.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/util/Log.h"

namespace zv {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    // Marks the sources as unlisted, so one that outlives this system holds no stale index.
    for (AudioSource* s : sources_) s->registrySlot_ = -1;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    // Voices belong to the old backend; sources get new ones on their next Play.
    backend_ = std::move(backend);
    // A source holding voice 3 of generation 1 gets 0 from LiveVoice() once this is 2, so its old
    // id is not mistaken for a voice 3 of the new backend.
    ++generation_;
}

float AudioSystem::MasterVolume() const {
    if (listeners_.empty()) return 1.0f;
    float v = listeners_.front()->volume;
    // A clamp alone would pass NaN on to the backend, so a non-finite volume counts as silence.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void AudioSystem::OnUpdate(float) {
    backend_->Update(engine_.time.unscaledDeltaTime);
    for (AudioSource* s : sources_) Sync(*s);
}

void AudioSystem::RegisterSource(AudioSource* source) {
    if (source->registrySlot_ >= 0) return;
    source->registrySlot_ = static_cast<int>(sources_.size());
    sources_.push_back(source);
}

void AudioSystem::UnregisterSource(AudioSource* source) {
    int slot = source->registrySlot_;
    if (slot < 0 || slot >= static_cast<int>(sources_.size()) || sources_[slot] != source) return;
    // The last source fills the gap, which avoids shifting but changes the order: with slots 0 to
    // 4, removing slot 1 moves the source in 4 to 1. If the source is itself the last, its slot is
    // rewritten here, so the reset to -1 has to come after.
    sources_[slot] = sources_.back();
    sources_[slot]->registrySlot_ = slot;
    sources_.pop_back();
    source->registrySlot_ = -1;
}

void AudioSystem::RegisterListener(AudioListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AudioSystem::UnregisterListener(AudioListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

VoiceId AudioSystem::VoiceFor(AudioSource& source) {
    if (VoiceId v = LiveVoice(source)) return v;
    VoiceId v = backend_->CreateVoice();
    if (v == 0) {
        ZV_WARN("audio", "no free voice for the sound on '%s'", source.gameObject().name.c_str());
        return 0;
    }
    source.voice_ = v;
    source.voiceGeneration_ = generation_;
    source.sentGain_ = -1.0f;
    source.sentPitch_ = -1.0f;
    return v;
}

VoiceId AudioSystem::LiveVoice(const AudioSource& source) const {
    return source.voice_ != 0 && source.voiceGeneration_ == generation_ ? source.voice_ : 0;
}

// A voice from a replaced backend is only forgotten, because its id may now belong to another
// source.
void AudioSystem::ReleaseVoice(AudioSource& source) {
    if (VoiceId v = LiveVoice(source)) backend_->DestroyVoice(v);
    source.voice_ = 0;
}

void AudioSystem::Sync(AudioSource& source) {
    VoiceId v = LiveVoice(source);
    if (v == 0) return;
    float volume = std::isfinite(source.volume) ? std::clamp(source.volume, 0.0f, 1.0f) : 0.0f;
    // Volumes multiply: 0.5 under a listener at 0.5 gives 0.25. Mute only zeroes the gain, so the
    // play position keeps moving.
    float gain = source.mute ? 0.0f : volume * MasterVolume();
    float pitch = std::isfinite(source.pitch) ? std::clamp(source.pitch, kMinPitch, kMaxPitch) : 1.0f;
    if (gain != source.sentGain_) {
        backend_->SetGain(v, gain);
        source.sentGain_ = gain;
    }
    if (pitch != source.sentPitch_) {
        backend_->SetPitch(v, pitch);
        source.sentPitch_ = pitch;
    }
    if (source.loop != source.sentLoop_) {
        backend_->SetLoop(v, source.loop);
        source.sentLoop_ = source.loop;
    }
}

}  // namespace zv
