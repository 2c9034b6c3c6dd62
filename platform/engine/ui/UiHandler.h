#pragma once
// Base of the UI components that take pointer events (controls and scroll views). UiSystem routes each
// pointer to the nearest handler above the topmost element under it.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace zv {

/// What a handler is told about a pointer.
struct PointerEvent {
    int pointerId = 0;               ///< finger or mouse id
    glm::vec2 position{0.0f};        ///< now, screen pixels, origin bottom-left
    glm::vec2 pressPosition{0.0f};   ///< where it went down
    glm::vec2 delta{0.0f};           ///< movement this frame, pixels
    float unscaledDeltaTime = 0.0f;  ///< real seconds of this frame
};

/// A component that takes pointer events.
class UiHandler : public Component {
  public:
    /// The pointer went down on this element.
    virtual void OnPointerDown(const PointerEvent&) {}
    /// The pointer that went down here moved (before and during a drag).
    virtual void OnPointerMove(const PointerEvent&) {}
    /// The pointer that went down here went up (over the element or not).
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Down and up over this element without a drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}
    /// True for handlers that take drags (scroll views, sliders).
    virtual bool TakesDrag() const { return false; }
    /// A drag began (the pointer moved past the drag threshold).
    virtual void OnBeginDrag(const PointerEvent&) {}
    /// The drag moved.
    virtual void OnDrag(const PointerEvent&) {}
    /// The drag ended.
    virtual void OnEndDrag(const PointerEvent&) {}
    /// True when the handler reacts at all now (a locked control still takes the pointer, but ignores it).
    virtual bool IsInteractable() const;
};

}  // namespace zv
