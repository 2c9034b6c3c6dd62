#include "world/DressingPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "world/TerrainInformation.h"

void DressingPool::Dress(TerrainInformation& segment) {
    TakeBack();
    zv::GameObject* side = segment.objectTwoSide.Get();
    if (!side || !segment.dressing || segment.dressing->empty() || !segment.dressingWorn.empty()) return;
    segment.dressingWorn.reserve(segment.dressing->size());
    for (const DressingPlace& d : *segment.dressing) {
        zv::GameObject* o = Take(d.model);
        o->SetParent(side, false);
        o->transform.SetLocalPosition(d.position);
        o->transform.SetLocalEulerAngles({0.0f, d.yaw, 0.0f});
        o->transform.SetLocalScale({1.0f, 1.0f, d.stretch});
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

zv::GameObject* DressingPool::Take(const std::string& model) {
    auto& list = free_[model];
    while (!list.empty()) {
        zv::GameObject* o = list.back().Get();
        list.pop_back();
        if (o) return o;
    }
    if (!spare_) {
        spare_ = engine().CreateObject("DressingSpare", &gameObject());
        spare_->SetActive(false);
    }
    zv::GameObject* o = engine().CreateObject(model, spare_.Get());
    if (models) models(model, *o);
    ++made_;
    return o;
}

void DressingPool::Return(TerrainInformation& segment) {
    for (auto& r : segment.dressingWorn)
        if (zv::GameObject* o = r.Get()) {
            o->SetParent(spare_.Get(), false);
            free_[o->name].emplace_back(o);
        }
    segment.dressingWorn.clear();
}
