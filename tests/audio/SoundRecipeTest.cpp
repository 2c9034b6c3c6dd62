// Sound recipes: parsing and checking, synthesis (determinism, length, pitch, seamless loops) and the
// game's own sound set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundSynth.h"
#include "engine/audio/WavFile.h"
#include "engine/util/Log.h"

using namespace zv;

namespace {

// Takes sound recipes from JSON text to finished samples and checks each stage. The early tests
// keep their recipes inline: Parse gives a SoundRecipe, SynthesizeSound gives a clip, and the
// clip's samples are judged by peak, neighbouring steps or zero crossings. The library tests load
// folders instead, where a clip knows its length at once but makes its samples later, so a check
// that Made() is false has to come before Samples() or SynthesizeAll. LogCapture collects the log
// lines that the folder tests count or expect to be absent.
SoundRecipe Parse(const std::string& json) {
    std::string error;
    auto r = ParseSoundRecipe(json, "test", error);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one. After a failure the caller goes on with an
    // empty recipe.
    EXPECT_TRUE(r.has_value()) << error;
    return r ? *r : SoundRecipe{};
}

// Counts sign changes between neighbours in [from, to), with zero taken as positive. The pair that
// straddles from is left out, and to must not exceed the vector's size. A steady tone crosses
// twice per cycle, so the count is about 2 * frequency * seconds.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
}

// Captures log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink holds a pointer to this object, so a capture has to stay where it was built; a
        // copy or a move would leave the sink writing to the old one.
        Log::SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    }
    // Runs before lines is destroyed, so no later message can reach a dead vector.
    ~LogCapture() { Log::SetSink(nullptr); }
};

// With no attack, decay or release and full sustain, the envelope leaves the wave alone and adds
// nothing to the half second.
const char* kFlatSine = R"({ "layers": [ { "wave": "sine", "freq": 441, "length": 0.5,
    "env": { "attack": 0, "decay": 0, "sustain": 1, "release": 0 } } ] })";

}  // namespace

// Octaves count from C, so B3 lies a semitone below C4, and a sharp equals the flat above it (C#4
// and Db4). A negative octave is valid, as in E-1. A name that does not parse gives 0 Hz: an
// unknown or lowercase letter, a missing octave, a two-digit octave or empty text.
TEST(SoundRecipe, NoteNames) {
    struct Case {
        const char* note;
        float hz;
    } cases[] = {{"A4", 440.0f},   {"A5", 880.0f}, {"C4", 261.626f}, {"C#4", 277.183f}, {"Db4", 277.183f},
                 {"B3", 246.942f}, {"A0", 27.5f},  {"E-1", 10.301f}, {"H4", 0.0f},      {"A", 0.0f},
                 {"A44", 0.0f},    {"a4", 0.0f},   {"C#", 0.0f},     {"", 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.note), c.hz, 0.01f) << c.note;
}

