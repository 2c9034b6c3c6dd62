#pragma once
// A soft round shadow on the ground below an object (cheap stand-in for real shadows).
#include "engine/scene/Component.h"

namespace zv {

/// Dark disc drawn on the plane y = groundHeight under the object's position.
struct BlobShadow : ComponentT<BlobShadow> {
    /// Disc radius, world units.
    float radius = 1.0f;
    /// Darkness at the centre, 0..1.
    float opacity = 0.45f;
    /// World height of the ground the disc lies on.
    float groundHeight = 0.0f;
    /// The disc shrinks and fades as the object rises; it is gone at this height above the ground.
    float fadeHeight = 8.0f;
};

}  // namespace zv
