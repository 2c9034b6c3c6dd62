// Sound sources on the silent backend: play, stop, pause, loop, end of clip, volume and listener.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"

using namespace zv;

namespace {

// Fills the clip with one constant value, one sample per frame, so frames must equal the sample
// count. A fractional frame is cut off by the cast.
AudioClipPtr ClipOfSeconds(float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = "test";
    c->samples.assign(static_cast<size_t>(seconds * AudioClip::kSampleRate),
                      int16_t{8192});  // a quarter of full scale
    c->frames = c->samples.size();
    return c;
}

// Members initialise in declaration order: engine has to come first because object and source are
// created through it.
struct SourceFixture : ::testing::Test {
    Engine engine;
    GameObject* object = engine.CreateObject("speaker");
    AudioSource* source = object->AddComponent<AudioSource>();
    // The cast is unchecked, so it holds only while the audio system's current backend is a
    // SilentAudioBackend.
    SilentAudioBackend& Silent() {
        return static_cast<SilentAudioBackend&>(engine.System<AudioSystem>().backend());
    }
    // Steps the engine in whole dt steps, rounding a partial one up. The 1e-4 margin keeps
    // rounding in the summed t from adding a step: 0.4 s at 0.05 gives 8 steps, not 9.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Step(dt);
    }
};

}  // namespace

TEST_F(SourceFixture, OneShotPlaysForItsLengthThenStops) {
    source->clip = ClipOfSeconds(0.5f);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Run(0.4f);
    EXPECT_TRUE(source->isPlaying());
    // The tolerance is smaller than one 0.05 s step, so a step lost or counted twice fails here.
    EXPECT_NEAR(source->time(), 0.4f, 0.03f);
    Run(0.15f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, PitchChangesHowLongAClipPlays) {
    source->clip = ClipOfSeconds(0.5f);
    // At double pitch the 0.5 s clip lasts 0.25 s, which lies between the checks at 0.2 s and 0.3
    // s.
    source->pitch = 2.0f;
    source->Play();
    Run(0.2f);
    EXPECT_TRUE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, LoopKeepsPlayingAndWraps) {
    source->clip = ClipOfSeconds(0.5f);
    source->loop = true;
    source->Play();
    Run(1.2f);
    EXPECT_TRUE(source->isPlaying());
    // 1.2 s is two full passes of 0.5 s plus 0.2 s into the third.
    EXPECT_NEAR(source->time(), 0.2f, 0.03f);
}

TEST_F(SourceFixture, PlayRestartsStopRewindsPauseHolds) {
    source->clip = ClipOfSeconds(1.0f);
    source->Play();
    Run(0.3f);
    source->Play();
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);
    Run(0.3f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Longer than what is left of the clip, so a position that moved during the pause could not
    // still read 0.3.
    Run(1.0f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 0.03f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(SourceFixture, SoundRunsOnRealTimeWhileTheGameIsPaused) {
    source->clip = ClipOfSeconds(0.5f);
    source->Play();
    // A zero scale stops game time, yet 0.6 s of steps must still carry the 0.5 s clip past its
    // end.
    engine.time.timeScale = 0.0f;
    Run(0.6f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, WithoutClipOrWhenHiddenNothingPlays) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = std::make_shared<AudioClip>();  // empty clip
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = ClipOfSeconds(1.0f);
    source->Play();
    // Hiding the object silences the source at once, without an engine step, and a later Play is
    // refused while it stays hidden.
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, GainFollowsVolumeMuteAndListener) {
    source->clip = ClipOfSeconds(2.0f);
    source->volume = 0.5f;
    source->Play();
    VoiceId v = source->voice_;
    // Checked before any step: Play itself must apply the volume. Later changes are checked after
    // a step.
    EXPECT_FLOAT_EQ(Silent().Gain(v), 0.5f);
    auto* listener = engine.CreateObject("camera")->AddComponent<AudioListener>();
    listener->volume = 0.5f;
    engine.Step(0.02f);
    // Source and listener volumes multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Silent().Gain(v), 0.25f);
    source->mute = true;
    engine.Step(0.02f);
    EXPECT_FLOAT_EQ(Silent().Gain(v), 0.0f);
    EXPECT_TRUE(source->isPlaying());  // muted sound keeps its place
    source->mute = false;
    source->volume = 7.0f;  // out of range: clamped
    source->pitch = -3.0f;
    engine.Step(0.02f);
    // Volume 7 is limited to 1, then multiplied by the listener's 0.5.
    EXPECT_FLOAT_EQ(Silent().Gain(v), 0.5f);
    EXPECT_FLOAT_EQ(Silent().Pitch(v), kMinPitch);
}

TEST_F(SourceFixture, PlayOnAwakeStartsCopiesAndDestroyFreesTheVoice) {
    GameObject* tmpl = engine.CreateObject("template");
    auto* s = tmpl->AddComponent<AudioSource>();
    s->clip = ClipOfSeconds(1.0f);
    s->loop = true;
    tmpl->MakeTemplate();
    // Nothing calls Play here: the copy starts within Instantiate, while the template's own source
    // stays silent.
    GameObject* copy = engine.Instantiate(*tmpl);
    auto* cs = copy->GetComponent<AudioSource>();
    ASSERT_NE(cs, nullptr);
    EXPECT_TRUE(cs->isPlaying());
    EXPECT_TRUE(cs->loop);
    EXPECT_FALSE(s->isPlaying());
    // Compared as a difference, so voices held by other sources don't matter.
    size_t voices = Silent().VoiceCount();
    engine.Destroy(copy);
    engine.Step(0.02f);
    EXPECT_EQ(Silent().VoiceCount(), voices - 1);
}

TEST_F(SourceFixture, SwitchingBackendStopsOldSoundsAndKeepsWorking) {
    source->clip = ClipOfSeconds(1.0f);
    source->Play();
    // The playing voice belonged to the replaced backend. The source doesn't resume by itself; it
    // needs a new Play.
    engine.System<AudioSystem>().SetBackend(std::make_unique<SilentAudioBackend>());
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}
