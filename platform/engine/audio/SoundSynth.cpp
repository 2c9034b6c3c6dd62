/*
 * Makes the samples of a recipe, either as a whole clip or, for music, piece by piece.
 * SynthesizeSound renders all tones into a float buffer, adds echo, normalises and builds the
 * clip. For reading in pieces, PlanMusic renders the loop once and keeps only what a MusicReader
 * cannot know in advance: the noise state at each note, the echo contents at the loop start and
 * the final scale. Both ways share PlayOf, ToneSamples and ToneVoice, so a change to how a note
 * sounds belongs there. CanReadMusic states the conditions the reader depends on, and plan and
 * recipe must belong together.
 */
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
    // Must not be 0, from which xorshift would give 0 for ever; the constructor swaps a zero seed
    // for a fixed one.
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to -1 .. 1; half the range, 2147483648, becomes 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Band-limited step correction for square and saw (polyBLEP).
double PolyBlep(double t, double dt) {
    // `t` is the phase since the jump, in 0 .. 1, and `dt` the phase step per sample. The result
    // is non-zero only within one sample after the jump (this branch) or before it (the next).
    // With dt 0 neither branch is taken, so nothing divides by 0.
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

// `t` and `gate` are seconds from the tone's start. With attack 0.1, decay 0.1 and sustain 0.5 the
// level at 0.15 is 0.75.
float EnvelopeLevel(const Envelope& e, float t, float gate) {
    auto held = [&](float u) {
        if (u < e.attack) return e.attack > 0.0f ? u / e.attack : 1.0f;
        u -= e.attack;
        // With a decay of 0 this test fails, so the level drops straight to sustain without
        // dividing by 0.
        if (u < e.decay) return 1.0f - (1.0f - e.sustain) * (u / e.decay);
        return e.sustain;
    };
    if (t < gate) return held(t);
    float r = t - gate;
    if (e.release <= 0.0f || r >= e.release) return 0.0f;
    float k = 1.0f - r / e.release;
    // Fades from the level reached when the gate closed, so a gate that ends during the attack
    // causes no jump. Halfway through the release a level of 0.5 has fallen to 0.5 * 0.25 = 0.125.
    return held(gate) * k * k;
}

// Resonant state-variable filter (trapezoidal integration, stable under fast cutoff changes).
struct Svf {
    // The filter's memory between samples; each tone needs its own Svf, fed in order.
    double ic1 = 0.0, ic2 = 0.0;
    float Process(FilterType type, float in, float cutoff, float q) {
        // The tangent below grows without bound at half the sample rate, so the cutoff is held
        // under it.
        double fc = std::clamp(static_cast<double>(cutoff), 20.0, 0.45 * kRate);
        double g = std::tan(std::numbers::pi * fc / kRate);
        // Damping: a higher q means less of it and a stronger resonance. The recipe parser keeps q
        // at 0.5 or more.
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = in - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        // The same step yields all three outputs: v2 is the low part, v1 the band, and the high
        // part is what remains of the input.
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

// One tone being played: its running state (sample index, oscillator phase, held noise, filter), so
// that it can be made a sample at a time in order.
struct ToneVoice {
    // Not owned; the tone must outlive the voice.
    const Tone* tone;
    // pitchScale multiplies the tone's own pitch curve, baseHz replaces a missing one, and gate is
    // the second at which the release starts.
    float pitchScale, baseHz, gate;
    long total;  // samples it lasts (gate and release)
    // Cents turned into a frequency ratio: 1200 gives 2.
    double detune;
    float gain;
    Noise noise;
    long i = 0;
    double phase = 0.0;
    // Drawn from `noise` during construction, so it must stay declared after it. Tones of other
    // waves take this one draw too.
    float held;
    Svf filter;

    // The noise source is a copy; whoever wants the sequence to go on in the next tone must take
    // it back afterwards, as RenderTone does.
    ToneVoice(const Tone& t, float scale, float hz, float g, float velocity, long samples, Noise n)
        : tone(&t),
          pitchScale(scale),
          baseHz(hz),
          gate(g),
          total(samples),
          detune(std::pow(2.0, t.detune / 1200.0)),
          gain(t.gain * velocity),
          noise(n),
          held(noise.Next()) {}

    // Sample i of the tone (level and gain applied); moves on to the next.
    float Next() {
        const Tone& tn = *tone;
        const float t = static_cast<float>(i++) / kRate;
        // A tone without a curve plays baseHz as it is: the note and octave are already worked
        // into it.
        double hz = tn.freq.points.empty() ? baseHz : tn.freq.At(t) * pitchScale;
        hz *= detune;
        if (tn.vibrato.depth > 0.0f)
            hz *= std::pow(2.0, tn.vibrato.depth * std::sin(kTwoPi * tn.vibrato.rate * t) / 12.0);
        // Half a cycle per sample is the highest pitch the rate can carry. The limit also means
        // the phase passes 1 at most once per sample, so one subtraction below is enough.
        double dt = std::clamp(hz / kRate, 0.0, 0.5);
        float s = 0.0f;
        switch (tn.wave) {
            case Wave::Sine:
                s = static_cast<float>(std::sin(kTwoPi * phase));
                break;
            case Wave::Square: {
                double v = phase < tn.duty ? 1.0 : -1.0;
                // The wave jumps up at phase 0 and down at `duty`, hence one correction added and
                // one subtracted; the fmod measures the phase from the second jump.
                v += PolyBlep(phase, dt);
                v -= PolyBlep(std::fmod(phase + 1.0 - tn.duty, 1.0), dt);
                s = static_cast<float>(v);
                break;
            }
            case Wave::Saw:
                // At phase 0 the correction is -1, so the sample is 0, the middle of the jump from
                // 1 to -1.
                s = static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
                break;
            case Wave::Triangle:
                // Runs from -1 at phase 0 to 1 at phase 0.5 and back; it has no jump to correct.
                s = static_cast<float>(1.0 - 4.0 * std::fabs(phase - 0.5));
                break;
            case Wave::Noise:
                // With a pitch the noise is held for one period (a grainier, pitched hiss); else white.
                s = tn.freq.points.empty() ? noise.Next() : held;
                break;
        }
        // Moved on after the sample is taken, so a tone starts at phase 0.
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            if (tn.wave == Wave::Noise) held = noise.Next();
        }
        // Filtered before the envelope, so the filter hears the oscillator at full level and its
        // ringing fades with the tone.
        if (tn.filter.type != FilterType::None)
            s = filter.Process(tn.filter.type, s, tn.filter.cutoff.At(t), tn.filter.q);
        float level = EnvelopeLevel(tn.env, t, gate);
        // Tremolo only lowers the level: a depth of 0.4 moves it between 0.6 and 1.
        if (tn.tremolo.depth > 0.0f)
            level *= 1.0f - tn.tremolo.depth *
                                (0.5f + 0.5f * static_cast<float>(std::sin(kTwoPi * tn.tremolo.rate * t)));
        return s * level * gain;
    }
};

// Rounded up so that the last part of the release is kept. The reader and the whole render must
// agree on this length.
long ToneSamples(const Tone& tone, float gate) {
    return static_cast<long>(std::ceil((gate + tone.env.release) * kRate));
}

// Adds one tone starting at sample `at` into out. With wrap, samples past the end continue at the start.
// pitchScale multiplies the tone's own pitch curve; baseHz is used when the tone has none.
void RenderTone(const Tone& tone, float pitchScale, float baseHz, float gate, float velocity, Noise& noise,
                std::vector<float>& out, long at, bool wrap) {
    // Continues the caller's noise sequence and hands its new state back at the end, so each tone
    // depends on how many draws the tones before it made. A tone that returns early leaves the
    // sequence untouched.
    const long total = ToneSamples(tone, gate);
    const long n = static_cast<long>(out.size());
    if (n == 0 || total <= 0) return;
    ToneVoice voice(tone, pitchScale, baseHz, gate, velocity, total, noise);
    for (long i = 0; i < total; ++i) {
        long idx = at + i;
        if (wrap) {
            // The modulo also covers a tone longer than the loop, which then adds onto itself;
            // `at` must not be negative.
            idx %= n;
        } else if (idx >= n) {
            break;
        }
        out[idx] += voice.Next();
    }
    noise = voice.noise;
}

// How a music note is played by its instrument.
struct NotePlay {
    // `scale` is for tones with a pitch curve and `hz` for those without; `gate` is in seconds.
    float scale, hz, gate;
    long at;  // first sample
};

// The curve's value at time 0 counts as the instrument's own pitch. If it starts at 220 Hz, a 440
// Hz note gives scale 2 and the whole sweep moves up an octave. A hit has frequency 0 and is
// shifted by the instrument's octave alone.
NotePlay PlayOf(const Instrument& inst, const Note& note, double step) {
    const float octave = std::pow(2.0f, static_cast<float>(inst.octave));
    const float own = inst.tone.freq.points.empty() ? 0.0f : inst.tone.freq.At(0.0f);
    float hz = note.freq > 0.0f ? note.freq * octave : own * octave;
    float scale = own > 0.0f && note.freq > 0.0f ? hz / own : octave;
    // Two steps of 0.125 seconds with a gate of 0.85 stay open for 0.2125 seconds.
    float gate = static_cast<float>(note.steps * step) * inst.gate;
    // Rounded from the loop start for each note, so rounding errors do not add up along the loop.
    long at = std::lround(note.step * step * kRate);
    return NotePlay{scale, hz, gate, at};
}

// Gives each instrument its own noise sequence; the unsigned arithmetic simply wraps. The index
// follows the instruments' name order, so adding one early in the alphabet changes the noise of
// those after it.
uint32_t PartSeed(const SoundRecipe& r, uint32_t index) {
    return r.seed * 7919u + index * 104729u + 1u;
}

int EchoPasses(const Echo& e, bool circular) {
    // Each pass adds one more round of feedback; a few passes settle a circular line.
    int passes =
        circular ? 1 + static_cast<int>(std::ceil(std::log(0.001) / std::log(std::max(e.feedback, 0.01f))))
                 : 1;
    // A feedback of 0.3 falls below 0.001 after 6 rounds, which makes 7 passes. Strong feedback
    // would need far more and stops at 12; the 0.01 above keeps the logarithm away from 0.
    return std::min(passes, 12);
}

bool HasEcho(const Echo& e) {
    return e.delay > 0.0f && e.mix > 0.0f;
}

// At least one sample, so an echo does not read the sample being written and the reader's ring is
// not empty.
long EchoDelay(const Echo& e) {
    return std::max(1L, static_cast<long>(std::lround(e.delay * kRate)));
}

// Feedback echo; circular for loops (echoes of the end sound at the start). With `last`, the echoes of
// the last `d` samples before the final pass and the dry last `d` samples are kept there (what the
// final pass reads at the loop start).
void ApplyEcho(const Echo& e, std::vector<float>& buf, bool circular, MusicPlan::Part* last = nullptr) {
    if (!HasEcho(e) || buf.empty()) return;
    const long n = static_cast<long>(buf.size());
    const long d = EchoDelay(e);
    // The first echo would fall past the end of the buffer.
    if (!circular && d >= n) return;
    std::vector<float> wet(buf.size(), 0.0f);  // echoes only
    const int passes = EchoPasses(e, circular);
    // With a delay as long as the loop nothing is kept, which is why CanReadMusic refuses such
    // recipes.
    if (last && d < n) {
        last->wet.assign(static_cast<size_t>(d), 0.0f);
        // Copied now because the end of this function mixes the echoes into buf.
        last->dry.assign(buf.end() - d, buf.end());
    }
    for (int p = 0; p < passes; ++p) {
        // The final pass overwrites `wet` from the start, and its first `d` samples read these
        // values through the wrap-around.
        if (last && d < n && p == passes - 1 && p > 0) last->wet.assign(wet.end() - d, wet.end());
        // Must run upwards: each echo builds on one made `d` samples earlier in the same pass.
        for (long i = 0; i < n; ++i) {
            long j = i - d;
            if (j < 0) {
                if (!circular) continue;
                // Brings any negative index into the loop, even when the delay is longer than it:
                // -5 in a loop of 4 becomes 3.
                j = ((j % n) + n) % n;
            }
            // The first echo repeats the sound in full and each later one is weaker by the
            // feedback: with 0.5, a click of 1 returns as 1, 0.5, 0.25.
            wet[i] = e.feedback * wet[j] + buf[j] * 1.0f;
        }
    }
    for (long i = 0; i < n; ++i) buf[i] += e.mix * wet[i];
}

void Normalise(std::vector<float>& buf, float peak) {
    float top = 0.0f;
    for (float s : buf) top = std::max(top, std::fabs(s));
    // Near silence stays as it is; dividing by such a peak would blow up rounding noise.
    if (top <= 1e-9f) return;
    float k = peak / top;
    for (float& s : buf) s *= k;
}

// The release follows the gate, so it counts towards the length; echoes do not.
float LayerEnd(const Tone& t) {
    return t.start + t.length + t.env.release;
}

AudioClipPtr SynthesizeEffect(const SoundRecipe& r) {
    const long n = static_cast<long>(RecipeFrames(r));
    // A looping effect is rendered a little longer than it will be, by 50 ms or a quarter of the
    // clip if that is shorter, to have something to fold over the start.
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
            // The squares of the two gains add up to 1. The samples after `n` are what would have
            // followed the last kept one, so the start, where they dominate, carries on from the
            // end.
            double u = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
            float in = static_cast<float>(std::sin(0.5 * std::numbers::pi * u));
            float outGain = static_cast<float>(std::cos(0.5 * std::numbers::pi * u));
            buf[i] = buf[i] * in + buf[n + i] * outGain;
        }
        buf.resize(static_cast<size_t>(n));
    } else {
        // A few milliseconds of fade so a cut-off tail does not click.
        const long tail = std::min<long>(static_cast<long>(0.003f * kRate), n);
        // Counts back from the end, so the very last sample is multiplied by 0.
        for (long i = 0; i < tail; ++i) buf[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
    }
    // Comes last, since echo, cross-fade and fade all change the peak.
    Normalise(buf, r.peak);
    return AudioClip::FromFloat(r.name, buf);
}

// The whole loop as floats before normalising; with a plan, what reading it in pieces needs is noted.
std::vector<float> MixMusic(const SoundRecipe& r, MusicPlan* plan) {
    const double step = r.StepSeconds();
    const long n = static_cast<long>(RecipeFrames(r));
    std::vector<float> mix(static_cast<size_t>(n), 0.0f);
    // One instrument at a time is rendered here, so that its echo acts on it alone.
    std::vector<float> bus(static_cast<size_t>(n));
    uint32_t index = 0;
    for (const auto& [name, inst] : r.instruments) {
        std::fill(bus.begin(), bus.end(), 0.0f);
        // Counted from 1 in the map's order, and the plan's parts are added in the same order;
        // MusicReader pairs them up by position.
        Noise noise(PartSeed(r, ++index));
        MusicPlan::Part* part = nullptr;
        if (plan) {
            // The pointer is used only within this turn of the loop, before another part is added.
            part = &plan->parts.emplace_back();
            part->noise.reserve(inst.notes.size());
        }
        for (const Note& note : inst.notes) {
            // Taken before the tone draws anything, so the reader can start this note without
            // playing the earlier ones.
            if (part) part->noise.push_back(noise.state);
            const NotePlay play = PlayOf(inst, note, step);
            // Wrapping lets a note that rings past the end be heard at the start of the loop.
            RenderTone(inst.tone, play.scale, play.hz, play.gate, note.velocity, noise, bus, play.at, true);
        }
        ApplyEcho(inst.echo, bus, true, part);
        for (long i = 0; i < n; ++i) mix[i] += bus[i];
    }
    return mix;
}

AudioClipPtr SynthesizeMusic(const SoundRecipe& r) {
    std::vector<float> mix = MixMusic(r, nullptr);
    Normalise(mix, r.peak);
    return AudioClip::FromFloat(r.name, mix);
}

}  // namespace

