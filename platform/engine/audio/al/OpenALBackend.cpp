/*
 * Plays clips through OpenAL, with one source for each voice. A short clip is uploaded whole into
 * a buffer shared by the voices that use it; a long one runs through a small queue of chunks owned
 * by its voice. SetClip picks between the two, and the playback methods branch on whether the
 * voice has a stream. A stream's wanted state is kept apart from the source's state, because a
 * source stops by itself when its queue runs dry. Update has to be called regularly: it tops up
 * the queues, ends finished streams and frees the buffers of clips that are gone.
 */
#include "engine/audio/al/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
// Without this header the loopback function types are unknown; CreateLoopback then gives null and
// RenderSamples does nothing.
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

// Clips from this many samples up are streamed.
size_t StreamFrames() {
    return static_cast<size_t>(OpenALBackend::kStreamSeconds * AudioClip::kSampleRate);
}

// On failure context is null and nothing of it is left to destroy, but the device stays open for
// the caller to close.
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

// Never gives null: when the default device or its context cannot be had, the caller gets a silent
// backend and needs no special case.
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

// Opens a device that renders into memory when asked instead of to a sound output. Gives null when
// a step fails, with the device closed again.
std::unique_ptr<OpenALBackend> OpenALBackend::CreateLoopback() {
#ifndef ZV_HAVE_AL_LOOPBACK
    return nullptr;  // the browser's OpenAL renders only to its own output
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    // Kept untyped here and cast back to its real type in RenderSamples.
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
    // From here on the backend owns device and context, and its destructor releases both.
    std::unique_ptr<OpenALBackend> b(new OpenALBackend(device, context, true));
    b->renderFn_ = render;
    return b;
#endif
}

// Needs the context to be current already, since these calls act on the current one. With no
// distance model, loudness comes from the gain of each voice alone.
OpenALBackend::OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
}

// The order matters: sources go before the shared buffers, because OpenAL refuses to delete a
// buffer still attached to a source. The context is then released before it is destroyed, and the
// device closes last.
OpenALBackend::~OpenALBackend() {
    alcMakeContextCurrent(context_);
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        DropStream(v);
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

// The id of a voice is its OpenAL source name; 0 means that none could be made. The first
// alGetError clears an older error, which would otherwise be taken for a failure here.
VoiceId OpenALBackend::CreateVoice() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) return 0;
    // Fixed at the listener's own position, so the sound is neither panned nor weakened by
    // distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    voices_[source].source = source;
    return source;
}

void OpenALBackend::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    DropStream(*v);
    alDeleteSources(1, &v->source);
    voices_.erase(voice);
}

// Finds the clip's buffer by its address, or uploads the clip; 0 on failure. The entry holds the
// clip weakly, so the cache does not keep clips alive, and the weak reference also tells whether
// the address still belongs to the same clip.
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
    // Must follow the upload, as pcm refers to the clip's own samples.
    clip->DropSamples();  // OpenAL holds them now; a clip made from a recipe can make them again
    return buffer;
}

// A voice holds on to its clip while the buffer is attached, so an expired clip means that no
// source uses the buffer and it can be deleted.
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

bool OpenALBackend::Streams(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->stream;
}

