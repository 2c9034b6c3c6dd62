#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace zv {

std::vector<float> AudioClip::ToFloat() const {
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) out[i] = At(i);
    return out;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, const std::vector<float>& in) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        float s = in[i];
        if (!(s == s)) s = 0.0f;  // NaN
        s = std::clamp(s, -1.0f, 1.0f);
        clip->samples[i] = static_cast<int16_t>(std::lrint(s * kFullScale));
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name, std::vector<int16_t> pcm) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples = std::move(pcm);
    return clip;
}

}  // namespace zv
