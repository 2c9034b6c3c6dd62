#include "world/DressingPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "world/TerrainInformation.h"

void DressingPool::Dress(TerrainInformation& segment) {
    TakeBack();
    if (!segment.dressing || segment.dressing->empty() || !segment.dressingWorn.empty()) return;
    segment.dressingWorn.reserve(segment.dressing->size());
    for (const DressingPlace& d : *segment.dressing) {
        // Worn pieces stay in the order of the places, so each goes back under its own key.
        zv::GameObject* parent = nullptr;
        if (d.anchor >= 0)
            parent = static_cast<size_t>(d.anchor) < segment.dressingAnchors.size()
                         ? segment.dressingAnchors[static_cast<size_t>(d.anchor)].Get()
                         : nullptr;
        else
            parent = (d.onGround ? segment.objectGround : segment.objectTwoSide).Get();
        zv::GameObject* o = parent ? Take(d) : nullptr;
        if (o) {
            o->SetParent(parent, false);
            o->transform.SetLocalPosition(d.position);
            o->transform.SetLocalEulerAngles({0.0f, d.yaw, 0.0f});
            o->transform.SetLocalScale({1.0f, 1.0f, d.stretch});
        }
        segment.dressingWorn.emplace_back(o);
    }
    wearers_.emplace_back(&segment);
}

void DressingPool::TakeBack() {
    auto shown = [](const zv::Ref<TerrainInformation>& r) {
        const TerrainInformation* s = r.Get();
        return s && s->gameObject().activeSelf();
    };
    for (auto& r : wearers_)
        if (!shown(r))
            if (TerrainInformation* s = r.Get()) Return(*s);
    wearers_.erase(std::remove_if(wearers_.begin(), wearers_.end(), [&](const auto& r) { return !shown(r); }),
                   wearers_.end());
}

zv::GameObject* DressingPool::Take(const DressingPlace& place) {
    auto& list = free_[place.key];
    while (!list.empty()) {
        zv::GameObject* o = list.back().Get();
        list.pop_back();
        if (o) return o;
    }
    zv::GameObject* o = Build(place.model, place.object);
    if (o && place.tinted)
        for (auto* mr : o->GetComponentsInChildren<zv::MeshRenderer>(true)) {
            const std::string& part = mr->gameObject().name;
            if (part == "Base")
                mr->material.color = place.tint;
            else if (part.rfind("Lane", 0) == 0)
                mr->material.color = place.tint * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
        }
    return o;
}

zv::GameObject* DressingPool::Build(const std::string& model, const std::string& object) {
    if (!spare_) {
        spare_ = engine().CreateObject("DressingSpare", &gameObject());
        spare_->SetActive(false);
    }
    zv::GameObject* o = nullptr;
    if (!object.empty()) {
        o = engine().CreateObject(object, spare_.Get());
        if (models) models(model, *o);
    } else if (models) {
        o = models(model, *spare_);
    }
    if (o) ++made_;
    return o;
}

bool DressingPool::Probe(const std::string& model) {
    zv::GameObject* o = Build(model, "");
    if (!o) return false;
    bool drawnOnly = true;
    auto look = [&](auto& self, const zv::GameObject& g) -> void {
        for (const auto& c : g.Components())
            if (!zv::ComponentCast<zv::MeshRenderer>(c.get())) drawnOnly = false;
        for (size_t i = 0; i < g.ChildCount(); ++i) self(self, *g.Child(i));
    };
    look(look, *o);
    if (!drawnOnly) {
        --made_;
        engine().Destroy(o);
        return false;
    }
    free_[model].emplace_back(o);
    return true;
}

void DressingPool::Return(TerrainInformation& segment) {
    const size_t n = segment.dressing ? std::min(segment.dressing->size(), segment.dressingWorn.size()) : 0;
    for (size_t i = 0; i < n; ++i)
        if (zv::GameObject* o = segment.dressingWorn[i].Get()) {
            o->SetParent(spare_.Get(), false);
            free_[(*segment.dressing)[i].key].emplace_back(o);
        }
    segment.dressingWorn.clear();
}
