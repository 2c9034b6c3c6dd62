#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Small deterministic noise source (xorshift32).
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Band-limited step correction for square and saw (polyBLEP).
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

float EnvelopeLevel(const Envelope& e, float t, float gate) {
    auto held = [&](float u) {
        if (u < e.attack) return e.attack > 0.0f ? u / e.attack : 1.0f;
        u -= e.attack;
        if (u < e.decay) return 1.0f - (1.0f - e.sustain) * (u / e.decay);
        return e.sustain;
    };
    if (t < gate) return held(t);
    float r = t - gate;
    if (e.release <= 0.0f || r >= e.release) return 0.0f;
    float k = 1.0f - r / e.release;
    return held(gate) * k * k;
}

// Resonant state-variable filter (trapezoidal integration, stable under fast cutoff changes).
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    float Process(FilterType type, float in, float cutoff, float q) {
        double fc = std::clamp(static_cast<double>(cutoff), 20.0, 0.45 * kRate);
        double g = std::tan(std::numbers::pi * fc / kRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = in - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (type) {
            case FilterType::LowPass:
                return static_cast<float>(v2);
            case FilterType::HighPass:
                return static_cast<float>(in - k * v1 - v2);
            case FilterType::BandPass:
                return static_cast<float>(v1);
            case FilterType::None:
                break;
        }
        return in;
    }
};

// Adds one tone starting at sample `at` into out. With wrap, samples past the end continue at the start.
// pitchScale multiplies the tone's own pitch curve; baseHz is used when the tone has none.
void RenderTone(const Tone& tone, float pitchScale, float baseHz, float gate, float velocity, Noise& noise,
                std::vector<float>& out, long at, bool wrap) {
    const long total = static_cast<long>(std::ceil((gate + tone.env.release) * kRate));
    const long n = static_cast<long>(out.size());
    if (n == 0 || total <= 0) return;
    const double detune = std::pow(2.0, tone.detune / 1200.0);
    const float gain = tone.gain * velocity;
    double phase = 0.0;
    float held = noise.Next();
    Svf filter;
    for (long i = 0; i < total; ++i) {
        long idx = at + i;
        if (wrap) {
            idx %= n;
        } else if (idx >= n) {
            break;
        }
        const float t = static_cast<float>(i) / kRate;
        double hz = tone.freq.points.empty() ? baseHz : tone.freq.At(t) * pitchScale;
        hz *= detune;
        if (tone.vibrato.depth > 0.0f)
            hz *= std::pow(2.0, tone.vibrato.depth * std::sin(kTwoPi * tone.vibrato.rate * t) / 12.0);
        double dt = std::clamp(hz / kRate, 0.0, 0.5);
        float s = 0.0f;
        switch (tone.wave) {
            case Wave::Sine:
                s = static_cast<float>(std::sin(kTwoPi * phase));
                break;
            case Wave::Square: {
                double v = phase < tone.duty ? 1.0 : -1.0;
                v += PolyBlep(phase, dt);
                v -= PolyBlep(std::fmod(phase + 1.0 - tone.duty, 1.0), dt);
                s = static_cast<float>(v);
                break;
            }
            case Wave::Saw:
                s = static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
                break;
            case Wave::Triangle:
                s = static_cast<float>(1.0 - 4.0 * std::fabs(phase - 0.5));
                break;
            case Wave::Noise:
                // With a pitch the noise is held for one period (a grainier, pitched hiss); else white.
                s = tone.freq.points.empty() ? noise.Next() : held;
                break;
        }
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            if (tone.wave == Wave::Noise) held = noise.Next();
        }
        if (tone.filter.type != FilterType::None)
            s = filter.Process(tone.filter.type, s, tone.filter.cutoff.At(t), tone.filter.q);
        float level = EnvelopeLevel(tone.env, t, gate);
        if (tone.tremolo.depth > 0.0f)
            level *= 1.0f - tone.tremolo.depth *
                                (0.5f + 0.5f * static_cast<float>(std::sin(kTwoPi * tone.tremolo.rate * t)));
        out[idx] += s * level * gain;
    }
}

// Feedback echo; circular for loops (echoes of the end sound at the start).
void ApplyEcho(const Echo& e, std::vector<float>& buf, bool circular) {
    if (e.delay <= 0.0f || e.mix <= 0.0f || buf.empty()) return;
    const long n = static_cast<long>(buf.size());
    const long d = std::max(1L, static_cast<long>(std::lround(e.delay * kRate)));
    if (!circular && d >= n) return;
    std::vector<float> wet(buf.size(), 0.0f);  // echoes only
    // Each pass adds one more round of feedback; a few passes settle a circular line.
    int passes =
        circular ? 1 + static_cast<int>(std::ceil(std::log(0.001) / std::log(std::max(e.feedback, 0.01f))))
                 : 1;
    passes = std::min(passes, 12);
    for (int p = 0; p < passes; ++p)
        for (long i = 0; i < n; ++i) {
            long j = i - d;
            if (j < 0) {
                if (!circular) continue;
                j = ((j % n) + n) % n;
            }
            wet[i] = e.feedback * wet[j] + buf[j] * 1.0f;
        }
    for (long i = 0; i < n; ++i) buf[i] += e.mix * wet[i];
}

