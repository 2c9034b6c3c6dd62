#pragma once
// An image element: a sprite by id (or a picture made at run time, such as a downloaded avatar), tinted by
// its colour, optionally filled only in part (progress bars, cool-down dials).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace zv {

/// How much of an image is drawn.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// Pixels made at run time (RGBA8, rows bottom-up as the renderer uploads them).
struct UiPicture {
    int width = 0;              ///< pixels
    int height = 0;             ///< pixels
    std::vector<uint8_t> rgba;  ///< width × height × 4 bytes
    uint64_t version = 0;       ///< changes whenever the pixels change (the renderer re-uploads)
};

/// An image element.
class Image : public ComponentT<Image, Graphic> {
  public:
    /// Sprite id (resolved by the renderer; "" with no picture = a plain rectangle of the colour).
    std::string spriteId;
    /// Picture made at run time; drawn instead of the sprite when set.
    std::shared_ptr<const UiPicture> picture;
    /// Fill method (None: the whole image).
    FillMethod fillMethod = FillMethod::None;
    /// Part drawn, 0..1 (clamped when read).
    float fillAmount = 1.0f;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
    /// 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fill turns clockwise from its origin.
    bool fillClockwise = true;
    /// Keep the sprite's aspect inside the rectangle.
    bool preserveAspect = false;

    /// fillAmount limited to 0..1 (0 for NaN).
    float ClampedFill() const;
    /// Sets the fill amount (clamped to 0..1).
    void SetFillAmount(float amount);
    /// True when the element shows a picture or a sprite.
    bool HasPicture() const { return picture != nullptr || !spriteId.empty(); }
};

}  // namespace zv