// Each case pairs a faulty recipe with the path of the entry at fault and the reason. Layer and
// curve indices count from 0, but steps within a pattern count from 1, so the Q4 in "C4 Q4" is at
// step 2.
TEST(SoundRecipe, BadRecipesNameTheEntry) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"not json", "(file): not valid JSON"},
        {"[1, 2]", "(file): must be an object"},
        {R"({ "kind": "song" })", "kind: unknown kind 'song'"},
        {R"({ "layers": [] })", "layers: must be a list"},
        {R"({ "layers": [ { "wave": "sinus", "freq": 440 } ] })", "layers[0].wave: unknown wave 'sinus'"},
        {R"({ "layers": [ { "wave": "sine" } ] })", "layers[0]: needs a freq"},
        {R"({ "layers": [ { "wave": "sine", "freq": -5 } ] })",
         "layers[0].freq: must be between 1 and 20000"},
        {R"({ "layers": [ { "wave": "sine", "freq": [[0.2, 100], [0.1, 200]] } ] })",
         "layers[0].freq[1]: times must not go back"},
        {R"({ "layers": [ { "wave": "sine", "freq": [[0, "x"]] } ] })",
         "layers[0].freq[0]: must be a [seconds, value] pair"},
        {R"({ "layers": [ { "wave": "sine", "freq": 440, "env": { "atack": 0.1 } } ] })",
         "layers[0].env: unknown key 'atack'"},
        {R"({ "layers": [ { "wave": "sine", "freq": 440, "env": { "sustain": 2 } } ] })",
         "layers[0].env.sustain: must be between 0 and 1"},
        {R"({ "layers": [ { "wave": "noise", "filter": { "type": "comb", "cutoff": 100 } } ] })",
         "layers[0].filter.type: unknown filter 'comb'"},
        {R"({ "layers": [ { "wave": "noise", "filter": { "type": "lowpass" } } ] })",
         "layers[0].filter: needs a cutoff"},
        {R"({ "loop": true, "layers": [ { "wave": "noise" } ] })", "length: a looping sound needs a length"},
        {R"({ "length": "long", "layers": [ { "wave": "noise" } ] })", "length: must be a number"},
        {R"({ "kind": "music", "patterns": {}, "order": [] })",
         "instruments: a music recipe needs instruments"},
        {R"({ "kind": "music", "instruments": { "a": { "wave": "sine" } }, "patterns": { "P": { "b": "C4" } }, "order": ["P"] })",
         "patterns.P.b: no instrument called 'b'"},
        {R"({ "kind": "music", "instruments": { "a": { "wave": "sine" } }, "patterns": { "P": { "a": "C4 Q4" } }, "order": ["P"] })",
         "patterns.P.a: 'Q4' at step 2 is not a note"},
        {R"({ "kind": "music", "instruments": { "a": { "wave": "sine" } }, "patterns": { "P": { "a": "- C4" } }, "order": ["P"] })",
         "patterns.P.a: '-' at step 1 holds no note"},
        {R"({ "kind": "music", "instruments": { "a": { "wave": "sine" } }, "patterns": { "P": { "a": "x ." } }, "order": ["P"] })",
         "patterns.P.a: 'x' at step 1 needs the instrument to have a freq"},
        {R"({ "kind": "music", "instruments": { "a": { "wave": "sine" }, "b": { "wave": "noise" } },
              "patterns": { "P": { "a": "C4 . . .", "b": "x . x" } }, "order": ["P"] })",
         "patterns.P.b: 3 steps do not divide the pattern's 4"},
        {R"({ "kind": "music", "instruments": { "a": { "wave": "sine" } }, "patterns": { "P": { "a": "C4" } }, "order": ["Q"] })",
         "order[0]: no pattern called 'Q'"},
        {R"({ "kind": "music", "tempo": 40, "instruments": { "a": { "wave": "sine" } },
              "patterns": { "P": { "a": "C4 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . ." } },
              "order": ["P", "P", "P", "P", "P", "P", "P", "P"] })",
         "order: the loop is longer than 60 seconds"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSoundRecipe(c.json, "t", error).has_value()) << c.json;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: the message may go on after the expected text, but nothing may come before
        // it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(SoundSynth, SameRecipeSameSamplesAndLengthFromTheLayers) {
    const char* json = R"({ "seed": 7, "layers": [
        { "wave": "noise", "length": 0.1, "env": { "release": 0.05 }, "filter": { "type": "lowpass", "cutoff": [[0, 5000], [0.1, 300]] } },
        { "wave": "square", "freq": [[0, 300], [0.2, 900]], "start": 0.1, "length": 0.2, "env": { "release": 0.1 } } ] })";
    SoundRecipe r = Parse(json);
    AudioClipPtr a = SynthesizeSound(r);
    AudioClipPtr b = SynthesizeSound(r);
    EXPECT_EQ(a->samples, b->samples);
    // The clip lasts until its latest layer has died away: the noise ends at 0.1 + 0.05 = 0.15 s,
    // the square at 0.1 start + 0.2 length + 0.1 release = 0.4 s. One sample of rounding is
    // allowed.
    EXPECT_NEAR(a->Length(), 0.4f, 1.0f / AudioClip::kSampleRate);
    float peak = 0;
    for (float s : a->ToFloat()) peak = std::max(peak, std::fabs(s));
    // Two layers are mixed here, yet the loudest sample comes out at 0.9. The tolerance is wider
    // than one 16-bit step, about 0.00003.
    EXPECT_NEAR(peak, 0.9f, 1e-4f);
    r.seed = 8;  // another seed changes the noise
    EXPECT_NE(SynthesizeSound(r)->samples, a->samples);
}

