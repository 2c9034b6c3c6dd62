/*
 * Turns a recipe's JSON text into a checked SoundRecipe, and evaluates curves and note names for
 * the rest of the audio code. ParseSoundRecipe picks effect or music by "kind" and hands the root
 * object to ParseEffect or ParseMusic, which both build their tones through ParseTone. The small
 * readers throw a RecipeError at the first bad value, so one parse reports one problem and a
 * half-filled recipe does not get out. Music must be read as instruments, then patterns, then
 * order, because tracks look up instruments and the order copies pattern notes into them.
 */
#include "engine/audio/SoundRecipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zv {

using nlohmann::json;

namespace {

// Limits curve times, layer starts and lengths, and whole loops; two error texts below spell out
// the 60 and must change with it.
constexpr float kMaxSeconds = 60.0f;
// Upper limit for pitch and cutoff curves; the synthesiser clamps again to what its sample rate
// can carry.
constexpr float kMaxHz = 20000.0f;

// Thrown inside the parser only; ParseSoundRecipe turns it into the error text.
struct RecipeError {
    // The finished message, entry included, ready to hand to the caller.
    std::string text;
};

// Being noreturn, it can close functions such as ParseWave without a dummy return value.
[[noreturn]] void Fail(const std::string& entry, const std::string& what) {
    throw RecipeError{entry + ": " + what};
}

// The root object has an empty path, so "tempo" stays "tempo", while "layers[0].env" and "attack"
// give "layers[0].env.attack".
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Refuses misspelt keys, which would otherwise quietly leave the default in place. At the root
// there is no path to name, so the key itself becomes the entry.
void OnlyKeys(const json& obj, const std::string& path, std::initializer_list<const char*> keys) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) Fail(path.empty() ? it.key() : path, "unknown key '" + it.key() + "'");
    }
}

// Hands the same value back, so a caller can check and bind it in one line.
const json& RequireObject(const json& v, const std::string& path) {
    if (!v.is_object()) Fail(path, "must be an object");
    return v;
}

// The fallback is returned without a range check, so a caller can pass a default that means "not
// given".
float Number(const json& obj, const char* key, float fallback, float lo, float hi, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    std::string entry = Join(path, key);
    if (!it->is_number()) Fail(entry, "must be a number");
    // Checked as a double, before narrowing to float.
    double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "must be between %g and %g", static_cast<double>(lo),
                      static_cast<double>(hi));
        Fail(entry, buf);
    }
    return static_cast<float>(v);
}

// Takes only numbers written as integers: 4 passes, 4.0 does not.
int Integer(const json& obj, const char* key, int fallback, int lo, int hi, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    std::string entry = Join(path, key);
    if (!it->is_number_integer()) Fail(entry, "must be a whole number");
    // The range is tested on the wide value, so 5000000000 is refused rather than cut down to some
    // int that happens to fit.
    long long v = it->get<long long>();
    if (v < lo || v > hi) Fail(entry, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<int>(v);
}

std::string Text(const json& obj, const char* key, const std::string& fallback, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_string()) Fail(Join(path, key), "must be text");
    return it->get<std::string>();
}

// Strictly a JSON boolean; 0 and 1 are refused.
bool Flag(const json& obj, const char* key, bool fallback, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) Fail(Join(path, key), "must be true or false");
    return it->get<bool>();
}

// Reads "slide" from the object that holds the curve, so a filter's cutoff has its own slide,
// independent of the tone's pitch.
Curve::Interp ParseInterp(const json& obj, const std::string& path) {
    std::string s = Text(obj, "slide", "exp", path);
    if (s == "exp") return Curve::Interp::Exp;
    if (s == "linear") return Curve::Interp::Linear;
    if (s == "step") return Curve::Interp::Step;
    Fail(Join(path, "slide"), "unknown slide '" + s + "' (exp, linear or step)");
}

