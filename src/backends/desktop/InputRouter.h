#pragma once
// Delivers input actions to the runtime at the frame's event step: keys, mouse and axes into
// Input, touches into Touches, presses, moves and releases into PointerEvents, which turns them
// into drags and into clicks of the button under the pointer (the platform's hit test,
// ui/HitTest.h: the topmost raycast target picks it, and the release must land on the same
// button).

#include "backends/desktop/InputMapper.h"
#include "platform/ui/HitTest.h"

namespace el::desktop {

class InputRouter {
 public:
  void apply(const InputAction& a);
  // Forgets pointers that are down (their drags and pressed buttons).
  void reset();
};

}  // namespace el::desktop