TEST(SoundSynth, PitchCurveSetsTheFrequency) {
    AudioClipPtr flat = SynthesizeSound(Parse(kFlatSine));
    // Half a second at 44100 samples per second; the ranges counted below rely on this size.
    ASSERT_EQ(flat->samples.size(), 22050u);
    EXPECT_NEAR(ZeroCrossings(flat->ToFloat(), 0, 22050), 441, 2);  // 441 Hz for half a second
    AudioClipPtr sweep =
        SynthesizeSound(Parse(R"({ "layers": [ { "wave": "square", "freq": [[0, 441], [0.25, 882]],
        "slide": "step", "length": 0.5, "env": { "attack": 0, "decay": 0, "sustain": 1, "release": 0 } } ] })"));
    const std::vector<float> wave = sweep->ToFloat();
    // Sample 11025 is 0.25 s, exactly where the curve changes pitch. The first half holds 441 *
    // 0.25 = 110.25 cycles, so about 220 crossings, and the second twice as many. If the step
    // slide glided instead, the first half would average 661.5 Hz and give about 330.
    int first = ZeroCrossings(wave, 0, 11025), second = ZeroCrossings(wave, 11025, 22050);
    EXPECT_NEAR(first, 220, 3);
    EXPECT_NEAR(second, 441, 3);
}

TEST(SoundSynth, LoopingEffectJoinsSeamlessly) {
    // 97 Hz makes 48.5 cycles in half a second, so the wave does not fit the loop by itself. The
    // layer is also longer than the loop, and the recipe's own length decides the clip's size.
    AudioClipPtr c = SynthesizeSound(Parse(R"({ "length": 0.5, "loop": true, "layers": [
        { "wave": "saw", "freq": 97, "length": 1, "env": { "attack": 0, "decay": 0, "sustain": 1, "release": 0 } } ] })"));
    ASSERT_EQ(c->samples.size(), 22050u);
    // The jump across the loop point is no larger than an ordinary step of the wave.
    const std::vector<float> wave = c->ToFloat();
    float maxStep = 0;
    for (size_t i = 1; i < wave.size(); ++i) maxStep = std::max(maxStep, std::fabs(wave[i] - wave[i - 1]));
    EXPECT_LE(std::fabs(wave.front() - wave.back()), maxStep + 1e-4f);
}

TEST(SoundSynth, MusicLoopLengthFollowsTempoStepsAndOrder) {
    const char* json = R"({ "kind": "music", "tempo": 120, "stepsPerBeat": 4,
        "instruments": { "bass": { "wave": "triangle", "env": { "release": 0.3 } }, "hat": { "wave": "noise" } },
        "patterns": { "A": { "bass": "C3 - - . E3 . G3 - | C3+E3+G3 - - - . . . .", "hat": "x . X ." } },
        "order": ["A", "A", "A"] })";
    SoundRecipe r = Parse(json);
    // The bass line has 16 steps, the bar sign not being one, and the order plays the pattern
    // three times: 3 * 16 = 48. The hat's 4 steps repeat to fill each pattern.
    EXPECT_EQ(r.totalSteps, 48);
    EXPECT_EQ(r.instruments["hat"].notes.size(), 24u);       // 2 hits, repeated 4 times per pattern
    EXPECT_EQ(r.instruments["bass"].notes.size(), 3u * 6u);  // 3 notes and a 3-note chord
    // C3 followed by two dashes is one note held for three steps; the dot after them ends it.
    EXPECT_EQ(r.instruments["bass"].notes[0].steps, 3);
    AudioClipPtr c = SynthesizeSound(r);
    // At 120 beats a minute and 4 steps a beat, a step lasts 60 / 120 / 4 = 0.125 s, which makes 6
    // s. The bass's 0.3 s release does not lengthen the loop.
    EXPECT_NEAR(c->Length(), 48 * 0.125f, 1e-4f);
    EXPECT_EQ(SynthesizeSound(r)->samples, c->samples);
}

TEST(SoundSynth, MusicTailsWrapToTheLoopStart) {
    // A note on the last step rings on past the loop's end: its tail is heard at the start.
    SoundRecipe r = Parse(R"({ "kind": "music", "tempo": 120,
        "instruments": { "pad": { "wave": "sine", "env": { "attack": 0, "decay": 0, "sustain": 1, "release": 0.5 } } },
        "patterns": { "A": { "pad": ". . . . . . . A4" } }, "order": ["A"] })");
    AudioClipPtr c = SynthesizeSound(r);
    float early = 0;
    // The pattern begins with seven rests, so sound in the first 2000 samples, about 45 ms, can
    // only be the tail of the last note.
    for (size_t i = 0; i < 2000; ++i) early = std::max(early, std::fabs(c->At(i)));
    EXPECT_GT(early, 0.1f);
}

