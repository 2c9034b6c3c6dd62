#pragma once
// Attaching, finding, hiding and removing the models that power-ups and the hoverboard put on the hero,
// and setting scene layers on a tree. These are the global record's shared routines of the same names.
#include <string>

#include "engine/scene/GameObject.h"

/// Attachment routines (static only).
struct HeroAttach {
    /// First descendant of obj named name, depth first in child order; nullptr if none.
    static zv::GameObject* GetChildGameObject(const zv::GameObject& obj, const std::string& name);
    /// Copies itemAdd onto the bone its table names for codeBody, named nameItem; nullptr when the table
    /// has no line for the body or the bone is missing.
    static zv::GameObject* SetModelUseItem(zv::GameObject& hero, const std::string& codeBody,
                                           const zv::GameObject& itemAdd, const std::string& nameItem,
                                           bool autoScale);
    /// Destroys the first descendant named nameItem, if any.
    static void RemoveModelUseItem(zv::GameObject& hero, const std::string& nameItem);
    /// Hides the first descendant named nameItem and returns it (nullptr if none).
    static zv::GameObject* HideModelUseItem(zv::GameObject& hero, const std::string& nameItem);
    /// Shows or hides every mesh drawn in the tree of obj.
    static void SetAllRenderer(zv::GameObject& obj, bool visible);
    /// Puts parent (and with includeChildren every descendant) on the named layer; unknown names log once.
    static void SetLayer(zv::GameObject& parent, const std::string& layerName, bool includeChildren);
};
