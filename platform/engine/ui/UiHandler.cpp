/*
 * Decides whether a handler may react: one enabled CanvasGroup with interactable off, on its
 * object or any ancestor, is enough to lock it.
 */
#include "engine/ui/UiHandler.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace zv {

bool UiHandler::IsInteractable() const {
    if (!isActiveAndEnabled()) return false;
    for (const GameObject* o = &gameObject(); o; o = o->Parent())
        for (const auto& c : o->Components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (g && !g->IsDestroyed() && g->enabled() && !g->interactable) return false;
        }
    return true;
}

}  // namespace zv
