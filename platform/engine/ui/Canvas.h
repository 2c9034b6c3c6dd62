#pragma once
// The root of a UI tree: maps canvas units to screen pixels. The canvas is laid out at a reference
// resolution (480×800 by default) and scaled to the screen either so the whole reference fits (the canvas
// grows along the longer side: any window shape, no bars) or by matching its width, its height or a blend
// of the two (in log space, so 0.5 balances a wider and a taller screen alike). Its rectangle covers the
// screen; the safe area (the screen less the insets the platform reports) is where edge-anchored rects go.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace zv {

/// A screen-space UI root.
class Canvas : public ComponentT<Canvas> {
  public:
    /// Resolution the layout is authored for, canvas units.
    glm::vec2 referenceResolution{480.0f, 800.0f};
    /// Fit the whole reference into the screen (scale by the side that is shorter against it).
    bool fitReference = false;
    /// Without fitReference: 0 scales to match the width, 1 the height, between blends the two.
    float matchWidthOrHeight = 0.0f;
    /// Canvases draw in increasing sort order (and take pointers in the reverse); ties keep creation order.
    int sortOrder = 0;

    /// Screen pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    /// Screen pixels per canvas unit for a given screen.
    static float ScaleFor(const glm::vec2& screen, const glm::vec2& reference, float match);
    /// Screen pixels per canvas unit when the whole reference fits in the screen.
    static float FitScaleFor(const glm::vec2& screen, const glm::vec2& reference);
    /// The safe area in canvas units (the canvas less the screen's safe insets).
    UiRect SafeRect() const;
    /// Canvas size in canvas units (the screen divided by the scale factor).
    glm::vec2 Size() const;
    /// The canvas rectangle in canvas units: lower-left corner at the origin.
    UiRect LocalRect() const;
    /// Canvas-to-screen matrix (a uniform scale).
    glm::mat3 LocalToScreen() const;
    /// Screen size in pixels this canvas covers.
    glm::vec2 ScreenSize() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zv
