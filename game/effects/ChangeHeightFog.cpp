/*
 * Ties the distance fog and the city backdrop to the hero's height during a flight. OnEnable
 * captures the scene's fog as ground values, FixedUpdate writes the values computed by ValuesAt,
 * and ResetValue restores them and drops the capture. Resetting before the next enable matters,
 * because OnEnable keeps a capture it already has.
 */
#include "effects/ChangeHeightFog.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

ChangeHeightFog* ChangeHeightFog::FindIn(const zv::Engine& engine) {
    // The search includes inactive objects, so a fader that is waiting is found rather than
    // created twice.
    for (size_t i = 0; i < engine.RootCount(); ++i)
        if (auto* f = engine.Root(i)->GetComponentInChildren<ChangeHeightFog>(true)) return f;
    return nullptr;
}

ChangeHeightFog* ChangeHeightFog::Ensure(zv::Engine& engine) {
    if (ChangeHeightFog* f = FindIn(engine)) return f;
    zv::GameObject* o = engine.CreateObject("HeightFog");
    auto* f = o->AddComponent<ChangeHeightFog>();
    f->maxHeight = 250.0f;  // high above the road the district below still shows through the haze
    f->SetEnabled(false);
    return f;
}

void ChangeHeightFog::OnEnable() {
    // Reading again in mid-flight would take the already thinned fog values as the ground values.
    if (!takeOriginFromScene || originTaken_) return;
    if (auto* rs = engine().FindSystem<zv::RenderSettings>()) {
        fogOrigin = {rs->fogStart, rs->fogEnd};
        originTaken_ = true;
    }
}

// With the defaults, y = 25 of 50 halves everything: fog 35 to 65, alpha 0.5. At 50 and above the
// fog stays at its minimum of 0 to 30 and the alpha at 0.
glm::vec3 ChangeHeightFog::ValuesAt(float y) const {
    // A zero or negative maxHeight counts as full height, which also avoids dividing by zero.
    const float r = maxHeight > 0.0f ? y / maxHeight : 1.0f;
    const float k = 1.0f - r;
    return {std::max(fogOrigin.x * k, fogMinValue.x), std::max(fogOrigin.y * k, fogMinValue.y),
            std::max(k, 0.0f)};
}

void ChangeHeightFog::FixedUpdate() {
    const zv::GameObject* hero = Modules.mainCharacter.Get();
    if (!hero || Modules.statusGame != StatusGame::flyScene) return;
    const glm::vec3 v = ValuesAt(hero->transform.Position().y);
    if (auto* rs = engine().FindSystem<zv::RenderSettings>()) {
        rs->fogStart = v.x;
        rs->fogEnd = v.y;
    }
    // Below height 0 the factor exceeds 1, so the alpha is capped here.
    ApplyBackdrop(std::min(v.z, 1.0f));
}

void ChangeHeightFog::ResetValue() {
    if (takeOriginFromScene && !originTaken_) return;  // never enabled: the scene's fog is untouched
    if (auto* rs = engine().FindSystem<zv::RenderSettings>()) {
        rs->fogStart = fogOrigin.x;
        rs->fogEnd = fogOrigin.y;
    }
    ApplyBackdrop(colorOrigin.w);
    originTaken_ = false;  // the next flight reads the district's fog afresh
}

void ChangeHeightFog::ApplyBackdrop(float alpha) const {
    zv::GameObject* city = Modules.panelFakeCity.Get();
    if (!city) return;
    if (auto* image = city->GetComponent<zv::Image>())
        image->color = {colorOrigin.x, colorOrigin.y, colorOrigin.z, alpha};
}
