#include "engine/ui/UiHandler.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace zv {

bool UiHandler::IsInteractable() const {
    if (!isActiveAndEnabled()) return false;
    for (const GameObject* o = &gameObject(); o; o = o->Parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace zv