// Takes all buffers off the source and, for a stream, marks all of its buffers free and forgets
// their positions. Also works without a stream: SetClip uses it to detach a shared buffer before
// queueing.
void OpenALBackend::ClearQueue(Voice& v) {
    // Rewound (not only stopped), so that buffers queued next count as waiting, not as played.
    alSourceRewind(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    if (!v.stream) return;
    v.stream->free.clear();
    for (unsigned b : v.stream->buffers) v.stream->free.push_back(b);
    v.stream->starts.clear();
}

// The queue is emptied first, since buffers still queued on a source cannot be deleted.
void OpenALBackend::DropStream(Voice& v) {
    if (!v.stream) return;
    ClearQueue(v);
    alDeleteBuffers(kStreamBuffers, v.stream->buffers);
    v.stream.reset();
}

// Takes back the played buffers, then fills free ones with the next chunks until none is free, the
// end is queued or the budget is spent. The budget counts samples made by a reader; clips with
// samples in memory ignore it. Needs a voice with both stream and clip.
void OpenALBackend::Refill(Voice& v, size_t budget) {
    Stream& s = *v.stream;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come off oldest first, and starts loses its front with them, so its front remains
    // the clip position of the oldest queued buffer. Time relies on that.
    for (; processed > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(v.source, 1, &b);
        s.free.push_back(b);
        if (!s.starts.empty()) s.starts.pop_front();
    }
    const std::vector<int16_t>* pcm = s.reader ? nullptr : &v.clip->Samples();
    const size_t frames = v.clip->frames;
    alGetError();
    while (!s.free.empty() && !s.exhausted && frames > 0) {
        if (s.next >= frames) s.next = 0;  // looping: the start follows the end with no gap
        // The last chunk may be shorter: with chunks of 4, a clip of 10 samples is queued as 4, 4
        // and 2.
        const size_t n = std::min<size_t>(kStreamChunk, frames - s.next);
        const int16_t* data = nullptr;
        if (s.reader) {
            // The reader goes on from where it is; a stream moved elsewhere reads up to its new place
            // first (a little each Update), from the start again when that lies behind.
            const size_t want = s.next + s.made;
            // Example: the stream moves to 500 while the reader is at 2000. It rewinds, and with a
            // budget of 300 reads and discards 300, then stops. The next call finds it at 300,
            // discards 200 more and starts the piece at 500.
            if (s.readAt != want) {
                s.made = 0;
                if (s.readAt > s.next) {
                    s.reader->Rewind();
                    s.readAt = 0;
                }
                while (s.readAt < s.next && budget > 0) {
                    const size_t k = std::min({budget, s.next - s.readAt, static_cast<size_t>(kStreamChunk)});
                    s.reader->Read(s.piece, k);
                    s.readAt += k;
                    budget -= k;
                }
                if (s.readAt < s.next) break;
            }
            // A piece can take several calls: made counts the samples already in it, and the rest
            // is added behind them.
            const size_t k = std::min(budget, n - s.made);
            s.reader->Read(s.piece + s.made, k);
            s.made += k;
            s.readAt += k;
            budget -= k;
            // Wraps together with next, which returns to 0 at the top of the loop, so a looping
            // stream needs no rewind between rounds.
            if (s.readAt >= frames) s.readAt = 0;
            if (s.made < n) break;  // the rest in the next Update
            s.made = 0;
            data = s.piece;
        } else {
            data = pcm->data() + s.next;
        }
        ALuint b = s.free.front();
        // OpenAL copies the data, so piece can be filled again at once.
        alBufferData(b, AL_FORMAT_MONO16, data, static_cast<ALsizei>(n * 2), AudioClip::kSampleRate);
        alSourceQueueBuffers(v.source, 1, &b);
        // The buffer is still in free, as it is removed only after success. Marking the stream
        // exhausted lets Update end it once the queued chunks have played, instead of failing
        // again on each call.
        if (ALenum err = alGetError(); err != AL_NO_ERROR) {
            ZV_ERROR("audio", "cannot stream clip '%s' (OpenAL error 0x%x)", v.clip->name.c_str(), err);
            s.exhausted = true;
            break;
        }
        s.free.pop_front();
        s.starts.push_back(s.next);
        s.next += n;
        if (s.next >= frames && !v.loop) s.exhausted = true;
    }
}

// Leaves the source rewound with chunks waiting; the caller must start it. The reader is not moved
// here: Refill notices that it stands elsewhere and brings it to the new place.
void OpenALBackend::StartStream(Voice& v, size_t from) {
    ClearQueue(v);
    v.stream->next = from;
    v.stream->made = 0;
    v.stream->exhausted = false;
    Refill(v, 2 * kStreamChunk);  // the first half second at once
}

// Stops the voice and gives it a new clip. If the stream buffers cannot be made, a long clip is
// uploaded whole like a short one. A null or empty clip, or a failed upload, leaves the voice
// without a clip, and Play then does nothing.
void OpenALBackend::SetClip(VoiceId voice, AudioClipPtr clip) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    if (clip && clip->frames >= StreamFrames()) {
        ClearQueue(*v);
        if (!v->stream) {
            alGetError();
            auto stream = std::make_unique<Stream>();
            alGenBuffers(kStreamBuffers, stream->buffers);
            if (alGetError() == AL_NO_ERROR) v->stream = std::move(stream);
        }
        if (v->stream) {
            // Needed again for a stream just made: this is what puts its new buffers into the free
            // list.
            ClearQueue(*v);
            v->stream->next = 0;
            v->stream->exhausted = false;
            v->stream->want = Stream::Want::stopped;
            // With AL_LOOPING on, OpenAL would repeat the queued chunks and never report them as
            // processed, so Refill would get none back.
            alSourcei(v->source, AL_LOOPING, AL_FALSE);  // the stream loops by queueing the start again
            // With a null reader, Refill takes the samples from the clip in memory.
            v->stream->reader = clip->OpenReader();
            v->stream->readAt = 0;
            v->stream->made = 0;
            v->clip = std::move(clip);
            return;
        }
    }
    DropStream(*v);
    unsigned buffer = clip && clip->frames > 0 ? BufferFor(clip) : 0;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    // Set again from the remembered wish, because the source's own flag is off while streaming.
    alSourcei(v->source, AL_LOOPING, v->loop ? AL_TRUE : AL_FALSE);
    // The old clip is let go after the source has left its buffer, which keeps SweepBuffers
    // correct.
    v->clip = buffer ? std::move(clip) : nullptr;
}

