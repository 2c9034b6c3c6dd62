#include "engine/audio/al/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define ZV_HAVE_AL_LOOPBACK 1
#endif

#include <algorithm>
#include <cmath>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/util/Log.h"

namespace zv {

namespace {
constexpr int kSweepEvery = 120;  // updates between looks for buffers nobody uses
// Voices the context is made for: OpenAL Soft sets aside mixing state for every one of them up front
// (256 by default, with two effect sends each: 8.5 MB), and the game plays a few dozen sounds at most.
constexpr ALCint kMonoVoices = 64;

bool MakeCurrent(ALCdevice* device, ALCcontext*& context, const ALCint* attrs) {
    context = alcCreateContext(device, attrs);
    if (!context) return false;
    if (!alcMakeContextCurrent(context)) {
        alcDestroyContext(context);
        context = nullptr;
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<AudioBackend> OpenALBackend::Create() {
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = nullptr;
    // Only the voices the game can use, and no effect sends (it uses none).
    const ALCint attrs[] = {ALC_MONO_SOURCES,
                            kMonoVoices,
                            ALC_STEREO_SOURCES,
                            0,
#ifdef ALC_MAX_AUXILIARY_SENDS
                            ALC_MAX_AUXILIARY_SENDS,
                            0,
#endif
                            0};
    if (!device || !MakeCurrent(device, context, attrs)) {
        if (device) alcCloseDevice(device);
        ZV_WARN("audio", "no sound device could be opened; the game runs silent");
        return std::make_unique<SilentAudioBackend>();
    }
    return std::unique_ptr<AudioBackend>(new OpenALBackend(device, context, false));
}

std::unique_ptr<OpenALBackend> OpenALBackend::CreateLoopback() {
#ifndef ZV_HAVE_AL_LOOPBACK
    return nullptr;  // the browser's OpenAL renders only to its own output
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    void* render = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    if (!supported(device, AudioClip::kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            AudioClip::kSampleRate,
                            0};
    ALCcontext* context = nullptr;
    if (!MakeCurrent(device, context, attrs)) {
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> b(new OpenALBackend(device, context, true));
    b->renderFn_ = render;
    return b;
#endif
}

OpenALBackend::OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
}

OpenALBackend::~OpenALBackend() {
    alcMakeContextCurrent(context_);
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    voices_.clear();
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

const OpenALBackend::Voice* OpenALBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

OpenALBackend::Voice* OpenALBackend::Find(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId OpenALBackend::CreateVoice() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    voices_[source] = Voice{source, nullptr};
    return source;
}

void OpenALBackend::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    alDeleteSources(1, &v->source);
    voices_.erase(voice);
}

unsigned OpenALBackend::BufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // A clip that died left its address to this one: its buffer is unused, replace it.
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const std::vector<int16_t>& pcm = clip->Samples();  // a pending clip is synthesised here
    const ALsizei count = static_cast<ALsizei>(pcm.size());
    // 16-bit, as the clip holds it: OpenAL keeps its copy in the format it is given.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), count * 2, AudioClip::kSampleRate);
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        ZV_ERROR("audio", "cannot upload clip '%s' (OpenAL error 0x%x)", clip->name.c_str(), err);
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

void OpenALBackend::SweepBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenALBackend::SetClip(VoiceId voice, AudioClipPtr clip) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    unsigned buffer = clip && clip->frames > 0 ? BufferFor(clip) : 0;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    v->clip = buffer ? std::move(clip) : nullptr;
}

void OpenALBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice))
        alSourcef(v->source, AL_PITCH, std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f);
}

void OpenALBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice))
        alSourcef(v->source, AL_GAIN, std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f);
}

void OpenALBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    alSourceRewind(v->source);
    alSourcePlay(v->source);
}

void OpenALBackend::Pause(VoiceId voice) {
    if (State(voice) == AL_PLAYING) alSourcePause(Find(voice)->source);
}

void OpenALBackend::Resume(VoiceId voice) {
    if (State(voice) == AL_PAUSED) alSourcePlay(Find(voice)->source);
}

void OpenALBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) alSourceRewind(v->source);
}

int OpenALBackend::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenALBackend::IsPlaying(VoiceId voice) const {
    return State(voice) == AL_PLAYING;
}

bool OpenALBackend::IsPaused(VoiceId voice) const {
    return State(voice) == AL_PAUSED;
}

float OpenALBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALBackend::SetTime(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || !v->clip || !std::isfinite(seconds)) return;
    alSourcef(v->source, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, v->clip->Length()));
}

void OpenALBackend::Update(float) {
    if (++updatesSinceSweep_ >= kSweepEvery) {
        updatesSinceSweep_ = 0;
        SweepBuffers();
    }
}

void OpenALBackend::RenderSamples(float* out, int frames) {
    if (!loopback_ || !renderFn_ || frames <= 0) return;
#ifdef ZV_HAVE_AL_LOOPBACK
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(device_, out, frames);
#else
    (void)out;
#endif
}

}  // namespace zv
