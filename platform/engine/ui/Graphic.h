#pragma once
// Base of the UI elements that draw something (labels, images): a colour and whether the element catches
// pointers. A disabled graphic neither draws nor catches pointers.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace zv {

class RectTransform;

/// A drawable UI element.
class Graphic : public Component {
  public:
    /// RGBA 0..1, multiplied into what is drawn.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    /// True when the element takes pointer presses (and so hides them from what lies below).
    bool raycastTarget = true;

    /// The element's rectangle (nullptr when the object has none).
    RectTransform* rectTransform() const;
};

}  // namespace zv