float RecipeSeconds(const SoundRecipe& r) {
    if (r.kind == SoundRecipe::Kind::Music) return static_cast<float>(r.totalSteps * r.StepSeconds());
    if (r.length > 0.0f) return r.length;
    float end = 0.0f;
    for (const Tone& t : r.layers) end = std::max(end, LayerEnd(t));
    // An effect lasts at least one sample, even if its layers have no length.
    return std::max(end, 1.0f / kRate);
}

// For music this is the same double calculation PlayOf uses for note starts, so the loop's end
// falls where a note one step after the last would begin.
size_t RecipeFrames(const SoundRecipe& r) {
    const long n = r.kind == SoundRecipe::Kind::Music
                       ? std::lround(r.totalSteps * static_cast<double>(r.StepSeconds()) * kRate)
                       : std::lround(RecipeSeconds(r) * kRate);
    return static_cast<size_t>(std::max(1L, n));
}

AudioClipPtr SynthesizeSound(const SoundRecipe& recipe) {
    return recipe.kind == SoundRecipe::Kind::Music ? SynthesizeMusic(recipe) : SynthesizeEffect(recipe);
}

namespace {

// Reads a music loop in order: each instrument's sounding notes carry their running state, each echo
// the last delay's worth of dry and echoed samples.
class MusicReader : public ClipReader {
  public:
    // The parts point into the recipe and the plan, so the reader shares ownership of both. The
    // plan must come from this very recipe, since its parts and noise states are matched by
    // position.
    MusicReader(std::shared_ptr<const SoundRecipe> recipe, std::shared_ptr<const MusicPlan> plan)
        : recipe_(std::move(recipe)), plan_(std::move(plan)) {
        const double step = recipe_->StepSeconds();
        frames_ = static_cast<long>(RecipeFrames(*recipe_));
        size_t index = 0;
        for (const auto& [name, inst] : recipe_->instruments) {
            Part& part = parts_.emplace_back();
            part.inst = &inst;
            part.plan = &plan_->parts[index++];
            for (const Note& note : inst.notes) {
                const NotePlay play = PlayOf(inst, note, step);
                part.plays.push_back(Play{play, ToneSamples(inst.tone, play.gate)});
            }
            part.order.resize(inst.notes.size());
            for (size_t k = 0; k < part.order.size(); ++k) part.order[k] = k;
            // Stable, so the notes of a chord start in their written order.
            std::stable_sort(part.order.begin(), part.order.end(), [&](size_t a, size_t b) {
                return part.plays[a].play.at < part.plays[b].play.at;
            });
            part.echo = HasEcho(inst.echo);
            if (part.echo) {
                part.delay = static_cast<size_t>(EchoDelay(inst.echo));
                part.dry.resize(part.delay);
                part.wet.resize(part.delay);
            }
        }
        // Also does the first set-up of the sounding notes and the echo contents.
        Rewind();
    }

