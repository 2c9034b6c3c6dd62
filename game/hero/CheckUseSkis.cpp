#include "hero/CheckUseSkis.h"

#include "core/Modules.h"
#include "engine/scene/GameObject.h"

bool CheckUseSkis::BoardAttached() const {
    const zv::GameObject* bone = boneControllSkis.Get();
    return bone && bone->FindChild("Skis") != nullptr;
}

void CheckUseSkis::FixedUpdate() {
    zv::GameObject* mesh = meshShowSkis.Get();
    if (!mesh) return;
    const bool show = !BoardAttached() && Modules.totalSkis > 0;
    if (mesh->activeSelf() != show) mesh->SetActive(show);
}
