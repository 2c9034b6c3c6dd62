#pragma once
// Attaching, finding, hiding and removing the models that power-ups and the hoverboard put on the hero,
// and setting scene layers on a tree. These are the global record's shared routines of the same names.
// A model taken off is parked under its bone and woken for the next pick-up of the same model, so the
// power-ups of a run put their models on and off without copying them again.
#include <string>

#include "engine/scene/GameObject.h"

/// Attachment routines (static only).
struct HeroAttach {
    /// First descendant of obj named name, depth first in child order; nullptr if none.
    static zv::GameObject* GetChildGameObject(const zv::GameObject& obj, const std::string& name);
    /// Puts itemAdd on the bone its table names for codeBody, named nameItem: the copy parked there from
    /// the same model, reset, or else a new copy. nullptr when the table has no line for the body or the
    /// bone is missing.
    static zv::GameObject* SetModelUseItem(zv::GameObject& hero, const std::string& codeBody,
                                           const zv::GameObject& itemAdd, const std::string& nameItem,
                                           bool autoScale);
    /// Takes off the first descendant named nameItem, if any: parks a kept copy, destroys anything else.
    static void RemoveModelUseItem(zv::GameObject& hero, const std::string& nameItem);
    /// Hides the first descendant named nameItem and returns it (nullptr if none).
    static zv::GameObject* HideModelUseItem(zv::GameObject& hero, const std::string& nameItem);
    /// True for a kept copy that is parked (taken off); finders skip it.
    static bool IsParked(const zv::GameObject& obj);
    /// Puts a kept copy's parts back the way a fresh copy of from starts (placement, meshes shown).
    static void ResetLike(zv::GameObject& copy, const zv::GameObject& from);
    /// Shows or hides every mesh drawn in the tree of obj.
    static void SetAllRenderer(zv::GameObject& obj, bool visible);
    /// Puts parent (and with includeChildren every descendant) on the named layer; unknown names log once.
    static void SetLayer(zv::GameObject& parent, const std::string& layerName, bool includeChildren);
};
