#pragma once
// Clips the drawing and the pointer hits of everything below its object to its rectangle.
#include "engine/scene/Component.h"

namespace zv {

/// A rectangular clip for a subtree (scroll views use one on their viewport).
class RectMask : public ComponentT<RectMask> {};

}  // namespace zv