TEST(SoundLibrary, BadFilesAreLoggedWithFileAndEntryAndLeftOut) {
    LogCapture log;
    SoundLibrary lib;
    EXPECT_EQ(lib.LoadDirectory(ZV_TEST_DATA_DIR), 1);
    ASSERT_NE(lib.Find("good_beep"), nullptr);
    EXPECT_EQ(lib.Find("bad_wave"), nullptr);
    EXPECT_EQ(lib.Find("truncated"), nullptr);
    // One line for each refused file, with bad_wave before truncated, so the checks by index below
    // depend on the order in which the folder is loaded.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("bad_wave.json: layers[1].wave: unknown wave 'sinus'"), std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[1].find("truncated.json: (file): not valid JSON"), std::string::npos) << log.lines[1];
    EXPECT_EQ(lib.LoadFile("/no/such/sound.json"), nullptr);
    EXPECT_EQ(lib.LoadDirectory("/no/such/folder"), 0);
    // The missing file and the missing folder each add one line to the two from before.
    EXPECT_EQ(log.lines.size(), 4u);
}

// Without a sound device nothing is synthesised, yet a clip plays exactly as long as its samples would;
// the worker and a player asking at the same time get the same samples, made once.
TEST(SoundLibrary, SilentPlayKeepsTimeWithoutSynthesisAndTheWorkerMakesTheSamples) {
    SoundLibrary lib;
    ASSERT_EQ(lib.LoadDirectory(ZV_TEST_DATA_DIR), 1);
    AudioClipPtr clip = lib.Find("good_beep");
    ASSERT_NE(clip, nullptr);
    SilentAudioBackend silent;
    VoiceId v = silent.CreateVoice();
    silent.SetClip(v, clip);
    silent.Play(v);
    // Stops 0.01 s short of the end; the next update of 0.02 s then passes it by the same margin.
    silent.Update(clip->Length() - 0.01f);
    EXPECT_TRUE(silent.IsPlaying(v));
    silent.Update(0.02f);
    EXPECT_FALSE(silent.IsPlaying(v));
    // Has to come before the first call to Samples(), which would make them.
    EXPECT_FALSE(clip->Made());

    lib.SynthesizeAll(true);
    const std::vector<int16_t>& pcm = clip->Samples();  // made here or by the worker, once
    EXPECT_TRUE(clip->Made());
    EXPECT_EQ(pcm.size(), clip->frames);
    std::string error;
    std::ifstream in(std::string(ZV_TEST_DATA_DIR) + "/good_beep.json");
    std::stringstream text;
    text << in.rdbuf();
    auto recipe = ParseSoundRecipe(text.str(), "good_beep", error);
    ASSERT_TRUE(recipe) << error;
    // The recipe is parsed again from its file and synthesised apart from the library, so the clip
    // is compared with an independent result.
    EXPECT_EQ(pcm, SynthesizeSound(*recipe)->samples);
}

