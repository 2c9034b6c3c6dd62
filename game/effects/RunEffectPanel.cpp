/*
 * Builds a coloured image whose canvas group alpha is driven by a small animator, and steers that
 * animator with two triggers. Build wires up the image, group, states and transitions and adds the
 * panel last. Start then opens the curtain and schedules its destruction, while CallClose sets the
 * closing trigger and leaves the object in place.
 */
#include "effects/RunEffectPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "scene/UiKit.h"

void RunEffectPanel::Start() {
    if (!startOpen) return;
    if (auto* animator = gameObject().GetComponent<zv::Animator>()) animator->SetTrigger("TriOpen");
    // The default 1.1 s is a little longer than kFade, so the fade can finish first.
    engine().Destroy(&gameObject(), timeRun);
}

void RunEffectPanel::CallClose() {
    if (auto* animator = gameObject().GetComponent<zv::Animator>()) animator->SetTrigger("TriClose");
}

RunEffectPanel* RunEffectPanel::Build(zv::Engine& e, zv::GameObject* parent, bool startOpen,
                                      const glm::vec4& colour) {
    if (!parent) return nullptr;
    zv::GameObject* curtain = UiKit::Fill(e, parent, "EffectPanel");
    auto* image = curtain->AddComponent<zv::Image>();
    image->color = colour;
    image->raycastTarget = false;  // the menu under an opening curtain takes taps at once
    auto* group = curtain->AddComponent<zv::CanvasGroup>();
    group->alpha = startOpen ? 1.0f : 0.0f;
    auto* animator = curtain->AddComponent<zv::Animator>();
    // Unscaled time lets the fades run on while game time is slowed or stopped.
    animator->useUnscaledTime = true;
    zv::Ref<zv::CanvasGroup> g = group;
    zv::AnimatorState idle;  // as built: covering when it opens later, clear when it closes later
    idle.name = "Idle";
    idle.loop = true;
    idle.length = 1.0f;
    zv::AnimatorState open;
    open.name = "Open";
    open.length = kFade;
    // Alpha falls as t rises: 0.25 gives 0.75, and from 1 on it is held at 0.
    open.onUpdate = [g](float t) {
        if (auto* grp = g.Get()) grp->alpha = t < 1.0f ? 1.0f - t : 0.0f;
    };
    zv::AnimatorState close;
    close.name = "Close";
    close.length = kFade;
    close.onUpdate = [g](float t) {
        if (auto* grp = g.Get()) grp->alpha = t < 1.0f ? t : 1.0f;
    };
    animator->AddState(idle);
    animator->AddState(open);
    animator->AddState(close);
    for (const auto& [trigger, to] : {std::pair{"TriOpen", "Open"}, std::pair{"TriClose", "Close"}}) {
        zv::AnimatorTransition t;
        t.to = to;  // from any state
        t.conditions.push_back({trigger, zv::AnimatorCondition::Mode::If, 0.0f});
        animator->AddTransition(t);
    }
    auto* panel = curtain->AddComponent<RunEffectPanel>();
    panel->startOpen = startOpen;
    return panel;
}
