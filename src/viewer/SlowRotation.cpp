/*
 * Turns its node a little each frame for as long as autoRotate is set, and hands that control over
 * during a drag. The drag's begin clears the flag, its moves turn the node from the first touch,
 * and its end starts a tween whose completion sets the flag again.
 */
#include "viewer/SlowRotation.h"

#include "platform/core/Time.h"
#include "platform/input/Touch.h"
#include "platform/ui/UiTweens.h"

namespace el {

void SlowRotation::describe(Fields& f) {
  f("rotationSpeed", rotationSpeed);
  f("touchSensitivity", touchSensitivity);
  f("autoRotate", autoRotate);
  f("tweenID", tweenID);
  f("startRotation", startRotation);
  f("turnByHand", turnByHand);
}

void SlowRotation::describeMethods(Methods& m) {
  m("DisableAutoRotation", this, &SlowRotation::DisableAutoRotation);
  m("EnableAutoRotation", this, &SlowRotation::EnableAutoRotation);
  m("ManualRotation", this, &SlowRotation::ManualRotation);
  m("ResetRotation", this, &SlowRotation::ResetRotation);
  m("CancelResetRotation", this, &SlowRotation::CancelResetRotation);
}

void SlowRotation::onEnable() { node()->setLocalRotation(startRotation); }

void SlowRotation::onFrame() {
  if (!autoRotate) return;
  // Scaled by frame time: at 5 degrees per second, a frame of 0.02 s turns 0.1 degrees.
  float degrees = rotationSpeed * static_cast<float>(Time::deltaTime());
  // Multiplying on the left turns about the world's vertical, even while the model is tipped.
  node()->setRotation(Quat::angleAxis(degrees, Vec3::up()) * node()->rotation());
}

void SlowRotation::ManualRotation() {
  if (Touches::count() < 1) return;
  // The movement comes from the touch list, not from the drag event, so with no touch nothing
  // turns.
  const Touch t = Touches::get(0);
  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
  Vec2 d = t.deltaPosition * touchSensitivity;
  // In world space: up and down tip it about x, left and right turn it about y.
  Quat turn = Quat::angleAxis(-d.x, Vec3::up()) * Quat::angleAxis(d.y, Vec3::right());
  node()->setRotation(turn * node()->rotation());
}

void SlowRotation::ResetRotation() {
  float yaw = node()->eulerAngles().y;
  Ref<SlowRotation> self(this);
  reset_ = tweenLocalRotate(node(), {0, yaw, 0}, kResetDuration)
               .setEase(Ease::OutElastic)
               .onComplete([self] {
                 // The slow turn stays off until the settle completes, if a drag stopped it.
                 if (self) self->EnableAutoRotation();
               });
  ++tweenID;
}

void SlowRotation::CancelResetRotation() {
  if (reset_.isActive()) tweens().kill(node());
}

void SlowRotation::OnBeginDrag(const PointerEvent&) {
  // Both calls are needed: with autoRotate cleared alone, a running reset would keep pulling
  // against the finger.
  DisableAutoRotation();
  CancelResetRotation();
}

void SlowRotation::OnDrag(const PointerEvent&) {
  if (turnByHand) ManualRotation();
}

}  // namespace el
