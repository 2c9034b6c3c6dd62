// The OpenAL backend on a loopback device: real mixed samples show pitch, gain, looping and the end
// of a clip.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/audio/al/OpenALBackend.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"

using namespace zv;

namespace {

AudioClipPtr Sine(float hz, float seconds, float amplitude = 0.8f) {
    size_t n = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    std::vector<float> wave(n);
    for (size_t i = 0; i < n; ++i)
        wave[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * i / AudioClip::kSampleRate);
    return AudioClip::FromFloat("sine", wave);
}

struct Loopback : ::testing::Test {
    Engine engine;
    OpenALBackend* al = nullptr;
    AudioSource* source = nullptr;

    void SetUp() override {
        auto b = OpenALBackend::CreateLoopback();
        if (!b) GTEST_SKIP() << "OpenAL Soft loopback device not available";
        al = b.get();
        engine.System<AudioSystem>().SetBackend(std::move(b));
        source = engine.CreateObject("speaker")->AddComponent<AudioSource>();
    }
    // Left channel of frames rendered after skipping the first few ms (gain and pitch ramps).
    std::vector<float> Render(int frames, int skip = 2048) {
        std::vector<float> stereo(2 * static_cast<size_t>(skip + frames));
        al->RenderSamples(stereo.data(), skip + frames);
        std::vector<float> left(frames);
        for (int i = 0; i < frames; ++i) left[i] = stereo[2 * (skip + i)];
        return left;
    }
    static int ZeroCrossings(const std::vector<float>& s) {
        int n = 0;
        for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
        return n;
    }
    static double Rms(const std::vector<float>& s) {
        double sum = 0;
        for (float v : s) sum += double(v) * v;
        return std::sqrt(sum / s.size());
    }
};

}  // namespace

TEST_F(Loopback, PitchTwoDoublesTheZeroCrossingRate) {
    source->clip = Sine(441.0f, 2.0f);
    source->Play();
    int base = ZeroCrossings(Render(22050));
    EXPECT_NEAR(base, 441, 4);  // 441 Hz over half a second: 441 crossings
    source->pitch = 2.0f;
    source->Play();
    engine.Step(0.02f);  // the system hands the new pitch to the voice
    int doubled = ZeroCrossings(Render(22050));
    EXPECT_NEAR(double(doubled) / base, 2.0, 0.03);
}

TEST_F(Loopback, VolumeHalfHalvesTheRms) {
    source->clip = Sine(440.0f, 2.0f);
    source->Play();
    double full = Rms(Render(22050));
    EXPECT_GT(full, 0.1);
    source->volume = 0.5f;
    engine.Step(0.02f);
    double half = Rms(Render(22050, 4096));
    EXPECT_NEAR(half / full, 0.5, 0.02);
    source->mute = true;
    engine.Step(0.02f);
    EXPECT_LT(Rms(Render(4410, 4096)), 1e-4);
}

