#pragma once
// The status rules of the camera feed, stated once: from what one frame shows of a target (seen
// or not, and how good its pose is) to the status the feed reports to the tracker.
//
//   seen, first time (or after NO_POSE)  DETECTED
//   seen again                           TRACKED
//   seen with a poor pose                LIMITED (whether first seen or not)
//   not seen, last seen <= grace ago     EXTENDED_TRACKED (the last pose is kept)
//   not seen, last seen >  grace ago     NO_POSE
//
// Times are the frames' own timestamps (seconds), so the rules give the same statuses on a
// simulated clock whatever the machine's speed.

#include "platform/ar/Trackable.h"

namespace el::camera {

// How long a target that left the view is still reported, as EXTENDED_TRACKED.
constexpr double kExtendedGraceSeconds = 0.5;

class TargetStatus {
 public:
  explicit TargetStatus(double graceSeconds = kExtendedGraceSeconds) : grace_(graceSeconds) {}

  // One frame at `time`: whether the target is in it and whether its pose is poor. Returns the
  // status to report from this frame on.
  TrackingStatus step(bool seen, bool poorPose, double time);

  TrackingStatus status() const { return status_; }
  // Back to never seen (the camera stopped or the feed was cut).
  void reset() { status_ = TrackingStatus::NO_POSE; }

 private:
  double grace_;
  TrackingStatus status_ = TrackingStatus::NO_POSE;
  double lastSeen_ = 0;
};

}  // namespace el::camera