    void Rewind() override {
        at_ = 0;
        for (Part& part : parts_) {
            part.active.clear();
            // Notes near the end ring on into the start: they are heard as if started a loop ago.
            for (size_t k = 0; k < part.plays.size(); ++k) {
                const Play& p = part.plays[k];
                // Skips notes that end within the loop. In a loop of 1000 samples, a note at 900
                // lasting 300 goes on and has 200 left at the start.
                if (p.total <= 0 || p.play.at + p.total <= frames_) continue;
                Sounding& s = Start(part, k);
                // Played and thrown away, because oscillator, filter and noise reach their right
                // state only by running through each sample.
                for (long i = p.play.at; i < frames_; ++i) s.voice.Next();
            }
            LoopStart(part);
        }
    }

    void Read(int16_t* out, size_t count) override {
        for (size_t o = 0; o < count; ++o) {
            float mix = 0.0f;
            for (Part& part : parts_) mix += Sample(part);
            if (plan_->scaled) mix *= plan_->scale;
            // Must come before the clamp, which would let NaN through to the integer conversion.
            if (!(mix == mix)) mix = 0.0f;  // NaN
            mix = std::clamp(mix, -1.0f, 1.0f);
            out[o] = static_cast<int16_t>(std::lrint(mix * AudioClip::kFullScale));
            // Only the note queue and the echo are reset at the loop's end; notes still sounding
            // ring on. One call may cross the end several times.
            if (++at_ == frames_) {
                at_ = 0;
                for (Part& part : parts_) LoopStart(part);
            }
        }
    }

