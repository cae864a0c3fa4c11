/*
 * Turns the camera's node about its target for each drag step; while no target is set it warns
 * once and ignores the drag.
 */
#include "motion/MotionCamera.h"

#include "platform/core/Log.h"

namespace el {

void MotionCamera::TouchRotation(const PointerEvent& e) {
  if (!target) {
    if (!reported_) Log::warning("MotionCamera has no target to turn about", node());
    reported_ = true;
    return;
  }
  Node* n = node();
  const Vec3 about = target->position();
  n->rotateAround(about, n->up(), sensitivity * e.delta.x);
  n->rotateAround(about, n->right(), -(e.delta.y * sensitivity));
}

}  // namespace el
