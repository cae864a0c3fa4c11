/*
 * Turns its node with the mouse while the right button is held, reading yaw back from the node but
 * carrying pitch from frame to frame in rotY.
 */
#include "viewer/LookCamera.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace el {

namespace {
constexpr int kRightButton = 1;
}

void LookCamera::describe(Fields& f) {
  f("mouseSensitivityX", mouseSensitivityX);
  f("mouseSensitivityY", mouseSensitivityY);
  f("rotY", rotY);
}

void LookCamera::onFrame() {
  if (Input::GetMouseButton(kRightButton)) {
    float yaw = node()->localEulerAngles().y + Input::GetAxis("Mouse X") * mouseSensitivityX;
    // With rotY at 88, a step of 5 would give 93 and is held at 89.5.
    rotY = std::clamp(rotY + Input::GetAxis("Mouse Y") * mouseSensitivityY, -kMaxPitch, kMaxPitch);
    node()->setLocalEulerAngles({-rotY, yaw, 0});
  }
  if (Input::GetKey("u")) node()->setLocalPosition(kOverview);
}

}  // namespace el