  private:
    struct Play {
        NotePlay play;
        long total;
    };
    struct Sounding {
        // Index into the instrument's notes, by which `active` is kept sorted.
        size_t note;
        ToneVoice voice;
    };
    struct Part {
        const Instrument* inst = nullptr;
        const MusicPlan::Part* plan = nullptr;
        std::vector<Play> plays;       // by note
        std::vector<size_t> order;     // notes by first sample
        size_t next = 0;               // next of `order` to start
        std::vector<Sounding> active;  // by note, as the whole loop adds them up
        bool echo = false;
        size_t delay = 0, ring = 0;
        std::vector<float> dry, wet;  // the last `delay` samples, oldest at `ring`
    };

    // The reference returned holds only until `active` changes again.
    Sounding& Start(Part& part, size_t k) {
        const Play& p = part.plays[k];
        const Note& note = part.inst->notes[k];
        Noise noise(0);
        // Written past the constructor's seed handling to resume exactly at the state noted when
        // the loop was planned.
        noise.state = part.plan->noise[k];
        // Float sums depend on their order, so a new note goes before those with a higher index
        // rather than at the end.
        auto it = std::find_if(part.active.begin(), part.active.end(),
                               [&](const Sounding& s) { return s.note > k; });
        return *part.active.insert(it, Sounding{k, ToneVoice(part.inst->tone, p.play.scale, p.play.hz,
                                                             p.play.gate, note.velocity, p.total, noise)});
    }

