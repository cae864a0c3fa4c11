#pragma once
// Delivers input actions to the runtime at the frame's event step: keys, mouse and axes into
// Input, touches into Touches, presses and moves into PointerEvents (drags), and clicks to the
// button under the pointer: the topmost raycast target picks it, and the release must land on
// the same button.

#include <map>
#include <vector>

#include "backends/desktop/InputMapper.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace el::desktop {

// The button that a press at `p` (pixels from the lower-left corner) would press: the topmost
// Image with raycastTarget under the point, outside canvas groups that do not block raycasts,
// and the first Button on it or above it; null when that target has no usable button.
Button* buttonAt(Vec2 p);

class InputRouter {
 public:
  void apply(const InputAction& a);
  void reset();

 private:
  std::map<int, Ref<Button>> pressed_;  // by pointer id
};

}  // namespace el::desktop