// A number, or a list of [seconds, value] breakpoints with ascending times.
Curve ParseCurve(const json& obj, const char* key, float lo, float hi, const std::string& path) {
    // The key must be present, since at() throws otherwise; ParseTone tests for "freq" and
    // "cutoff" before calling.
    Curve c;
    c.interp = ParseInterp(obj, path);
    const json& v = obj.at(key);
    std::string entry = Join(path, key);
    // Shared by both forms of curve, so a constant and a breakpoint obey the same limits; `where`
    // names the exact point in the message.
    auto checkValue = [&](double x, const std::string& where) {
        if (!std::isfinite(x) || x < lo || x > hi) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "must be between %g and %g", static_cast<double>(lo),
                          static_cast<double>(hi));
            Fail(where, buf);
        }
        return static_cast<float>(x);
    };
    if (v.is_number()) {
        // A plain number becomes one point at time 0, which At holds for all times: 440 is stored
        // as (0, 440).
        c.points.push_back({0.0f, checkValue(v.get<double>(), entry)});
        return c;
    }
    // An empty list is refused because a curve without points means "no pitch given" to ParseMusic
    // and to the synthesiser.
    if (!v.is_array() || v.empty()) Fail(entry, "must be a number or a list of [seconds, value] points");
    for (size_t i = 0; i < v.size(); ++i) {
        std::string where = entry + "[" + std::to_string(i) + "]";
        const json& p = v[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            Fail(where, "must be a [seconds, value] pair");
        double t = p[0].get<double>();
        if (!std::isfinite(t) || t < 0.0 || t > kMaxSeconds)
            Fail(where, "time must be between 0 and 60 seconds");
        if (!c.points.empty() && t < c.points.back().first) Fail(where, "times must not go back");
        c.points.push_back({static_cast<float>(t), checkValue(p[1].get<double>(), where)});
    }
    return c;
}

Wave ParseWave(const std::string& s, const std::string& entry) {
    if (s == "sine") return Wave::Sine;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "triangle") return Wave::Triangle;
    if (s == "noise") return Wave::Noise;
    Fail(entry, "unknown wave '" + s + "' (sine, square, saw, triangle or noise)");
}

// An absent entry leaves depth at 0, which the synthesiser takes as off. An entry with only a
// rate, such as {"rate": 6}, also stays off because depth defaults to 0. The largest depth comes
// from the caller, as vibrato counts semitones and tremolo a fraction.
Modulation ParseModulation(const json& obj, const char* key, float maxDepth, const std::string& path) {
    Modulation m;
    auto it = obj.find(key);
    if (it == obj.end()) return m;
    std::string entry = Join(path, key);
    RequireObject(*it, entry);
    OnlyKeys(*it, entry, {"rate", "depth"});
    m.rate = Number(*it, "rate", 5.0f, 0.0f, 100.0f, entry);
    m.depth = Number(*it, "depth", 0.0f, 0.0f, maxDepth, entry);
    return m;
}

// Without the entry all fields stay 0, which means no echo, but an empty object {} switches on an
// audible one with the defaults below. Feedback is kept under 1 so that the echoes die away.
Echo ParseEcho(const json& obj, const std::string& path) {
    Echo e;
    auto it = obj.find("echo");
    if (it == obj.end()) return e;
    std::string entry = Join(path, "echo");
    RequireObject(*it, entry);
    OnlyKeys(*it, entry, {"delay", "feedback", "mix"});
    e.delay = Number(*it, "delay", 0.25f, 0.01f, 2.0f, entry);
    e.feedback = Number(*it, "feedback", 0.3f, 0.0f, 0.9f, entry);
    e.mix = Number(*it, "mix", 0.3f, 0.0f, 1.0f, entry);
    return e;
}

