#pragma once
// Turns a model slowly about the vertical axis; a finger may turn it by hand, and a reset levels
// it out with a springy settle, keeping its heading, before the slow turn starts again. Its
// operations may be bound to events one by one; it also takes drags (a DragRelay on the area the
// model is seen through hands them over): a drag's begin stops the turn and any reset, its moves
// turn the model by hand (unless `turnByHand` is off, where the drag turns a camera instead),
// and its end resets it.

#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"
#include "platform/tween/Tween.h"

namespace el {

class SlowRotation final : public Component, public DragHandler {
  EL_TYPE(SlowRotation)

 public:
  float rotationSpeed = 5;     // degrees per second of the slow turn
  float touchSensitivity = 1;  // degrees per pixel of finger movement
  bool autoRotate = true;
  int tweenID = -1;                              // the last reset's number; -1 before the first
  Quat startRotation = Quat::euler({0, 90, 0});  // the local rotation whenever it is enabled
  bool turnByHand = true;                        // drags turn the model

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onEnable() override;
  void onFrame() override;

  void DisableAutoRotation() { autoRotate = false; }
  void EnableAutoRotation() { autoRotate = true; }
  void ManualRotation();
  void ResetRotation();
  void CancelResetRotation();

  void OnBeginDrag(const PointerEvent&) override;
  void OnDrag(const PointerEvent&) override;
  void OnEndDrag(const PointerEvent&) override { ResetRotation(); }

  static constexpr double kResetDuration = 2;

 private:
  TweenRef reset_;
};

}  // namespace el
