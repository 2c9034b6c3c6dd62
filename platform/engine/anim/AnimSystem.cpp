/*
 * Keeps the registered clip players and animators in two lists and ticks them once a frame,
 * players before animators. Each pass walks a scratch copy and checks every reference again, so an
 * entry that died or was disabled earlier in the pass is skipped.
 */
#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"

namespace zv {

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    for (const auto& r : list)
        if (r.Get() == item) return;
    list.emplace_back(item);
}
template <class T>
void RemoveAll(std::vector<Ref<T>>& list, T* item) {
    // Also sweeps out references that have gone null.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.Get() == item; }),
        list.end());
}
}  // namespace

void AnimSystem::Register(ClipPlayer* player) {
    AddOnce(players_, player);
}
void AnimSystem::Register(Animator* animator) {
    AddOnce(animators_, animator);
}
void AnimSystem::Unregister(ClipPlayer* player) {
    RemoveAll(players_, player);
}
void AnimSystem::Unregister(Animator* animator) {
    RemoveAll(animators_, animator);
}

void AnimSystem::OnUpdate(float dt) {
    const float realDt = engine_.time.unscaledDeltaTime;
    // Walk copies: events may enable, disable or destroy players.
    playerScratch_ = players_;
    for (auto& r : playerScratch_)
        if (ClipPlayer* p = r.Get(); p && p->isActiveAndEnabled()) p->Tick(dt);
    // Copied after the players have run, so an animator registered by a player's event is ticked
    // in this same frame.
    animatorScratch_ = animators_;
    for (auto& r : animatorScratch_)
        if (Animator* a = r.Get(); a && a->isActiveAndEnabled()) a->Tick(a->useUnscaledTime ? realDt : dt);
}

}  // namespace zv
