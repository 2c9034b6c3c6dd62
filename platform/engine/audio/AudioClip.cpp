/*
 * Builds clips and hands out their samples. Clips made from floats or PCM hold their data in
 * samples and take no lock to read it. Pending ones hold a function instead: the first Samples()
 * call runs it under the mutex, fills pcm_ and announces it through made_. DropSamples() empties
 * that buffer, after which Samples() fills it again but MakeAhead() no longer does.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace zv {

std::vector<float> AudioClip::ToFloat() const {
    const std::vector<int16_t>& pcm = Samples();
    std::vector<float> out(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / kFullScale;
    return out;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, const std::vector<float>& in) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frames = in.size();
    clip->samples.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        float s = in[i];
        // NaN has to go before the clamp, which would let it through to lrint, where the result is
        // unspecified.
        if (!(s == s)) s = 0.0f;  // NaN
        s = std::clamp(s, -1.0f, 1.0f);
        // Rounds instead of truncating: 0.5 scales to 16383.5 and is stored as 16384 in the
        // default rounding mode. The scale is symmetric, so -1 gives -32767 and -32768 is not
        // produced.
        clip->samples[i] = static_cast<int16_t>(std::lrint(s * kFullScale));
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name, std::vector<int16_t> pcm) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frames = pcm.size();
    clip->samples = std::move(pcm);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Pending(std::string name, size_t frames,
                                                    std::function<std::vector<int16_t>()> make) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frames = frames;
    clip->pending_ = true;
    clip->make_ = std::move(make);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Readable(std::string name, size_t frames,
                                                     std::function<std::vector<int16_t>()> make,
                                                     std::function<std::unique_ptr<ClipReader>()> open) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frames = frames;
    clip->pending_ = true;
    clip->make_ = std::move(make);
    clip->open_ = std::move(open);
    return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    if (!pending_) return samples;
    if (made_.load(std::memory_order_acquire)) return pcm_;
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked again under the lock, since another thread may have made the samples while this one
    // waited.
    if (!made_.load(std::memory_order_relaxed)) {
        pcm_ = make_();
        made_.store(true, std::memory_order_release);
    }
    return pcm_;
}

void AudioClip::MakeAhead() const {
    if (!pending_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (made_.load(std::memory_order_relaxed) || dropped_.load(std::memory_order_relaxed)) return;
    pcm_ = make_();
    made_.store(true, std::memory_order_release);
}

void AudioClip::DropSamples() const {
    if (!pending_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    made_.store(false, std::memory_order_release);
    dropped_.store(true, std::memory_order_release);
    // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
    std::vector<int16_t>().swap(pcm_);
}

}  // namespace zv