// Non-finite values are caught before the clamp, which would let a NaN through; they give normal
// pitch.
void OpenALBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice))
        alSourcef(v->source, AL_PITCH, std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f);
}

// A non-finite gain gives silence rather than full volume.
void OpenALBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice))
        alSourcef(v->source, AL_GAIN, std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f);
}

// The wish is kept in the voice for both kinds: Refill reads it at the end of a stream, and
// SetClip applies it to a clip uploaded whole.
void OpenALBackend::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (!v) return;
    v->loop = loop;
    if (!v->stream)
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    else if (loop)
        v->stream->exhausted = false;  // the start is queued again after the end
}

void OpenALBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    if (v->stream) {
        // Chunks must be queued before the source starts, because a source with an empty queue
        // stops at once.
        StartStream(*v, 0);
        v->stream->want = Stream::Want::playing;
        alSourcePlay(v->source);
        return;
    }
    // Without the rewind a paused source would go on from where it was paused.
    alSourceRewind(v->source);
    alSourcePlay(v->source);
}

// For a stream the wanted state decides, not the source's: a queue run dry looks stopped although
// the voice is still playing.
void OpenALBackend::Pause(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->stream) {
        if (v->stream->want != Stream::Want::playing) return;
        alSourcePause(v->source);
        v->stream->want = Stream::Want::paused;
        return;
    }
    // An unknown voice counts as stopped, so Find cannot give null here.
    if (State(voice) == AL_PLAYING) alSourcePause(Find(voice)->source);
}

void OpenALBackend::Resume(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->stream) {
        if (v->stream->want != Stream::Want::paused) return;
        // Takes back played chunks first: a source that ran dry before the pause would otherwise
        // play them again from the front of its queue.
        Refill(*v, kReadSlice);
        v->stream->want = Stream::Want::playing;
        alSourcePlay(v->source);
        return;
    }
    if (State(voice) == AL_PAUSED) alSourcePlay(Find(voice)->source);
}

// Returns the voice to its start and keeps its clip, so that Play can follow.
void OpenALBackend::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    if (v->stream) {
        ClearQueue(*v);
        v->stream->next = 0;
        v->stream->exhausted = false;
        v->stream->want = Stream::Want::stopped;
        return;
    }
    alSourceRewind(v->source);
}

