/*
 * Limits the fill share to 0..1 on writing and again on reading, since the public field can be
 * assigned directly.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace zv {

float Image::ClampedFill() const {
    return fillAmount > 0.0f ? std::min(fillAmount, 1.0f) : 0.0f;
}

void Image::SetFillAmount(float amount) {
    fillAmount = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f;
}

}  // namespace zv
