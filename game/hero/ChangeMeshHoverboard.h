#pragma once
// Gives the spare board carried on the hero the look of the selected hoverboard whenever it shows.
#include <string>
#include <vector>

#include "engine/gfx/Material.h"
#include "engine/gfx/MeshShape.h"
#include "engine/scene/Component.h"

/// One hoverboard look: its code, shape and material.
struct SetupMeshHoverboard {
    std::string id;                           ///< hoverboard code ("001" ...)
    zv::MeshShape mesh = zv::MeshShape::Box;  ///< shape of the board
    zv::Material material;                    ///< look of the board
};

/// On a child of a board model: copies the selected look onto the parent's mesh when it becomes active.
struct ChangeMeshHoverboard : zv::ComponentT<ChangeMeshHoverboard> {
    /// Looks by hoverboard code.
    std::vector<SetupMeshHoverboard> listHoverboard;
    void OnEnable() override;
};

/// When it starts, creates a copy of objectCheck as a child of its object (a board add-on).
struct AddChangeMesh : zv::ComponentT<AddChangeMesh> {
    /// Template of the add-on.
    zv::Ref<zv::GameObject> objectCheck;
    void VisitRefs(zv::RefVisitor& v) override { v(objectCheck); }
    void Start() override;
};
