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
