/*
 * Puts item models on a hero's bones and takes them off again, keeping removed copies for reuse.
 * Putting one on goes from the item's table line for the body to a bone, then to a parked copy
 * under that bone or a new instance, and ends with the line's offsets. Taking one off finds the
 * copy by name, stops its particles, deactivates it and flags it as parked while it stays a child
 * of its bone. The KeptModel on each copy links the two halves: its source tells which model the
 * copy came from, and its parked flag hides it from the name search.
 */
#include "hero/HeroAttach.h"

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/util/Log.h"
#include "hero/ItemAddHero.h"
#include "hero/KeptModel.h"

namespace {

// Kept between calls so parking and waking allocate nothing once warm; main thread only.
std::vector<zv::ParticleSystem*>& ParticleScratch() {
    // One list serves every call, so a user must finish with it and clear it before another asks
    // for it.
    static std::vector<zv::ParticleSystem*> list;
    return list;
}

void StopEffects(zv::GameObject& copy) {
    auto& effects = ParticleScratch();
    copy.GetComponentsInChildrenNonAlloc(effects, true);
    for (zv::ParticleSystem* p : effects) p->Stop(true);
    // Clearing drops the pointers, which could outlive their objects, but keeps the vector's
    // capacity.
    effects.clear();
}

// The copy of itemAdd named nameItem parked on bone, if any; a parked copy of another model goes.
zv::GameObject* TakeParked(zv::GameObject& bone, const zv::GameObject& itemAdd, const std::string& nameItem) {
    for (size_t i = 0; i < bone.ChildCount(); ++i) {
        zv::GameObject* child = bone.Child(i);
        if (child->IsDestroyed() || child->name != nameItem) continue;
        auto* kept = child->GetComponent<KeptModel>();
        if (!kept || !kept->parked) continue;
        // The name alone is not enough, because two models may be put on under the same one. A
        // copy whose source is gone fails this test too and is destroyed below.
        if (kept->source.Get() == &itemAdd) {
            // Unflagged here so that name searches see the copy again.
            kept->parked = false;
            return child;
        }
        bone.engine().Destroy(child);
    }
    return nullptr;
}

}  // namespace

// Puts a woken copy back the way a fresh copy of from starts: placement of every part, meshes shown as
// the model shows them, no effect left playing from the last ride.
void HeroAttach::ResetLike(zv::GameObject& copy, const zv::GameObject& from) {
    const auto* drawn = from.GetComponent<zv::MeshRenderer>();
    if (auto* mesh = copy.GetComponent<zv::MeshRenderer>(); mesh && drawn) mesh->visible = drawn->visible;
    // Parts are paired by child index, not by name, and the walk stops at the shorter list. Only
    // children get their placement here; the root's is left to the caller.
    for (size_t i = 0; i < copy.ChildCount() && i < from.ChildCount(); ++i) {
        zv::GameObject& part = *copy.Child(i);
        const zv::GameObject& model = *from.Child(i);
        part.transform.SetLocalPosition(model.transform.LocalPosition());
        part.transform.SetLocalRotation(model.transform.LocalRotation());
        part.transform.SetLocalScale(model.transform.LocalScale());
        ResetLike(part, model);
    }
}

zv::GameObject* HeroAttach::GetChildGameObject(const zv::GameObject& obj, const std::string& name) {
    for (size_t i = 0; i < obj.ChildCount(); ++i) {
        zv::GameObject* child = obj.Child(i);
        // Skipping a parked copy skips its whole subtree, so a part inside it is never taken for a
        // bone or a worn item. Hidden items are still found, as the active state is not tested.
        if (child->IsDestroyed() || IsParked(*child)) continue;
        if (child->name == name) return child;
        if (child->ChildCount() > 0)
            if (zv::GameObject* found = GetChildGameObject(*child, name)) return found;
    }
    return nullptr;
}

