// Sound cues: one-shot effects on a small pool of players, with a rising pitch for quick coin series,
// and looping music on a scene object's own source.
#include "core/Modules.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

void ModulesRecord::PlayAudioClipFree(const zv::AudioClipPtr& audio, bool typeCoin) {
    if (!audio || volumeAction < 1) return;
    const float now = GameTime();
    if (typeCoin) {
        // A coin less than 0.1 s after the last coin sound is dropped before oldTime changes, so
        // it neither raises the pitch nor prolongs the series.
        if (now - oldTimePlayCoin < 0.1f) return;
        if (oldTime == 0.0f) {
            pitchCoin = minPitchCoin;
        } else if (now - oldTime < 0.5f) {
            // With the start-up tuning, coins under 0.5 s apart climb 0.75, 0.79, 0.83 and so on,
            // levelling off at 0.95.
            pitchCoin += numChangePith;
            if (pitchCoin > maxPitchCoin) pitchCoin = maxPitchCoin;
        } else {
            pitchCoin = minPitchCoin;
        }
        oldTime = now;
    }

    zv::AudioSource* player = nullptr;
    zv::AudioSource* first = nullptr;
    for (const auto& ref : audioSource) {
        zv::AudioSource* source = ref.Get();
        if (!source) continue;
        if (!first) first = source;
        if (!source->isPlaying()) {
            player = source;
            break;
        }
    }
    // With every player busy, the first non-empty one is taken over, so the new cue replaces its
    // clip.
    if (!player) player = first;
    if (!player) return;

    player->clip = audio;
    if (typeCoin) {
        player->pitch = pitchCoin;
        oldTimePlayCoin = now;
    } else {
        // Players are shared, so a pitch left by an earlier coin must be undone here.
        player->pitch = 1.0f;
    }
    player->Play();
}

void ModulesRecord::PlayAudioClipLoop(const zv::AudioClipPtr& audio, zv::GameObject* tran) {
    if (!tran) return;
    zv::AudioSource* source = tran->GetComponent<zv::AudioSource>();
    if (!source) {
        source = tran->AddComponent<zv::AudioSource>();
        source->playOnAwake = false;
    }
    source->clip = audio;
    // The 0/1 music switch serves as the volume: with music off, the loop still starts, at volume
    // 0.
    source->volume = static_cast<float>(volumeBackground);
    source->loop = true;
    source->Play();
}
