/*
 * Turns the animator's state name and progress into scale and alpha every frame, and deactivates
 * its own object once the closing state has run to its end.
 */
#include "scene/OpenCloseLook.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

void OpenCloseLook::LateUpdate() {
    zv::Animator* a = animator.Get();
    if (!a) return;
    const std::string state = a->CurrentStateName();
    const float k = std::clamp(a->CurrentNormalizedTime(), 0.0f, 1.0f);
    if (state == "Open") {
        // A small overshoot: 0.8 -> 1.06 -> 1.
        const float s = k < 0.7f ? 0.8f + 0.26f * (k / 0.7f) : 1.06f - 0.06f * ((k - 0.7f) / 0.3f);
        if (auto* rt = target.Get()) rt->scale = {s, s};
        // Alpha reaches 1 halfway through, so the panel is fully opaque before the scale peaks at
        // k = 0.7.
        if (auto* g = group.Get()) g->alpha = std::min(1.0f, k * 2.0f);
    } else if (state == "Closing") {
        if (auto* rt = target.Get()) rt->scale = glm::vec2(1.0f - 0.2f * k);
        if (auto* g = group.Get()) g->alpha = 1.0f - k;
        if (k >= 1.0f) gameObject().SetActive(false);
    }
}
