/*
 * Each late update first decides whether the shadow may show, then casts a ray and sets the blob's
 * enabled state and ground height from the result. A hide requested through SetActiveShadow is
 * remembered, since the next ray hit would otherwise switch the shadow back on.
 */
#include "effects/ShadowFixed.h"

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/physics/PhysicsWorld.h"

zv::BlobShadow* ShadowFixed::Shadow() const {
    return gameObject().GetComponent<zv::BlobShadow>();
}

void ShadowFixed::SetActiveShadow(bool show) {
    hiddenByCall_ = !show;
    if (zv::BlobShadow* s = Shadow()) s->SetEnabled(show);
}

void ShadowFixed::LateUpdate() {
    if (engine().viewless) return;  // only a picture shows where the shadow lies
    const zv::GameObject* game = Modules.containMainGame.Get();
    const zv::GameObject* record = Modules.containHighScore.Get();
    // With neither page showing, the shadow keeps its last state.
    if (!(game && game->activeInHierarchy()) && !(record && record->activeInHierarchy())) return;
    zv::BlobShadow* shadow = Shadow();
    if (!shadow) return;
    if (Modules.statusGame == StatusGame::bonusEffect || hiddenByCall_) {
        shadow->SetEnabled(false);
        return;
    }
    const zv::GameObject* from = pointRaycast.Get();
    const zv::PhysicsWorld* world = engine().FindSystem<zv::PhysicsWorld>();
    if (!from || !world) return;
    zv::RaycastHit hit;
    if (world->Raycast(from->transform.Position(), {0.0f, -1.0f, 0.0f}, hit, maxDistance, colliderAllow,
                       false)) {
        shadow->SetEnabled(true);
        // With raise 0.1, a hit at y = 2 gives 2.08, drawn at 2.1.
        shadow->groundHeight = hit.point.y + raise - 0.02f;  // the disc is drawn 0.02 above its ground height
    } else {
        shadow->SetEnabled(false);
    }
}
