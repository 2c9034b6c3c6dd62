#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace zv {

std::vector<int16_t> AudioClip::ToPcm16() const {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = samples[i];
        if (!(s == s)) s = 0.0f;  // NaN
        s = std::clamp(s, -1.0f, 1.0f);
        pcm[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    return pcm;
}

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& pcm) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) clip->samples[i] = static_cast<float>(pcm[i]) / 32767.0f;
    return clip;
}

}  // namespace zv
