#pragma once
// Clips what is drawn under its node to the node's rect, and keeps presses outside that rect
// from reaching what is under it (a scroll view's viewport).

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace el {

class RectMask final : public Component {
  EL_TYPE(RectMask)
};

// False when an enabled RectMask on `n` or above it leaves the screen point outside its rect.
bool insideMasks(const Node* n, Vec2 screenPoint);

}  // namespace el
