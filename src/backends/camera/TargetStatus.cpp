#include "backends/camera/TargetStatus.h"

namespace el::camera {

TrackingStatus TargetStatus::step(bool seen, bool poorPose, double time) {
  using S = TrackingStatus;
  if (seen) {
    lastSeen_ = time;
    if (poorPose)
      status_ = S::LIMITED;
    else
      status_ = status_ == S::NO_POSE ? S::DETECTED : S::TRACKED;
  } else if (status_ != S::NO_POSE) {
    // A gap longer than the grace (the camera was stopped or paused) loses it at once.
    status_ = time - lastSeen_ <= grace_ ? S::EXTENDED_TRACKED : S::NO_POSE;
  }
  return status_;
}

}  // namespace el::camera
