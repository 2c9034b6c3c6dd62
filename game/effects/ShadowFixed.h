#pragma once
// The hero's round shadow kept on whatever is below him (road, roof, tile): each frame a ray straight
// down from the ray point finds the surface; the shadow is hidden without one, and during the bonus
// road's fly-past. Only while the game page or the new-record page shows.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
struct BlobShadow;
}

/// Ground shadow that follows the surface below.
struct ShadowFixed : zv::ComponentT<ShadowFixed> {
    zv::Ref<zv::GameObject> pointRaycast;  ///< where the ray starts
    uint32_t colliderAllow = 0;            ///< layers the ray may hit
    float maxDistance = 50.0f;             ///< ray length, units
    float raise = 0.1f;                    ///< the shadow sits this far above the hit point, units

    void VisitRefs(zv::RefVisitor& v) override { v(pointRaycast); }
    /// Follows the ground.
    void LateUpdate() override;
    /// Shows or hides the shadow.
    void SetActiveShadow(bool show);

  private:
    zv::BlobShadow* Shadow() const;
    bool hiddenByCall_ = false;
};
