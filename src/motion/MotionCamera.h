#pragma once
// Orbits the camera's node about `target` while the learner drags over the viewing area: first
// about the camera's own up axis by `sensitivity` degrees a pixel of horizontal drag, then about
// its own right axis by minus `sensitivity` degrees a pixel of vertical drag. No limit: the
// learner may turn the engine upside down. The drags reach it through the viewing area's
// DragRelay.

#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"

namespace el {

class MotionCamera final : public Component, public DragHandler {
  EL_TYPE(MotionCamera)

 public:
  Ref<Node> target;
  float sensitivity = 0.5f;  // degrees a pixel

  void describe(Fields& f) override {
    f("target", target);
    f("sensitivity", sensitivity);
  }

  void TouchRotation(const PointerEvent& e);
  void OnDrag(const PointerEvent& e) override { TouchRotation(e); }

 private:
  bool reported_ = false;
};

}  // namespace el