void Normalise(std::vector<float>& buf, float peak) {
    float top = 0.0f;
    for (float s : buf) top = std::max(top, std::fabs(s));
    if (top <= 1e-9f) return;
    float k = peak / top;
    for (float& s : buf) s *= k;
}

float LayerEnd(const Tone& t) {
    return t.start + t.length + t.env.release;
}

AudioClipPtr SynthesizeEffect(const SoundRecipe& r) {
    const long n = static_cast<long>(RecipeFrames(r));
    const long fade = r.loop ? std::min<long>(static_cast<long>(0.05f * kRate), n / 4) : 0;
    std::vector<float> buf(static_cast<size_t>(n + fade), 0.0f);
    for (size_t i = 0; i < r.layers.size(); ++i) {
        const Tone& t = r.layers[i];
        Noise noise(r.seed * 7919u + static_cast<uint32_t>(i) * 104729u + 1u);
        RenderTone(t, 1.0f, 0.0f, t.length, 1.0f, noise, buf, std::lround(t.start * kRate), false);
    }
    ApplyEcho(r.echo, buf, false);
    if (fade > 0) {
        // Fold the tail over the head with an equal-power cross-fade so the loop point is seamless.
        for (long i = 0; i < fade; ++i) {
            double u = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
            float in = static_cast<float>(std::sin(0.5 * std::numbers::pi * u));
            float outGain = static_cast<float>(std::cos(0.5 * std::numbers::pi * u));
            buf[i] = buf[i] * in + buf[n + i] * outGain;
        }
        buf.resize(static_cast<size_t>(n));
    } else {
        // A few milliseconds of fade so a cut-off tail does not click.
        const long tail = std::min<long>(static_cast<long>(0.003f * kRate), n);
        for (long i = 0; i < tail; ++i) buf[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
    }
    Normalise(buf, r.peak);
    return AudioClip::FromFloat(r.name, buf);
}

AudioClipPtr SynthesizeMusic(const SoundRecipe& r) {
    const double step = r.StepSeconds();
    const long n = static_cast<long>(RecipeFrames(r));
    std::vector<float> mix(static_cast<size_t>(n), 0.0f);
    std::vector<float> bus(static_cast<size_t>(n));
    uint32_t index = 0;
    for (const auto& [name, inst] : r.instruments) {
        std::fill(bus.begin(), bus.end(), 0.0f);
        Noise noise(r.seed * 7919u + (++index) * 104729u + 1u);
        const float octave = std::pow(2.0f, static_cast<float>(inst.octave));
        const float own = inst.tone.freq.points.empty() ? 0.0f : inst.tone.freq.At(0.0f);
        for (const Note& note : inst.notes) {
            float hz = note.freq > 0.0f ? note.freq * octave : own * octave;
            float scale = own > 0.0f && note.freq > 0.0f ? hz / own : octave;
            float gate = static_cast<float>(note.steps * step) * inst.gate;
            long at = std::lround(note.step * step * kRate);
            RenderTone(inst.tone, scale, hz, gate, note.velocity, noise, bus, at, true);
        }
        ApplyEcho(inst.echo, bus, true);
        for (long i = 0; i < n; ++i) mix[i] += bus[i];
    }
    Normalise(mix, r.peak);
    return AudioClip::FromFloat(r.name, mix);
}

}  // namespace

float RecipeSeconds(const SoundRecipe& r) {
    if (r.kind == SoundRecipe::Kind::Music) return static_cast<float>(r.totalSteps * r.StepSeconds());
    if (r.length > 0.0f) return r.length;
    float end = 0.0f;
    for (const Tone& t : r.layers) end = std::max(end, LayerEnd(t));
    return std::max(end, 1.0f / kRate);
}

size_t RecipeFrames(const SoundRecipe& r) {
    const long n = r.kind == SoundRecipe::Kind::Music
                       ? std::lround(r.totalSteps * static_cast<double>(r.StepSeconds()) * kRate)
                       : std::lround(RecipeSeconds(r) * kRate);
    return static_cast<size_t>(std::max(1L, n));
}

AudioClipPtr SynthesizeSound(const SoundRecipe& recipe) {
    return recipe.kind == SoundRecipe::Kind::Music ? SynthesizeMusic(recipe) : SynthesizeEffect(recipe);
}

}  // namespace zv
