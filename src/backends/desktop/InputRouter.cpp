/*
 * Hands each mapped action to the matching runtime input call, chosen by its kind. Nothing is
 * stored or reordered here, so actions must be applied in the order they were mapped for a press
 * to come before its moves and release.
 */
#include "backends/desktop/InputRouter.h"

#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/input/Touch.h"

namespace el::desktop {

void InputRouter::apply(const InputAction& a) {
  using A = InputAction;
  switch (a.kind) {
    case A::Key:
      Input::setKey(a.name, a.down);
      break;
    case A::MouseButton:
      Input::setMouseButton(a.id, a.down);
      break;
    case A::MousePosition:
      Input::setMousePosition(a.position);
      break;
    case A::Axis:
      Input::addAxis(a.name, a.value);
      break;
    case A::TouchPress:
      Touches::press(a.id, a.position);
      break;
    case A::TouchMove:
      Touches::move(a.id, a.position);
      break;
    case A::TouchRelease:
      Touches::release(a.id);
      break;
    case A::PointerPress:
      // The last argument is false for the right button's pointer (-1) and true for the left
      // button's (0) and for fingers (1 and up).
      PointerEvents::press(a.id, a.position, a.id != InputMapper::kRightPointer);
      break;
    case A::PointerMove:
      PointerEvents::move(a.id, a.position);
      break;
    case A::PointerRelease:
      PointerEvents::release(a.id, a.position);
      break;
  }
}

void InputRouter::reset() { PointerEvents::reset(); }

}  // namespace el::desktop