    void LoopStart(Part& part) {
        part.next = 0;
        if (!part.echo) return;
        part.ring = 0;
        // Reloaded on each turn rather than carried on, so every turn starts from the state the
        // whole render's final pass had. The plan stores the oldest sample first, which matches
        // ring 0.
        std::copy(part.plan->dry.begin(), part.plan->dry.end(), part.dry.begin());
        std::copy(part.plan->wet.begin(), part.plan->wet.end(), part.wet.begin());
    }

    float Sample(Part& part) {
        // Testing for equality is enough because at_ visits each sample and CanReadMusic requires
        // the starts to lie inside the loop.
        while (part.next < part.order.size() && part.plays[part.order[part.next]].play.at == at_) {
            const size_t k = part.order[part.next++];
            if (part.plays[k].total > 0) Start(part, k);
        }
        float bus = 0.0f;
        for (size_t a = 0; a < part.active.size();) {
            Sounding& s = part.active[a];
            bus += s.voice.Next();
            // After an erase the next voice moves into place `a`, so the index stays.
            if (s.voice.i >= s.voice.total)
                part.active.erase(part.active.begin() + static_cast<long>(a));
            else
                ++a;
        }
        if (!part.echo) return bus;
        const Echo& e = part.inst->echo;
        // The slot still holds the samples of exactly one delay ago; it must be read before the
        // new ones replace them. The formula has to match the one in ApplyEcho.
        const float wet = e.feedback * part.wet[part.ring] + part.dry[part.ring] * 1.0f;
        part.dry[part.ring] = bus;
        part.wet[part.ring] = wet;
        if (++part.ring == part.delay) part.ring = 0;
        return bus + e.mix * wet;
    }

