/*
 * Keeps a chain of random waits going: Start schedules the first, and each PlayAnimation schedules
 * the next.
 */
#include "hero/CallAniRandom.h"

#include "core/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

void CallAniRandom::Start() {
    ScheduleNext();
}

void CallAniRandom::ScheduleNext() {
    const float wait = engine().random.RangeFloat(timeRandom.x, timeRandom.y);
    Invoke("PlayAnimation", wait, [this] { PlayAnimation(); });
}

void CallAniRandom::PlayAnimation() {
    const zv::GameObject* parent = gameObject().Parent();
    const zv::GameObject* page = Modules.containMainGame.Get();
    if (gameObject().activeSelf() && (!parent || parent->activeSelf()) && page && page->activeInHierarchy())
        if (zv::Animator* a = myAnimator.Get()) a->SetTrigger(nameTrigger);
    // Stands outside the condition, so a hidden model or page skips one variation without ending
    // the chain.
    ScheduleNext();
}
