// Sound cues on the silent backend: the effect pool, the coin pitch series, and looping music.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "game/progress/ProfileFixture.h"

namespace {

// Builds a clip in memory, without a file. It holds seconds times kSampleRate samples and counts
// one frame per sample, so it plays for the given time.
zv::AudioClipPtr Clip(const std::string& name, float seconds) {
    auto c = std::make_shared<zv::AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(seconds * zv::AudioClip::kSampleRate), int16_t{3277});
    c->frames = c->samples.size();
    return c;
}

// Gives the record three idle players and keeps the same pointers, in the same order, in pool, so
// pool[0] is the first one the record tries. The clips last 2 s so that a player stays busy across
// the short gaps in the tests.
struct Sound : ProfileFixture {
    std::vector<zv::AudioSource*> pool;
    zv::AudioClipPtr coin = Clip("coin", 2.0f);
    zv::AudioClipPtr button = Clip("button", 2.0f);

    void SetUp() override {
        ProfileFixture::SetUp();
        engine->System<zv::AudioSystem>();
        for (int i = 0; i < 3; ++i) {
            auto* s = engine->CreateObject("player" + std::to_string(i))->AddComponent<zv::AudioSource>();
            // A player that started by itself would count as busy and upset the choice of player.
            s->playOnAwake = false;
            pool.push_back(s);
            Modules.audioSource.push_back(s);
        }
        // oldTime starts at 0, so a coin at time 0 would look like an immediate repeat; after 1 s
        // it begins a new series.
        Advance(1.0f);  // game time starts away from 0
    }
    // Splits the time into frames of at most 0.25 s: 0.6 s becomes 0.25, 0.25 and 0.1. The small
    // limit keeps a float remainder from adding one more tiny frame.
    void Advance(float seconds) {
        while (seconds > 1e-6f) {
            const float dt = std::min(seconds, 0.25f);
            engine->Step(dt);
            seconds -= dt;
        }
    }
    // Frees the whole pool, so the next sound goes to pool[0] again.
    void StopAll() {
        for (auto* s : pool) s->Stop();
    }
};

// The pitch starts at 0.75 and rises by 0.04 for each coin, reaching 0.95 at the sixth and staying
// there. Gaps of 0.2 s continue the series, and 0.2 + 0.4 = 0.6 s restarts it.
TEST_F(Sound, CoinSeriesRisesToTheCeilingAndRestartsAfterAPause) {
    const std::vector<float> expected = {0.75f, 0.79f, 0.83f, 0.87f, 0.91f, 0.95f, 0.95f};
    for (float pitch : expected) {
        StopAll();
        Modules.PlayAudioClipFree(coin, true);
        EXPECT_NEAR(pool[0]->pitch, pitch, 1e-4f);
        EXPECT_TRUE(pool[0]->isPlaying());
        Advance(0.2f);
    }
    Advance(0.4f);  // a gap of 0.6 s
    StopAll();
    Modules.PlayAudioClipFree(coin, true);
    EXPECT_NEAR(pool[0]->pitch, 0.75f, 1e-4f);
}

TEST_F(Sound, CoinSoundsTooCloseTogetherAreSkippedWithoutRaisingThePitch) {
    Modules.PlayAudioClipFree(coin, true);
    Advance(0.05f);
    Modules.PlayAudioClipFree(coin, true);
    EXPECT_FALSE(pool[1]->isPlaying());
    EXPECT_NEAR(Modules.pitchCoin, 0.75f, 1e-4f);
    // Now 0.2 s after the first coin, so this one plays and takes the second pitch. The first clip
    // is still running, hence pool[1].
    Advance(0.15f);
    Modules.PlayAudioClipFree(coin, true);
    EXPECT_TRUE(pool[1]->isPlaying());
    EXPECT_NEAR(pool[1]->pitch, 0.79f, 1e-4f);
}

TEST_F(Sound, EffectsOffPlaysNothingAndKeepsThePitchState) {
    Modules.volumeAction = 0;
    Modules.PlayAudioClipFree(coin, true);
    Modules.PlayAudioClipFree(button, false);
    for (auto* s : pool) EXPECT_FALSE(s->isPlaying());
    // With effects off the call leaves before touching the series, so both fields keep their
    // start-up values.
    EXPECT_FLOAT_EQ(Modules.pitchCoin, 0.95f);
    EXPECT_FLOAT_EQ(Modules.oldTime, 0.0f);
    Modules.volumeAction = 1;
    Modules.PlayAudioClipFree(nullptr, false);  // a missing clip is skipped
    for (auto* s : pool) EXPECT_FALSE(s->isPlaying());
}

TEST_F(Sound, PoolTakesTheFirstIdlePlayerAndCutsTheFirstWhenAllAreBusy) {
    Modules.PlayAudioClipFree(button, false);
    Modules.PlayAudioClipFree(button, false);
    EXPECT_TRUE(pool[0]->isPlaying() && pool[1]->isPlaying());
    EXPECT_FALSE(pool[2]->isPlaying());
    pool[0]->Stop();
    Modules.PlayAudioClipFree(coin, false);
    EXPECT_EQ(pool[0]->clip, coin);
    Modules.PlayAudioClipFree(button, false);
    EXPECT_EQ(pool[2]->clip, button);
    auto other = Clip("other", 1.0f);
    Modules.PlayAudioClipFree(other, false);  // all busy
    EXPECT_EQ(pool[0]->clip, other);
    EXPECT_FLOAT_EQ(pool[0]->pitch, 1.0f);
    EXPECT_TRUE(pool[0]->isPlaying());
}

// The 2 s would end the series if they counted. With the time scale at 0 the gap is only 0.2 s of
// game time, so the pitch goes on to its second step.
TEST_F(Sound, PausedGameTimeHoldsTheCoinTiming) {
    Modules.PlayAudioClipFree(coin, true);
    engine->time.timeScale = 0.0f;
    Advance(2.0f);  // real time passes, game time does not
    engine->time.timeScale = 1.0f;
    Advance(0.2f);
    StopAll();
    Modules.PlayAudioClipFree(coin, true);
    EXPECT_NEAR(pool[0]->pitch, 0.79f, 1e-4f);  // still within the series
}

TEST_F(Sound, MusicLoopsOnTheObjectsOwnSourceAtTheMusicVolume) {
    zv::GameObject* camera = engine->CreateObject("Camera");
    auto music = Clip("music", 0.5f);
    Modules.PlayAudioClipLoop(music, camera);
    zv::AudioSource* source = camera->GetComponent<zv::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, music);
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 1.0f);
    // More than twice the clip's 0.5 s, so it can only still be playing because it loops.
    Advance(1.2f);
    EXPECT_TRUE(source->isPlaying());

    Modules.volumeBackground = 0;  // music off: keeps looping, silently
    Modules.PlayAudioClipLoop(music, camera);
    // The second call reuses the source that the first one added to the object.
    EXPECT_EQ(camera->GetComponents<zv::AudioSource>().size(), 1u);
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.05f);  // restarted from the beginning

    auto bonus = Clip("bonus", 0.5f);
    Modules.PlayAudioClipLoop(bonus, camera);
    EXPECT_EQ(source->clip, bonus);
    Modules.PlayAudioClipLoop(bonus, nullptr);  // no object: nothing happens
}

}  // namespace