// Fields shared by effect layers and instruments; `extra` lists the keys the caller reads itself.
Tone ParseTone(const json& obj, const std::string& path, bool freqRequired,
               std::initializer_list<const char*> extra) {
    RequireObject(obj, path);
    // A new shared field has to be listed here as well as read below, or recipes that use it are
    // refused.
    static const char* const common[] = {"wave",   "freq", "slide",  "duty",    "gain",
                                         "detune", "env",  "filter", "vibrato", "tremolo"};
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known =
            std::any_of(std::begin(common), std::end(common), [&](const char* k) { return it.key() == k; }) ||
            std::any_of(extra.begin(), extra.end(), [&](const char* k) { return it.key() == k; });
        if (!known) Fail(path, "unknown key '" + it.key() + "'");
    }
    Tone t;
    // There is no default wave: a layer or instrument without one is an error.
    if (!obj.contains("wave")) Fail(path, "needs a wave");
    t.wave = ParseWave(Text(obj, "wave", "", path), Join(path, "wave"));
    // Instruments may leave out the pitch because their notes bring it. Noise may leave it out
    // anywhere and is then plain white noise, while with a pitch it is held for each period.
    if (obj.contains("freq")) {
        t.freq = ParseCurve(obj, "freq", 1.0f, kMaxHz, path);
    } else if (freqRequired && t.wave != Wave::Noise) {
        Fail(path, "needs a freq");
    }
    // The limits keep both the high and the low part of the square wave in existence.
    t.duty = Number(obj, "duty", 0.5f, 0.05f, 0.95f, path);
    t.gain = Number(obj, "gain", 1.0f, 0.0f, 4.0f, path);
    // In cents, so the limits are one octave down and one octave up.
    t.detune = Number(obj, "detune", 0.0f, -1200.0f, 1200.0f, path);
    if (auto it = obj.find("env"); it != obj.end()) {
        std::string entry = Join(path, "env");
        RequireObject(*it, entry);
        OnlyKeys(*it, entry, {"attack", "decay", "sustain", "release"});
        // The fallbacks are the Envelope's own defaults, so {"attack": 0.2} changes the attack and
        // leaves the other three alone.
        t.env.attack = Number(*it, "attack", t.env.attack, 0.0f, 10.0f, entry);
        t.env.decay = Number(*it, "decay", t.env.decay, 0.0f, 10.0f, entry);
        t.env.sustain = Number(*it, "sustain", t.env.sustain, 0.0f, 1.0f, entry);
        t.env.release = Number(*it, "release", t.env.release, 0.0f, 10.0f, entry);
    }
    if (auto it = obj.find("filter"); it != obj.end()) {
        std::string entry = Join(path, "filter");
        RequireObject(*it, entry);
        OnlyKeys(*it, entry, {"type", "cutoff", "slide", "q"});
        // The mere presence of "filter" turns filtering on: the type is low-pass unless named, and
        // None cannot be chosen.
        std::string type = Text(*it, "type", "lowpass", entry);
        if (type == "lowpass")
            t.filter.type = FilterType::LowPass;
        else if (type == "highpass")
            t.filter.type = FilterType::HighPass;
        else if (type == "bandpass")
            t.filter.type = FilterType::BandPass;
        else
            Fail(Join(entry, "type"), "unknown filter '" + type + "' (lowpass, highpass or bandpass)");
        // A cutoff has no usable default: an empty curve evaluates to 0, which the filter would
        // raise to its lowest frequency.
        if (!it->contains("cutoff")) Fail(entry, "needs a cutoff");
        t.filter.cutoff = ParseCurve(*it, "cutoff", 20.0f, kMaxHz, entry);
        t.filter.q = Number(*it, "q", 0.707f, 0.5f, 20.0f, entry);
    }
    // Up to 12 semitones, one octave, each way; the tremolo below can at most dip the level to
    // nothing.
    t.vibrato = ParseModulation(obj, "vibrato", 12.0f, path);
    t.tremolo = ParseModulation(obj, "tremolo", 1.0f, path);
    return t;
}