TEST_F(Loopback, OneShotEndsAndLoopGoesOn) {
    source->clip = Sine(440.0f, 0.1f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Render(8820, 0);  // 0.2 s
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(Rms(Render(4410, 0)), 1e-4);

    source->loop = true;
    source->Play();
    Render(8820, 0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(Rms(Render(4410, 0)), 0.1);
}

TEST_F(Loopback, SharedClipUsesOneBufferFreedWhenUnused) {
    auto clip = Sine(440.0f, 0.5f);
    source->clip = clip;
    auto* second = engine.CreateObject("other")->AddComponent<AudioSource>();
    second->clip = clip;
    source->Play();
    second->Play();
    EXPECT_EQ(al->BufferCount(), 1u);
    engine.Destroy(&source->gameObject());
    engine.Destroy(&second->gameObject());
    clip.reset();
    for (int i = 0; i < 130; ++i) engine.Step(0.01f);
    EXPECT_EQ(al->BufferCount(), 0u);
}

// A clip long enough to be streamed: a tone whose loudness rises along the clip, so that a part played
// at the wrong place or twice shows in the samples.
AudioClipPtr Swell(float seconds) {
    const size_t n = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    std::vector<float> wave(n);
    for (size_t i = 0; i < n; ++i)
        wave[i] = (0.1f + 0.8f * i / n) *
                  std::sin(2.0f * std::numbers::pi_v<float> * 331.0f * i / AudioClip::kSampleRate);
    return AudioClip::FromFloat("swell", wave);
}

// A clip made from its recipe lets its samples go once OpenAL holds them, is heard all the same, and
// makes the same samples again when asked.
TEST_F(Loopback, UploadedRecipeClipKeepsNoCopyAndIsMadeAgainTheSame) {
    SoundLibrary sounds;
    ASSERT_GT(sounds.LoadDirectory(std::string(ZV_CONTENT_DIR) + "/sounds"), 0);
    AudioClipPtr coin = sounds.Find("coin");
    ASSERT_NE(coin, nullptr);
    const std::vector<int16_t> first = coin->Samples();
    source->clip = coin;
    source->Play();
    EXPECT_EQ(al->BufferCount(), 1u);
    EXPECT_FALSE(coin->Made());
    sounds.SynthesizeAll(false);  // making ahead passes over a clip already uploaded
    EXPECT_FALSE(coin->Made());
    EXPECT_GT(Rms(Render(4096, 512)), 0.01);
    EXPECT_EQ(coin->Samples(), first);
}

struct Streamed : Loopback {
    AudioClipPtr clip;
    std::vector<float> heard;  // left channel from the Play
    // Renders seconds of sound a frame (1/60 s) at a time, with the engine's update between, as the game
    // does.
    void Play(float seconds) {
        const int frame = AudioClip::kSampleRate / 60;
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            std::vector<float> part = Render(frame, 0);
            heard.insert(heard.end(), part.begin(), part.end());
            engine.Step(1.0f / 60.0f);
        }
    }
    // How loud the clip is heard (the output's pan gain), from a stretch well after the start.
    double Gain() const {
        double num = 0, den = 0;
        for (size_t i = 4096; i < 44100; ++i)
            num += heard[i] * clip->At(i), den += double(clip->At(i)) * clip->At(i);
        return num / den;
    }
    // The largest difference between what was heard from `from` on and the clip from sample `at` on.
    double Worst(size_t from, size_t at, size_t count, double gain) const {
        double worst = 0;
        for (size_t i = 0; i < count; ++i)
            worst = std::max(worst, std::fabs(heard[from + i] - gain * clip->At((at + i) % clip->frames)));
        return worst;
    }
};

TEST_F(Streamed, LongClipPlaysSampleForSampleAndLoopsWithoutAGap) {
    clip = Swell(OpenALBackend::kStreamSeconds + 0.5f);
    source->clip = clip;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(al->Streams(source->voice_));
    EXPECT_EQ(al->BufferCount(), 0u);  // nothing of it is copied into OpenAL whole
    Play(2.0f * clip->Length() + 0.5f);
    const double gain = Gain();
    EXPECT_GT(gain, 0.3);
    // Every sample in place, through every refill and both loop points.
    EXPECT_LT(Worst(4096, 4096, heard.size() - 4096, gain), 2e-3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 0.05f);  // two whole loops and half a second
}

TEST_F(Streamed, PausedMovedAndResumedPlaysFromTheNewPlaceAndEndsWithoutLoop) {
    clip = Swell(OpenALBackend::kStreamSeconds + 1.0f);
    source->clip = clip;
    source->Play();
    Play(1.0f);
    const double gain = Gain();
    source->Pause();
    Play(1.0f);
    EXPECT_TRUE(al->IsPaused(source->voice_));
    EXPECT_FALSE(source->isPlaying());
    double paused = 0;
    for (size_t i = 44100 + 2048; i < heard.size(); ++i)
        paused = std::max(paused, double(std::fabs(heard[i])));
    EXPECT_LT(paused, 1e-4);
    source->SetTime(3.0f);
    source->UnPause();
    const size_t resumed = heard.size();
    Play(0.5f);
    EXPECT_LT(Worst(resumed + 2048, 3 * 44100 + 2048, 44100 / 2 - 4096, gain), 2e-3);
    EXPECT_NEAR(source->time(), 3.5f, 0.05f);
    // Not looping: it plays to its end, then falls silent and says so.
    Play(clip->Length() - 3.5f + 4.0f);
    EXPECT_FALSE(source->isPlaying());
    double after = 0;
    for (size_t i = heard.size() - 44100; i < heard.size(); ++i)
        after = std::max(after, double(std::fabs(heard[i])));
    EXPECT_LT(after, 1e-4);
}

TEST_F(Streamed, GameMusicIsHeardWholeAndLoopsSeamlessly) {
    SoundLibrary sounds;
    ASSERT_GT(sounds.LoadDirectory(std::string(ZV_CONTENT_DIR) + "/sounds"), 0);
    clip = sounds.Find("music_menu");
    ASSERT_NE(clip, nullptr);
    source->clip = clip;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(al->Streams(source->voice_));
    Play(clip->Length() + 1.0f);  // over the loop point
    const double gain = Gain();
    EXPECT_GT(gain, 0.3);
    EXPECT_LT(Worst(4096, 4096, heard.size() - 4096, gain), 2e-3);
}

TEST(OpenALDefault, OpensADeviceOrFallsBackToSilent) {
    auto backend = OpenALBackend::Create();
    ASSERT_NE(backend, nullptr);
    VoiceId v = backend->CreateVoice();
    EXPECT_NE(v, 0u);
    backend->DestroyVoice(v);
}

// With no usable device the backend is the silent one, announced by exactly one log line. OpenAL reads
// its driver list once per process, so this runs in a fresh copy of the test program.
TEST(OpenALDefault, NoDeviceFallsBackToSilentWithOneLogLine) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no fork()";
#endif
    if (std::getenv("ZV_AUDIO_NO_DEVICE_CHILD")) {
        std::vector<std::string> lines;
        Log::SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
        auto backend = OpenALBackend::Create();
        Log::SetSink(nullptr);
        ASSERT_STREQ(backend->Name(), "silent");
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_NE(lines[0].find("runs silent"), std::string::npos);
        return;
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("ZV_AUDIO_NO_DEVICE_CHILD", "1", 1);
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        execl("/proc/self/exe", "audio_tests",
              "--gtest_filter=OpenALDefault.NoDeviceFallsBackToSilentWithOneLogLine",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
