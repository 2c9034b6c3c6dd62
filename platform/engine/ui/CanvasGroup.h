#pragma once
// Fades and locks a whole UI subtree: its alpha multiplies into everything drawn below it, and it can make
// the subtree stop taking pointers or stop its controls from reacting (a dialog while it animates).
#include "engine/scene/Component.h"

namespace zv {

/// Alpha and pointer switches for a subtree.
class CanvasGroup : public ComponentT<CanvasGroup> {
  public:
    /// Multiplies the alpha of everything drawn below, 0..1.
    float alpha = 1.0f;
    /// Controls below react to pointers.
    bool interactable = true;
    /// The subtree takes pointers at all (off: they fall through to what lies below).
    bool blocksRaycasts = true;
};

}  // namespace zv