// One track line: whitespace-separated steps; "|" is a bar line. A note name ("C5", "F#4", "Bb3")
// starts a note and "C4+E4+G4" a chord, "x"/"X" a soft/loud hit at the instrument's own pitch, "." is
// a rest and "-" holds the notes before.
std::vector<Note> ParseTrack(const std::string& line, const std::string& entry, bool hasOwnPitch,
                             int& steps) {
    // `steps` counts the columns passed and doubles as the start of the next note. "C4+E4 - . x"
    // gives 4 steps: two notes at step 0 lasting 2 steps, a rest, and a hit at step 3.
    std::vector<Note> notes;
    size_t group = 0;  // first note of the last notes started together
    steps = 0;
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters because isspace is undefined for negative values, which non-ASCII bytes
        // can be in a plain char.
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        std::string tok = line.substr(i, j - i);
        i = j;
        // Counted from 1 for the reader of the message; bar lines do not count.
        const std::string where = "'" + tok + "' at step " + std::to_string(steps + 1);
        // Tokens are split at whitespace only, so a bar line needs space around it: "|C4" is read
        // as one token and refused as a note.
        if (tok == "|") continue;
        if (tok == ".") {
            ++steps;
            continue;
        }
        if (tok == "-") {
            // The last notes must end exactly here. In "C4 . -" the note ends at step 1 but the
            // hold stands at step 2, so it is an error, as is a hold at the very start.
            if (notes.empty() || notes[group].step + notes[group].steps != steps)
                Fail(entry, where + " holds no note");
            // A hold lengthens the whole chord, not just its last note.
            for (size_t k = group; k < notes.size(); ++k) ++notes[k].steps;
            ++steps;
            continue;
        }
        // Set before anything is added, so it points at the first note of this hit or chord.
        group = notes.size();
        if (tok == "x" || tok == "X") {
            if (!hasOwnPitch) Fail(entry, where + " needs the instrument to have a freq (or be noise)");
            // Frequency 0 marks a hit, which the synthesiser plays at the instrument's own pitch.
            notes.push_back(Note{steps, 1, 0.0f, tok == "X" ? 1.0f : 0.6f});
        } else {
            size_t a = 0;
            // The comparison includes the end so that an empty last piece is still examined: "C4+"
            // leaves an empty name after the plus, which is refused. After a proper last note `a`
            // lies one past the end and the loop stops.
            while (a <= tok.size()) {
                size_t b = tok.find('+', a);
                if (b == std::string::npos) b = tok.size();
                float f = NoteFrequency(std::string_view(tok).substr(a, b - a));
                if (f <= 0.0f) Fail(entry, where + " is not a note");
                notes.push_back(Note{steps, 1, f, 1.0f});
                a = b + 1;
            }
        }
        ++steps;
    }
    return notes;
}

