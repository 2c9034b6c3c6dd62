/*
 * Copies the look whose id equals Modules.codeSkisUse onto the parent's renderer at each enable; a
 * separate component instantiates an add-on at start.
 */
#include "hero/ChangeMeshHoverboard.h"

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"

void ChangeMeshHoverboard::OnEnable() {
    zv::GameObject* parent = gameObject().Parent();
    if (!parent) return;
    zv::MeshRenderer* renderer = parent->GetComponent<zv::MeshRenderer>();
    if (!renderer) return;
    for (const auto& look : listHoverboard) {
        // The first match wins; an unknown code leaves the parent's look unchanged.
        if (look.id != Modules.codeSkisUse) continue;
        renderer->shape = look.mesh;
        renderer->material = look.material;
        return;
    }
}

void AddChangeMesh::Start() {
    if (zv::GameObject* tpl = objectCheck.Get()) engine().Instantiate(*tpl, &gameObject());
}
