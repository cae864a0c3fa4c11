#pragma once
// Turns a model slowly about the vertical axis; a finger may turn it by hand, and a reset levels
// it out with a springy settle, keeping its heading, before the slow turn starts again. Its
// operations are bound to the pointer events of the area the model is seen through: pointer
// down stops the turn (DisableAutoRotation, CancelResetRotation), a drag turns it by hand
// (ManualRotation), pointer up resets it (ResetRotation).

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace el {

class SlowRotation final : public Component {
  EL_TYPE(SlowRotation)

 public:
  float rotationSpeed = 5;     // degrees per second of the slow turn
  float touchSensitivity = 1;  // degrees per pixel of finger movement
  bool autoRotate = true;
  int tweenID = -1;                            // the last reset's number; -1 before the first
  Quat startRotation = Quat::euler({0, 90, 0});  // the local rotation whenever it is enabled

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onEnable() override;
  void onFrame() override;

  void DisableAutoRotation() { autoRotate = false; }
  void EnableAutoRotation() { autoRotate = true; }
  void ManualRotation();
  void ResetRotation();
  void CancelResetRotation();

  static constexpr double kResetDuration = 2;

 private:
  TweenRef reset_;
};

}  // namespace el