// The game's sound set loads cleanly and every clip is usable. Set ZV_SOUND_DUMP_DIR to also write
// each clip as a WAV file to listen to.
TEST(SoundSet, EveryGameSoundLoads) {
    LogCapture log;
    SoundLibrary lib;
    int loaded = lib.LoadDirectory(std::string(ZV_CONTENT_DIR) + "/sounds");
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    struct Want {
        const char* name;
        float minSeconds, maxSeconds;
    } wants[] = {{"coin", 0.1f, 0.6f},         {"key", 0.2f, 1.5f},
                 {"powerup", 0.2f, 1.5f},      {"jump", 0.1f, 0.5f},
                 {"roll", 0.1f, 0.6f},         {"swipe", 0.1f, 0.5f},
                 {"land", 0.05f, 0.4f},        {"stumble", 0.1f, 0.8f},
                 {"crash", 0.4f, 2.0f},        {"hoverboard_start", 0.3f, 1.5f},
                 {"magnet_hum", 0.5f, 3.0f},   {"jetpack_loop", 0.5f, 3.0f},
                 {"button", 0.02f, 0.2f},      {"countdown_beep", 0.1f, 0.5f},
                 {"new_record", 0.8f, 3.0f},   {"mystery_box_open", 0.3f, 2.0f},
                 {"music_menu", 8.0f, 40.0f},  {"music_run", 8.0f, 40.0f},
                 {"music_bonus", 8.0f, 40.0f}, {"broken_glass", 0.2f, 1.0f},
                 {"trampoline", 0.2f, 1.0f},   {"rocket", 0.3f, 1.5f},
                 {"hoverbike", 0.3f, 1.5f},    {"hoverboard_lost", 0.2f, 1.0f},
                 {"revive", 0.3f, 1.5f},       {"chaser_near", 0.2f, 1.0f},
                 {"chaser_far", 0.2f, 1.0f},   {"tap_play", 0.1f, 0.5f},
                 {"run_start", 0.2f, 1.0f},    {"surprise", 0.2f, 1.0f},
                 {"bonus_text", 0.1f, 0.5f},   {"show_message", 0.1f, 0.5f},
                 {"bonus_box", 0.3f, 1.5f},    {"voice_001", 0.2f, 1.0f},
                 {"voice_002", 0.2f, 1.0f},    {"voice_003", 0.2f, 1.0f},
                 {"voice_004", 0.2f, 1.0f},    {"voice_005", 0.2f, 1.0f},
                 {"voice_006", 0.2f, 1.0f},    {"voice_007", 0.2f, 1.0f}};
    // Null when the variable is not set, and then no files are written.
    const char* dump = std::getenv("ZV_SOUND_DUMP_DIR");
    int listed = 0;
    for (const Want& w : wants) {
        AudioClipPtr c = lib.Find(w.name);
        ASSERT_NE(c, nullptr) << w.name;
        // Loading synthesises nothing; the length the clip carries is the one its samples have.
        EXPECT_FALSE(c->Made()) << w.name;
        // Taken before Samples() runs, so the length promised at load is compared with what
        // synthesis delivers.
        const size_t frames = c->frames;
        EXPECT_EQ(c->Samples().size(), frames) << w.name;
        EXPECT_GE(c->Length(), w.minSeconds) << w.name;
        EXPECT_LE(c->Length(), w.maxSeconds) << w.name;
        double sum = 0;
        float peak = 0;
        for (float s : c->ToFloat()) {
            ASSERT_TRUE(std::isfinite(s)) << w.name;
            peak = std::max(peak, std::fabs(s));
            sum += double(s) * s;
        }
        EXPECT_LE(peak, 1.0f) << w.name;
        // Root mean square over the whole clip: a single loud click in a silent clip would pass a
        // peak test but not this one.
        EXPECT_GT(std::sqrt(sum / c->Samples().size()), 0.02) << w.name << " is nearly silent";
        ++listed;
        if (dump) {
            EXPECT_TRUE(WriteWav(std::string(dump) + "/" + w.name + ".wav", *c));
        }
    }
    // Each listed name was found above, so a difference means the folder holds a recipe without an
    // entry in wants. A new sound needs a line there, with its shortest and longest allowed
    // length.
    EXPECT_EQ(loaded, listed) << "a recipe in content/sounds is not listed here";
}

// A music loop read in pieces of uneven sizes is sample for sample the whole loop, through two loop
// points (the notes ringing over the end, the echoes and the noise all go on), and again after a rewind.
TEST(SoundSet, MusicReadInPiecesIsTheWholeLoopAcrossItsEnd) {
    SoundLibrary lib;
    ASSERT_GT(lib.LoadDirectory(std::string(ZV_CONTENT_DIR) + "/sounds"), 0);
    int loops = 0;
    for (const char* name : {"music_menu", "music_run", "music_bonus"}) {
        AudioClipPtr clip = lib.Find(name);
        ASSERT_NE(clip, nullptr) << name;
        ASSERT_TRUE(clip->ReadsInPieces()) << name;
        std::unique_ptr<ClipReader> reader = clip->OpenReader();
        ASSERT_NE(reader, nullptr);
        // Checked before Samples() below, which does make the whole copy to compare with.
        EXPECT_FALSE(clip->Made()) << name << ": reading keeps no whole copy";
        const std::vector<int16_t>& whole = clip->Samples();
        const size_t n = whole.size();
        // Reads count samples on from where the reader stands and compares them with the loop
        // repeated from its first sample, so the reader must be at the start of the loop on each
        // call.
        auto check = [&](size_t count, const char* when) {
            std::vector<int16_t> got(count);
            const size_t sizes[] = {1, 7, 4096, 11025, 333, 20000};
            for (size_t at = 0, k = 0; at < count; ++k) {
                // The last piece is cut to what is left, so the buffer is never overrun.
                const size_t part = std::min(sizes[k % 6], count - at);
                reader->Read(got.data() + at, part);
                at += part;
            }
            size_t wrong = 0, first = count;
            for (size_t i = 0; i < count; ++i)
                if (got[i] != whole[i % n] && wrong++ == 0) first = i;
            EXPECT_EQ(wrong, 0u) << name << " " << when << ": first different sample " << first
                                 << " (loop of " << n << ")";
        };
        // Two and a half loops cross the end at n and at 2n, and leave the reader in the middle of
        // a loop, so the rewind that follows has something to undo.
        check(n * 2 + n / 2, "from the start");
        reader->Rewind();
        check(n + 5000, "after a rewind");
        ++loops;
    }
    EXPECT_EQ(loops, 3);
}
