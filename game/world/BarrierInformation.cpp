/*
 * Defaults the clear-up root on waking, keeping one already set.
 */
#include "world/BarrierInformation.h"

#include "engine/scene/GameObject.h"

void BarrierInformation::Awake() {
    if (!parentBarrier) parentBarrier = &gameObject();
}
