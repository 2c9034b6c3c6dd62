/*
 * Poses one animated piece as a function of the time since it was enabled or restarted. LateUpdate
 * adds the unscaled frame time, so a paused game does not stop it, then writes scale, rotation and
 * alpha by the formula of its kind. Setting opened only switches the box's formula; Restart must
 * go with it for the opening to play from its beginning.
 */
#include "pages/BoxLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

void BoxLook::LateUpdate() {
    time += engine().time.unscaledDeltaTime;
    zv::RectTransform* rt = target.Get();
    if (!rt) return;
    const float t = time;
    switch (kind) {
        case Kind::box:
            if (!opened) {
                rt->scale = glm::vec2(1.0f + 0.04f * std::sin(t * 4.0f));
                rt->rotation = 4.0f * std::sin(t * 2.0f);
            } else {
                // Halfway, at 0.2 s, k is 0.5: scale 1.225, shake up to 7 degrees, alpha 0.75.
                const float k = std::min(t / 0.4f, 1.0f);
                rt->scale = glm::vec2(1.0f + 0.45f * k);
                rt->rotation = 14.0f * std::sin(t * 60.0f) * (1.0f - k);
                if (auto* g = group.Get()) g->alpha = 1.0f - k * k;
            }
            break;
        case Kind::glow: {
            const float in = std::min(t / 0.35f, 1.0f);
            rt->scale = glm::vec2((0.6f + 0.6f * in) * (1.0f + 0.06f * std::sin(t * 3.0f)));
            rt->rotation = t * 25.0f;
            if (auto* g = group.Get()) g->alpha = 0.55f + 0.25f * in;
            break;
        }
        case Kind::burst: {
            const float k = std::min(t / 0.7f, 1.0f);
            zv::GameObject& o = gameObject();
            for (size_t i = 0; i < o.ChildCount(); ++i) {
                auto* c = o.Child(i)->GetComponent<zv::RectTransform>();
                if (!c) continue;
                // Spreads the children evenly round a circle: of 8, child 2 sits at a quarter
                // turn.
                const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(o.ChildCount());
                // Fast at first, then slowing: the radius goes from 40 to 260 and is already 205
                // at k = 0.5.
                const float r = 40.0f + 220.0f * (1.0f - (1.0f - k) * (1.0f - k));
                c->anchoredPosition = {std::cos(a) * r, std::sin(a) * r};
                c->rotation = t * 180.0f;
            }
            if (auto* g = group.Get()) g->alpha = 1.0f - k;
            // Switches off shortly after the fade ends at 0.7 s; enabling it again resets the time
            // and replays it.
            if (t > 0.8f) o.SetActive(false);
            break;
        }
        case Kind::reward: {
            const float k = std::min(t / 0.3f, 1.0f);
            // Grows towards 1.2, then drops back to about 1 at 0.3 s and breathes by 3 percent.
            // The floor of 0.01 keeps the scale above zero at the start.
            const float over = k < 1.0f ? k * 1.2f : 1.0f + 0.03f * std::sin(t * 3.0f);
            rt->scale = glm::vec2(std::max(over, 0.01f));
            if (auto* g = group.Get()) g->alpha = k;
            break;
        }
    }
}
