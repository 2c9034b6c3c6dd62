/*
 * Works out which tint a control shows from its interactable switch, its pressed state and the
 * canvas groups above it.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"

namespace zv {

bool Selectable::IsInteractable() const {
    return interactable && UiHandler::IsInteractable();
}

glm::vec4 Selectable::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

// Must agree with CurrentTint: groupsAllow stands in for the parent walk that IsInteractable does.
glm::vec4 Selectable::TintFor(bool groupsAllow) const {
    if (!groupsAllow || !interactable || !isActiveAndEnabled()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

Graphic* Selectable::TintedGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

}  // namespace zv
