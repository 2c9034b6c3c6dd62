#pragma once
// A sound written as data: layers of tones (oscillator, pitch curve, envelope, filter, vibrato,
// tremolo) for an effect, or instruments playing note patterns at a tempo for a music loop. Recipes
// are JSON files (content/sounds/*.json) checked when parsed; SoundSynth turns one into a clip.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv {

/// Oscillator shape.
enum class Wave { Sine, Square, Saw, Triangle, Noise };

/// A value over time: breakpoints (seconds, value) joined by steps, straight lines or exponential curves.
struct Curve {
    /// How the value moves between breakpoints.
    enum class Interp { Step, Linear, Exp };
    /// Breakpoints, times ascending; one point is a constant.
    std::vector<std::pair<float, float>> points;
    /// Joining between breakpoints.
    Interp interp = Interp::Exp;
    /// Value at t seconds (held before the first and after the last point).
    float At(float t) const;
    /// True when the curve holds one value.
    bool IsConstant() const { return points.size() <= 1; }
};

/// Attack-decay-sustain-release envelope (seconds; sustain is a level in [0, 1]).
struct Envelope {
    float attack = 0.005f;  ///< seconds from 0 to full level
    float decay = 0.05f;    ///< seconds from full level to sustain
    float sustain = 0.7f;   ///< level held until the gate closes
    float release = 0.08f;  ///< seconds from the gate's end to silence
};

/// Filter kind.
enum class FilterType { None, LowPass, HighPass, BandPass };

/// A resonant state-variable filter with a cutoff curve (Hz).
struct Filter {
    FilterType type = FilterType::None;  ///< kind
    Curve cutoff;                        ///< cutoff frequency in Hz over the tone's time
    float q = 0.707f;                    ///< resonance (0.5 .. 20)
};

/// Periodic modulation (vibrato in semitones, tremolo as a fraction of the level).
struct Modulation {
    float rate = 0.0f;   ///< Hz
    float depth = 0.0f;  ///< semitones (vibrato) or 0..1 (tremolo)
};

/// Feedback echo.
struct Echo {
    float delay = 0.0f;     ///< seconds (0 = none)
    float feedback = 0.0f;  ///< 0 .. 0.9
    float mix = 0.0f;       ///< level of the echoes, 0 .. 1
};

/// One tone: an oscillator shaped by curves; in music, one instrument's sound.
struct Tone {
    Wave wave = Wave::Sine;  ///< oscillator
    Curve freq;              ///< pitch in Hz over the tone's time (instruments: optional, scaled by the note)
    float duty = 0.5f;       ///< square wave's high fraction (0.05 .. 0.95)
    float gain = 1.0f;       ///< level of this tone in the mix
    float detune = 0.0f;     ///< cents
    Envelope env;            ///< level over time
    Filter filter;           ///< colour
    Modulation vibrato;      ///< pitch wobble
    Modulation tremolo;      ///< level wobble
    float start = 0.0f;      ///< effect layers: seconds after the sound starts
    float length = 0.1f;     ///< effect layers: seconds the gate stays open (release follows)
};

/// One note of a music track.
struct Note {
    int step = 0;           ///< step at which it starts, from the loop start
    int steps = 1;          ///< length in steps (held with "-")
    float freq = 0.0f;      ///< Hz; 0 = the instrument's own pitch (drum hit)
    float velocity = 1.0f;  ///< level 0..1
};

/// An instrument of a music loop.
struct Instrument {
    Tone tone;                ///< its sound
    int octave = 0;           ///< octaves added to every note
    float gate = 0.85f;       ///< fraction of a note's length the gate stays open
    Echo echo;                ///< echo on this instrument
    std::vector<Note> notes;  ///< the whole loop's notes, in order
};

/// A parsed, checked recipe.
struct SoundRecipe {
    /// Effect (layers) or music (instruments over patterns).
    enum class Kind { Effect, Music };
    Kind kind = Kind::Effect;
    std::string name;                               ///< clip name
    float peak = 0.9f;                              ///< loudest sample after normalising (0..1)
    float length = 0.0f;                            ///< effect: seconds (0 = until the last layer has faded)
    bool loop = false;                              ///< effect: make it seamless to loop
    uint32_t seed = 1;                              ///< noise seed
    std::vector<Tone> layers;                       ///< effect layers
    Echo echo;                                      ///< effect: echo on the mix
    float tempo = 120.0f;                           ///< music: beats per minute
    int stepsPerBeat = 4;                           ///< music: steps in one beat
    int totalSteps = 0;                             ///< music: steps in the loop
    std::map<std::string, Instrument> instruments;  ///< music: by name

    /// Seconds of one music step.
    float StepSeconds() const { return 60.0f / (tempo * static_cast<float>(stepsPerBeat)); }
};

/// Parses and checks a recipe from JSON text. On failure returns nothing and sets error to
/// "<entry>: <what is wrong>".
std::optional<SoundRecipe> ParseSoundRecipe(std::string_view json, const std::string& name,
                                            std::string& error);

/// Frequency of a note name ("A4" = 440 Hz, "C#5", "Bb3"); 0 when it is not a note.
float NoteFrequency(std::string_view note);

}  // namespace zv
