/*
 * Derives the carried board's visibility from two facts: whether an unparked board hangs under the
 * bone, and the stock in Modules.totalSkis.
 */
#include "hero/CheckUseSkis.h"

#include "core/Modules.h"
#include "engine/scene/GameObject.h"
#include "hero/HeroAttach.h"

bool CheckUseSkis::BoardAttached() const {
    const zv::GameObject* bone = boneControllSkis.Get();
    // A missing bone counts as no board attached.
    const zv::GameObject* board = bone ? bone->FindChild("Skis") : nullptr;
    return board && !HeroAttach::IsParked(*board);  // a parked board waits for the next ride
}

void CheckUseSkis::FixedUpdate() {
    zv::GameObject* mesh = meshShowSkis.Get();
    if (!mesh) return;
    const bool show = !BoardAttached() && Modules.totalSkis > 0;
    if (mesh->activeSelf() != show) mesh->SetActive(show);
}