// Patterns exist only while parsing: their notes are copied into the instruments at their place in
// the loop, and the recipe keeps no trace of the patterns.
void ParseMusic(const json& root, SoundRecipe& r) {
    OnlyKeys(root, "", {"kind", "tempo", "stepsPerBeat", "peak", "seed", "instruments", "patterns", "order"});
    // Tempo and steps per beat both have limits above 0, which StepSeconds relies on when it
    // divides by them.
    r.tempo = Number(root, "tempo", 120.0f, 40.0f, 300.0f, "");
    r.stepsPerBeat = Integer(root, "stepsPerBeat", 4, 1, 12, "");
    // Tested first because operator[] on a const JSON object must not be given a missing key.
    if (!root.contains("instruments")) Fail("instruments", "a music recipe needs instruments");
    const json& insts = RequireObject(root["instruments"], "instruments");
    if (insts.empty()) Fail("instruments", "a music recipe needs instruments");
    for (auto it = insts.begin(); it != insts.end(); ++it) {
        std::string entry = "instruments." + it.key();
        Instrument inst;
        // The three extra keys are the ones read just below; "start" and "length" belong to effect
        // layers and are refused here.
        inst.tone = ParseTone(*it, entry, false, {"octave", "gate", "echo"});
        inst.octave = Integer(*it, "octave", 0, -4, 4, entry);
        inst.gate = Number(*it, "gate", 0.85f, 0.05f, 1.0f, entry);
        inst.echo = ParseEcho(*it, entry);
        r.instruments[it.key()] = std::move(inst);
    }
    if (!root.contains("patterns")) Fail("patterns", "a music recipe needs patterns");
    const json& pats = RequireObject(root["patterns"], "patterns");
    struct Pattern {
        int steps = 0;
        // Each track's notes with its own step count, which may be shorter than the pattern's.
        std::map<std::string, std::pair<std::vector<Note>, int>> tracks;
    };
    std::map<std::string, Pattern> patterns;
    for (auto it = pats.begin(); it != pats.end(); ++it) {
        std::string entry = "patterns." + it.key();
        RequireObject(*it, entry);
        Pattern p;
        for (auto t = it->begin(); t != it->end(); ++t) {
            std::string tentry = entry + "." + t.key();
            auto inst = r.instruments.find(t.key());
            if (inst == r.instruments.end()) Fail(tentry, "no instrument called '" + t.key() + "'");
            if (!t->is_string()) Fail(tentry, "must be a line of steps");
            // Decides whether "x" hits are allowed: noise needs no pitch to sound.
            bool ownPitch = !inst->second.tone.freq.points.empty() || inst->second.tone.wave == Wave::Noise;
            int steps = 0;
            auto notes = ParseTrack(t->get<std::string>(), tentry, ownPitch, steps);
            // A blank line or one of bar lines only has no steps, and would make the divisions
            // below divide by zero.
            if (steps == 0) Fail(tentry, "has no steps");
            // The longest track sets the pattern's length.
            p.steps = std::max(p.steps, steps);
            p.tracks[t.key()] = {std::move(notes), steps};
        }
        if (p.steps == 0) Fail(entry, "has no tracks");
        // A shorter track repeats, so it must fit the pattern a whole number of times.
        for (auto& [name, track] : p.tracks)
            if (p.steps % track.second != 0)
                Fail(entry + "." + name, std::to_string(track.second) +
                                             " steps do not divide the pattern's " + std::to_string(p.steps));
        patterns[it.key()] = std::move(p);
    }
    if (!root.contains("order") || !root["order"].is_array() || root["order"].empty())
        Fail("order", "must be a list of pattern names");
    const json& order = root["order"];
    // Step at which the current pattern begins, counted from the loop start.
    int at = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        std::string entry = "order[" + std::to_string(i) + "]";
        if (!order[i].is_string()) Fail(entry, "must be a pattern name");
        auto p = patterns.find(order[i].get<std::string>());
        if (p == patterns.end()) Fail(entry, "no pattern called '" + order[i].get<std::string>() + "'");
        for (auto& [name, track] : p->second.tracks) {
            // Each track name was checked against the instruments above, so this lookup finds an
            // existing one and adds nothing.
            Instrument& inst = r.instruments[name];
            // A 4-step track in a 16-step pattern is laid four times: its note at step 2 lands 2,
            // 6, 10 and 14 steps after the pattern's start.
            for (int rep = 0; rep < p->second.steps / track.second; ++rep)
                for (Note n : track.first) {
                    // `n` is a copy, so the pattern's own notes keep their relative steps and the
                    // pattern can appear in the order again.
                    n.step += at + rep * track.second;
                    inst.notes.push_back(n);
                }
        }
        // Moves on by the pattern's length even for instruments that have no track in it; they
        // simply rest.
        at += p->second.steps;
    }
    r.totalSteps = at;
    // At tempo 120 with 4 steps per beat a step is 0.125 seconds, so 480 steps is the longest
    // loop.
    if (static_cast<float>(r.totalSteps) * r.StepSeconds() > kMaxSeconds)
        Fail("order", "the loop is longer than 60 seconds");
}

void ParseEffect(const json& root, SoundRecipe& r) {
    // "kind", "peak" and "seed" are read by ParseSoundRecipe but must be listed, because the check
    // covers the whole root object.
    OnlyKeys(root, "", {"kind", "peak", "seed", "length", "loop", "echo", "layers"});
    r.length = Number(root, "length", 0.0f, 0.0f, kMaxSeconds, "");
    r.loop = Flag(root, "loop", false, "");
    if (r.loop && r.length <= 0.0f) Fail("length", "a looping sound needs a length");
    r.echo = ParseEcho(root, "");
    if (!root.contains("layers") || !root["layers"].is_array() || root["layers"].empty())
        Fail("layers", "must be a list of at least one layer");
    const json& layers = root["layers"];
    for (size_t i = 0; i < layers.size(); ++i) {
        std::string entry = "layers[" + std::to_string(i) + "]";
        // A layer has no notes to take a pitch from, so one is required unless it is noise.
        Tone t = ParseTone(layers[i], entry, true, {"start", "length"});
        t.start = Number(layers[i], "start", 0.0f, 0.0f, kMaxSeconds, entry);
        t.length = Number(layers[i], "length", 0.1f, 0.0f, kMaxSeconds, entry);
        r.layers.push_back(std::move(t));
    }
}

}  // namespace