    std::shared_ptr<const SoundRecipe> recipe_;
    std::shared_ptr<const MusicPlan> plan_;
    long frames_ = 0;
    long at_ = 0;  // loop sample the next Read starts at
    std::vector<Part> parts_;
};

}  // namespace

bool CanReadMusic(const SoundRecipe& r) {
    if (r.kind != SoundRecipe::Kind::Music) return false;
    const long n = static_cast<long>(RecipeFrames(r));
    const double step = r.StepSeconds();
    for (const auto& [name, inst] : r.instruments) {
        // The plan would hold no echo contents to load at the loop start.
        if (HasEcho(inst.echo) && EchoDelay(inst.echo) >= n) return false;
        for (const Note& note : inst.notes) {
            const NotePlay play = PlayOf(inst, note, step);
            // A start outside the loop would not be reached, and a tone longer than the loop would
            // still be sounding when its note starts again.
            if (play.at < 0 || play.at >= n || ToneSamples(inst.tone, play.gate) > n) return false;
        }
    }
    return true;
}

// Costs a full render, because the loudest sample is known only once the loop is mixed; the mix
// itself is then dropped.
std::shared_ptr<const MusicPlan> PlanMusic(const SoundRecipe& r) {
    auto plan = std::make_shared<MusicPlan>();
    std::vector<float> mix = MixMusic(r, plan.get());
    float top = 0.0f;
    for (float s : mix) top = std::max(top, std::fabs(s));
    plan->scaled = top > 1e-9f;
    // Same threshold and factor as Normalise, so the reader's level matches the whole clip's.
    plan->scale = plan->scaled ? r.peak / top : 1.0f;
    return plan;
}

std::unique_ptr<ClipReader> OpenMusicReader(std::shared_ptr<const SoundRecipe> recipe,
                                            std::shared_ptr<const MusicPlan> plan) {
    return std::make_unique<MusicReader>(std::move(recipe), std::move(plan));
}

}  // namespace zv
