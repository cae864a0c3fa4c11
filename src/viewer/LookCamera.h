#pragma once
// A mouse-look camera for desktop runs: with the right mouse button held, moving the mouse turns
// the camera (yaw without limit, pitch held within +-89.5 degrees so it never flips over the
// top); holding U lifts it to a fixed overview height.

#include "platform/core/Component.h"

namespace el {

class LookCamera final : public Component {
  EL_TYPE(LookCamera)

 public:
  float mouseSensitivityX = 5;
  float mouseSensitivityY = 5;
  float rotY = 0;  // accumulated pitch, degrees

  static constexpr float kMaxPitch = 89.5f;
  static constexpr Vec3 kOverview{0, 3500, 0};

  void describe(Fields& f) override;
  void onFrame() override;
};

}  // namespace el