// With points (0, 100) and (1, 400), the value at 0.5 is 200 when exponential, 250 when linear and
// 100 when stepped. A curve without points gives 0.
float Curve::At(float t) const {
    if (points.empty()) return 0.0f;
    if (t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    // Finds the first point at or after t; the early returns above guarantee one exists, so the
    // search needs no bound.
    size_t i = 1;
    while (points[i].first < t) ++i;
    const auto& [t0, v0] = points[i - 1];
    const auto& [t1, v1] = points[i];
    if (interp == Interp::Step || t1 <= t0) return v0;
    float u = (t - t0) / (t1 - t0);
    // A ratio needs both values above 0, otherwise the straight line below is used. Parsed pitch
    // and cutoff curves start at 1 and 20 Hz, so they keep to the exponential.
    if (interp == Interp::Exp && v0 > 0.0f && v1 > 0.0f) return v0 * std::pow(v1 / v0, u);
    return v0 + (v1 - v0) * u;
}

// Reads a capital letter, an optional # or b, an optional minus and one digit. "Bb3" is 11 - 1 =
// 10 semitones in octave 3, so number 58, about 233 Hz. ParseTrack relies on 0 for anything else.
float NoteFrequency(std::string_view note) {
    if (note.size() < 2 || note.size() > 4) return 0.0f;
    // Octaves begin at C, which is why A and B stand at 9 and 11 although they come first in the
    // alphabet.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, semitones above C
    char letter = note[0];
    if (letter < 'A' || letter > 'G') return 0.0f;
    int semis = base[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        ++semis, ++i;
    else if (note[i] == 'b')
        --semis, ++i;
    // "C#" passes the length test above but has no octave left.
    if (i >= note.size()) return 0.0f;
    bool negative = note[i] == '-';
    if (negative) ++i;
    // Exactly one digit must remain, so "C10" is not a note.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return 0.0f;
    int octave = (note[i] - '0') * (negative ? -1 : 1);
    // The octave is the letter's, before the sharp or flat: "Cb4" is 59, the same pitch as "B3".
    int midi = (octave + 1) * 12 + semis;  // C4 = 60, A4 = 69
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

std::optional<SoundRecipe> ParseSoundRecipe(std::string_view text, const std::string& name,
                                            std::string& error) {
    // The last argument turns parse exceptions off, so broken JSON comes back as a discarded
    // value.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "(file): not valid JSON";
        return std::nullopt;
    }
    // The recipe is built inside the try, so a failure halfway drops it whole.
    try {
        RequireObject(root, "(file)");
        SoundRecipe r;
        r.name = name;
        std::string kind = Text(root, "kind", "effect", "");
        r.seed = static_cast<uint32_t>(Integer(root, "seed", 1, 0, 1 << 30, ""));
        if (kind == "effect") {
            r.kind = SoundRecipe::Kind::Effect;
            r.peak = Number(root, "peak", 0.9f, 0.01f, 1.0f, "");
            ParseEffect(root, r);
        } else if (kind == "music") {
            r.kind = SoundRecipe::Kind::Music;
            // Music defaults to a lower peak than effects do.
            r.peak = Number(root, "peak", 0.7f, 0.01f, 1.0f, "");
            ParseMusic(root, r);
        } else {
            Fail("kind", "unknown kind '" + kind + "' (effect or music)");
        }
        return r;
    } catch (const RecipeError& e) {
        error = e.text;
    } catch (const json::exception& e) {
        // Errors raised by the JSON library itself know no entry, so they are put down to the
        // file.
        error = std::string("(file): ") + e.what();
    }
    return std::nullopt;
}

}  // namespace zv
