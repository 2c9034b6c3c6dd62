#include "hero/HeroAttach.h"

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/util/Log.h"
#include "hero/ItemAddHero.h"

zv::GameObject* HeroAttach::GetChildGameObject(const zv::GameObject& obj, const std::string& name) {
    for (size_t i = 0; i < obj.ChildCount(); ++i) {
        zv::GameObject* child = obj.Child(i);
        if (child->IsDestroyed()) continue;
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
    zv::GameObject* item =
        hero.engine().Instantiate(itemAdd, bone->transform.Position(), glm::quat(1, 0, 0, 0), bone);
    item->name = nameItem;
    item->transform.SetLocalPosition(line->localPoint);
    item->transform.SetLocalRotation(zv::EulerToQuat(line->localAngle));
    if (autoScale) item->transform.SetLocalScale(item->transform.LocalScale() * line->localScale);
    return item;
}

void HeroAttach::RemoveModelUseItem(zv::GameObject& hero, const std::string& nameItem) {
    if (zv::GameObject* item = GetChildGameObject(hero, nameItem)) hero.engine().Destroy(item);
}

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
    for (size_t i = 0; i < parent.ChildCount(); ++i) SetLayer(*parent.Child(i), layerName, true);
}

void HeroAttach::SetAllRenderer(zv::GameObject& obj, bool visible) {
    for (zv::MeshRenderer* r : obj.GetComponentsInChildren<zv::MeshRenderer>(true)) r->visible = visible;
}
