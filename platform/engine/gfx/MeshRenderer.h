#pragma once
// Draws one primitive shape with a material at its object's transform.
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshShape.h"
#include "engine/scene/Component.h"

namespace zv {

/// A drawn primitive. Change `shape` or `material` at any time; the next frame draws the new look.
struct MeshRenderer : ComponentT<MeshRenderer> {
    /// Shape drawn (swap at run time by assigning).
    MeshShape shape = MeshShape::Box;
    /// Surface look.
    Material material;
    /// Casts no shadow of its own; blob shadows are separate components.
    bool visible = true;

    MeshRenderer() = default;
    /// A renderer of a shape and material.
    MeshRenderer(MeshShape s, const Material& m) : shape(s), material(m) {}
};

}  // namespace zv