zv::GameObject* HeroAttach::SetModelUseItem(zv::GameObject& hero, const std::string& codeBody,
                                            const zv::GameObject& itemAdd, const std::string& nameItem,
                                            bool autoScale) {
    const ItemAddHero* table = itemAdd.GetComponent<ItemAddHero>();
    if (!table) return nullptr;
    const SetupItemBody* line = nullptr;
    // The first line for the body wins; later duplicates are ignored.
    for (const auto& l : table->setupItem)
        if (l.codeBody == codeBody) {
            line = &l;
            break;
        }
    if (!line) return nullptr;
    zv::GameObject* bone = GetChildGameObject(hero, line->nameBoneAdd);
    if (!bone) {
        ZV_WARN("hero", "no bone \"%s\" on the hero for \"%s\"", line->nameBoneAdd.c_str(), nameItem.c_str());
        return nullptr;
    }
    zv::GameObject* item = TakeParked(*bone, itemAdd, nameItem);
    if (item) {
        ResetLike(*item, itemAdd);
        // autoScale multiplies the current scale, so a woken copy must start from the model's.
        // Otherwise a factor of 0.5 on scale 1 would give 0.5 on the first ride and 0.25 on the
        // second.
        item->transform.SetLocalScale(itemAdd.transform.LocalScale());
        item->SetActive(true);
    } else {
        item = hero.engine().Instantiate(itemAdd, bone->transform.Position(), glm::quat(1, 0, 0, 0), bone);
        // Later removal and reuse both look the copy up by this name.
        item->name = nameItem;
        item->AddComponent<KeptModel>()->source =
            zv::Ref<zv::GameObject>(const_cast<zv::GameObject*>(&itemAdd));
    }
    item->transform.SetLocalPosition(line->localPoint);
    item->transform.SetLocalRotation(zv::EulerToQuat(line->localAngle));
    if (autoScale) item->transform.SetLocalScale(item->transform.LocalScale() * line->localScale);
    return item;
}

void HeroAttach::RemoveModelUseItem(zv::GameObject& hero, const std::string& nameItem) {
    zv::GameObject* item = GetChildGameObject(hero, nameItem);
    if (!item) return;
    auto* kept = item->GetComponent<KeptModel>();
    // Without a live source the copy could never match a later pick-up, so parking it would only
    // leave it lying under the bone.
    if (!kept || !kept->source.Get()) {
        hero.engine().Destroy(item);
        return;
    }
    StopEffects(*item);
    item->SetActive(false);
    // From here on GetChildGameObject passes over the copy, so a repeated removal does not reach
    // it again.
    kept->parked = true;
}

bool HeroAttach::IsParked(const zv::GameObject& obj) {
    const auto* kept = obj.GetComponent<KeptModel>();
    return kept && kept->parked;
}

// Hiding does not park: the item can still be found by name, and SetModelUseItem will not reuse
// it.
zv::GameObject* HeroAttach::HideModelUseItem(zv::GameObject& hero, const std::string& nameItem) {
    zv::GameObject* item = GetChildGameObject(hero, nameItem);
    if (item) item->SetActive(false);
    return item;
}

void HeroAttach::SetLayer(zv::GameObject& parent, const std::string& layerName, bool includeChildren) {
    const int layer = parent.engine().layers.NameToLayer(layerName);
    if (layer < 0) {
        ZV_WARN("hero", "unknown layer \"%s\"", layerName.c_str());
        return;
    }
    parent.layer = layer;
    if (!includeChildren) return;
    // Parked copies are included, so one woken later already has the layer last set on the tree.
    for (size_t i = 0; i < parent.ChildCount(); ++i) SetLayer(*parent.Child(i), layerName, true);
}

void HeroAttach::SetAllRenderer(zv::GameObject& obj, bool visible) {
    for (zv::MeshRenderer* r : obj.GetComponentsInChildren<zv::MeshRenderer>(true)) r->visible = visible;
}
