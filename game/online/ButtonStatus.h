#pragma once
// A button that can be greyed out: disabled it stops taking taps and its background, text and icon
// take the disabled colours. Main thread only.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Greys a button in and out.
class ButtonStatus : public zv::ComponentT<ButtonStatus> {
  public:
    zv::Ref<zv::GameObject> myBackground, myText, myIcon;  ///< parts that change colour (text, icon optional)
    glm::vec4 enableColorBackground{1.0f, 0.62f, 0.11f, 1.0f};    ///< background when enabled
    glm::vec4 disableColorBackground{0.35f, 0.37f, 0.45f, 1.0f};  ///< background when disabled
    glm::vec4 enableColorText{1.0f, 1.0f, 1.0f, 1.0f};            ///< text and icon when enabled
    glm::vec4 disableColorText{0.65f, 0.67f, 0.72f, 1.0f};        ///< text and icon when disabled
    /// Takes taps again, in the enabled colours.
    void Enable();
    /// Stops taking taps, in the disabled colours.
    void Disable();
    /// True while enabled.
    bool IsEnabled() const { return enabled_; }
    void VisitRefs(zv::RefVisitor& v) override { v(myBackground)(myText)(myIcon); }

  private:
    void Apply(bool on);
    bool enabled_ = true;
};
