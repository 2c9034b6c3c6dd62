/*
 * Plays named clips on an object by keeping one state per clip in a vector. Play, CrossFade and
 * Stop only change those states; Tick later fades, advances and mixes the playing ones, applies
 * the pose and then dispatches the events collected on the way. Sample mixes the same states
 * without moving time. Ticks depend on being registered with AnimSystem, which lasts from OnEnable
 * to OnDisable.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace zv {

ClipState* ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name) {
    if (!clip) {
        ZV_WARN("anim", "'%s': an empty clip was not added", gameObject().name.c_str());
        return nullptr;
    }
    std::string key = name.empty() ? clip->name : name;
    ClipState* s = GetState(key);
    if (!s) {
        // Growing the vector can move the states, so ClipState pointers handed out earlier must be
        // fetched again after adding a new name. RemoveClip shifts them too.
        states_.emplace_back();
        s = &states_.back();
    }
    *s = ClipState{};
    // The state was just reset, so replacing a clip also drops its speed, layer and playing flag.
    s->name = key;
    s->wrapMode = clip->wrapMode;
    s->clip = std::move(clip);
    return s;
}

void ClipPlayer::RemoveClip(const std::string& name) {
    states_.erase(
        std::remove_if(states_.begin(), states_.end(), [&](const ClipState& s) { return s.name == name; }),
        states_.end());
}

ClipState* ClipPlayer::GetState(const std::string& name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const ClipState* ClipPlayer::GetState(const std::string& name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// Weight returns to 1 so that a clip stopped in mid-fade does not start faint next time. Speed,
// layer and wrap mode are kept.
void ClipPlayer::StopState(ClipState& s) {
    s.playing = false;
    s.time = 0.0f;
    s.weight = 1.0f;
    s.fadeRate = 0.0f;
    s.fadeTarget = 1.0f;
}

bool ClipPlayer::Play(const std::string& name) {
    ClipState* target = GetState(name);
    if (!target) return false;
    // An explicit play cancels the pending default clip, which would otherwise be considered on
    // the next Tick.
    autoPlayPending_ = false;
    for (auto& s : states_)
        if (&s != target && s.layer == target->layer) StopState(s);
    // A new pass: from a stop, or a restart after the caller rewound it (events at 0 fire again).
    if (!target->playing || target->time <= 0.0f) target->freshStart = true;
    target->playing = true;
    // Full weight and no rate end any fade this clip was in.
    target->weight = 1.0f;
    target->fadeTarget = 1.0f;
    target->fadeRate = 0.0f;
    return true;
}

bool ClipPlayer::CrossFade(const std::string& name, float seconds) {
    // Written as a negation so that NaN also falls back to Play.
    if (!(seconds > 0.0f)) return Play(name);
    ClipState* target = GetState(name);
    if (!target) return false;
    autoPlayPending_ = false;
    // The rate covers the whole 0 to 1 range: over 0.25 s it is 4 per second, so a clip at weight
    // 0.5 is gone after 0.125 s.
    const float rate = 1.0f / seconds;
    for (auto& s : states_) {
        if (&s == target || s.layer != target->layer || !s.playing) continue;
        s.fadeTarget = 0.0f;
        s.fadeRate = rate;
    }
    // A target that already plays keeps its time and weight, so fading back to a clip at 0.4
    // continues from 0.4 without a jump.
    if (!target->playing) {
        target->playing = true;
        target->freshStart = true;
        target->weight = 0.0f;
    }
    target->fadeTarget = 1.0f;
    target->fadeRate = rate;
    return true;
}

void ClipPlayer::Stop(const std::string& name) {
    if (ClipState* s = GetState(name)) StopState(*s);
}

void ClipPlayer::Stop() {
    for (auto& s : states_) StopState(s);
}

bool ClipPlayer::IsPlaying(const std::string& name) const {
    const ClipState* s = GetState(name);
    return s && s->playing;
}

bool ClipPlayer::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const ClipState& s) { return s.playing; });
}

void ClipPlayer::Pose() {
    mixer_.Begin();
    for (auto& s : states_) {
        if (!s.playing || !s.clip) continue;
        s.binding.Bind(gameObject(), *s.clip);
        // Callers can set time freely through the state, so it is limited to the clip here.
        mixer_.Add(*s.clip, s.binding, std::clamp(s.time, 0.0f, s.clip->length), s.weight);
    }
    mixer_.Apply();
}

void ClipPlayer::Sample() {
    Pose();
}

void ClipPlayer::Tick(float dt) {
    // Runs before the loop so the default clip poses the model in this same update. The flag is
    // cleared first, so a missing clip warns once per enable.
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playAutomatically && !defaultClip.empty() && !IsPlaying() && !Play(defaultClip))
            ZV_WARN("anim", "'%s': default clip \"%s\" is not in the player", gameObject().name.c_str(),
                    defaultClip.c_str());
    }
    firing_.clear();
    mixer_.Begin();
    for (auto& s : states_) {
        if (!s.playing || !s.clip) continue;
        if (s.fadeRate > 0.0f) {
            float step = s.fadeRate * dt;
            // The min and max stop at the target: at rate 4 and dt 0.1 a weight goes 0, 0.4, 0.8,
            // 1. They return the target itself, so the exact comparison below holds.
            s.weight = s.fadeTarget > s.weight ? std::min(s.fadeTarget, s.weight + step)
                                               : std::max(s.fadeTarget, s.weight - step);
            if (s.weight == s.fadeTarget) s.fadeRate = 0.0f;
            // A clip faded out completely is stopped before it advances, so it adds no pose or
            // events in this update.
            if (s.weight <= 0.0f && s.fadeTarget <= 0.0f) {
                StopState(s);
                continue;
            }
        }
        ClipAdvance r = AdvanceClip(*s.clip, s.wrapMode, s.time, dt * s.speed, s.freshStart, firing_);
        s.freshStart = false;
        s.time = r.time;
        s.binding.Bind(gameObject(), *s.clip);
        // Uses r.time, not s.time, and comes before the rewind below, so the final update of a
        // clip shows its end pose.
        mixer_.Add(*s.clip, s.binding, r.time, s.weight);
        if (r.ended) {
            s.playing = false;
            s.time = 0.0f;  // a finished play-once clip rewinds; its last pose stays on the model
        }
    }
    // Applied before the events go out, so handlers see the model in its new pose.
    mixer_.Apply();
    if (firing_.empty()) return;
    Ref<ClipPlayer> self(this);
    // A handler may disable the player; the test before each dispatch then drops the remaining
    // events.
    for (size_t i = 0; i < firing_.size() && self && isActiveAndEnabled(); ++i) {
        AnimationEvent e = firing_[i];  // a handler may play another clip, which refills nothing here
        events.Dispatch(gameObject(), e);
    }
}

void ClipPlayer::OnEnable() {
    // Room for a cross-fade between two of the largest clips now, so the first plays do not grow it.
    size_t parts = 0;
    for (const auto& s : states_)
        if (s.clip) parts = std::max(parts, s.clip->tracks.size());
    // Two entries per track of the largest clip: with clips of 12 and 20 tracks, room for 40.
    mixer_.Reserve(2 * parts);
    // Disabling leaves the states as they are, so a clip that was playing resumes and the default
    // clip is not started over it.
    autoPlayPending_ = !IsPlaying();  // defaultClip may still be set before the first update
    engine().System<AnimSystem>().Register(this);
}

void ClipPlayer::OnDisable() {
    if (AnimSystem* s = engine().FindSystem<AnimSystem>()) s->Unregister(this);
}

}  // namespace zv