int OpenALBackend::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state;
}

// A stream has ended once its last chunk was queued and the source has stopped. Testing both here
// gives the right answer even before Update changes the wanted state.
bool OpenALBackend::IsPlaying(VoiceId voice) const {
    if (const Voice* v = Find(voice); v && v->stream)  // a queue run dry before the end is refilled
        return v->stream->want == Stream::Want::playing &&
               !(v->stream->exhausted && State(voice) == AL_STOPPED);
    return State(voice) == AL_PLAYING;
}

bool OpenALBackend::IsPaused(VoiceId voice) const {
    if (const Voice* v = Find(voice); v && v->stream) return v->stream->want == Stream::Want::paused;
    return State(voice) == AL_PAUSED;
}

float OpenALBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.0f;
    if (v->stream) {
        const Stream& s = *v->stream;
        if (s.want == Stream::Want::stopped || !v->clip || v->clip->frames == 0) return 0.0f;
        ALint offset = 0;  // samples into the oldest buffer still queued
        alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
        // With nothing queued, the position is that of the chunk to be queued next.
        const size_t start = s.starts.empty() ? s.next : s.starts.front();
        // The remainder handles a queue that spans the loop point. With 10 samples in chunks of 4,
        // the oldest chunk starts at 8 and holds 2; an offset of 3 gives 11, so position 1 of the
        // next round.
        const size_t at = (start + static_cast<size_t>(std::max(offset, 0))) % v->clip->frames;
        return static_cast<float>(at) / static_cast<float>(AudioClip::kSampleRate);
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

// Moves within the clip. A stream's queue is thrown away and filled from the new place, while a
// stopped stream ignores the call.
void OpenALBackend::SetTime(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || !v->clip || !std::isfinite(seconds)) return;
    if (v->stream) {
        if (v->stream->want == Stream::Want::stopped) return;  // Play starts from the beginning anyway
        const auto at =
            static_cast<size_t>(std::clamp(seconds, 0.0f, v->clip->Length()) * AudioClip::kSampleRate);
        StartStream(*v, std::min(at, v->clip->frames));
        // StartStream has rewound the source, so a playing one must be started again; a paused one
        // waits for Resume.
        if (v->stream->want == Stream::Want::playing) alSourcePlay(v->source);
        return;
    }
    alSourcef(v->source, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, v->clip->Length()));
}

void OpenALBackend::Update(float realSeconds) {
    // A reader makes a few times what played since the last Update, so the queue fills up ahead.
    const float seconds = std::isfinite(realSeconds) ? std::clamp(realSeconds, 0.0f, 1.0f) : 0.0f;
    // After 0.02 s this allows 0.06 s of samples, kept between one read slice and one chunk. The
    // lower bound keeps readers moving when no time is reported. Each stream gets the full amount.
    const auto budget = std::clamp(static_cast<size_t>(3.0f * seconds * AudioClip::kSampleRate),
                                   static_cast<size_t>(kReadSlice), static_cast<size_t>(kStreamChunk));
    for (auto& [id, v] : voices_) {
        if (!v.stream || v.stream->want != Stream::Want::playing) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED) {
            Refill(v, budget);
        } else if (v.stream->exhausted) {
            v.stream->want = Stream::Want::stopped;  // played to its end
        } else {
            Refill(v, budget);  // ran dry (a very long frame): go on from where the queue ended
            // Refill has removed the played chunks, so the source starts with the new ones.
            alSourcePlay(v.source);
        }
    }
    if (++updatesSinceSweep_ >= kSweepEvery) {
        updatesSinceSweep_ = 0;
        SweepBuffers();
    }
}

// Writes interleaved stereo floats, so out needs room for 2 * frames values. Does nothing on a
// backend made by Create.
void OpenALBackend::RenderSamples(float* out, int frames) {
    if (!loopback_ || !renderFn_ || frames <= 0) return;
#ifdef ZV_HAVE_AL_LOOPBACK
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(device_, out, frames);
#else
    (void)out;
#endif
}

}  // namespace zv
