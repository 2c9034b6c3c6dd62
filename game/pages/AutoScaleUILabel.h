#pragma once
// A label whose background follows the length of its text: each frame the background is widthStart plus
// widthPerUnit per character wide, and the label keeps the margin it had at start inside it.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Background sizing of a label, on the label's object.
struct AutoScaleUILabel : zv::ComponentT<AutoScaleUILabel> {
    float widthStart = 100.0f;           ///< background width of an empty text (canvas units)
    float widthPerUnit = 7.0f;           ///< width added per character (canvas units)
    zv::Ref<zv::GameObject> background;  ///< the rectangle behind the label
    float deltaWidth = 0.0f;             ///< background width minus label width, taken at start

    void Start() override;
    void LateUpdate() override;
    void VisitRefs(zv::RefVisitor& v) override { v(background); }
    /// Background width for a text of that many characters.
    float WidthFor(size_t characters) const {
        return widthStart + static_cast<float>(characters) * widthPerUnit;
    }
};
