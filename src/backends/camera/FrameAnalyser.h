#pragma once
// What the camera feed's worker does with a frame: finds the scene's coded markers and pictures
// and their poses. The interface lets tests put a scripted or slow analyser in place of the
// recognition core.

#include <memory>
#include <vector>

#include "backends/camera/CameraSource.h"
#include "platform/ar/Trackable.h"

namespace el::camera {

struct Sighting {
  enum Kind { Marker, Picture } kind = Marker;
  int id = 0;         // marker id, or picture index in the TargetSpec
  Pose pose;          // relative to the AR camera (Trackable.h conventions)
  bool poor = false;  // the pose is unreliable: the status is LIMITED
};

class FrameAnalyser {
 public:
  virtual ~FrameAnalyser() = default;
  // The targets to look for from the next frame on. Worker thread, between frames.
  virtual void configure(const TargetSpec& wanted) = 0;
  // Everything of the targets in this frame. Frames come in order.
  virtual std::vector<Sighting> analyse(const CameraFrame& frame) = 0;
  // The feed was cut (stopped, paused): forget what is being followed.
  virtual void reset() {}
};

struct VisionAnalyserOptions {
  // Threads of the marker detector and OpenCV (0: OpenCV's default, all cores).
  int threads = 1;
  // Frames come from a live camera: a background search's result is taken when it is ready.
  // Otherwise (a simulated clock, tests) it is taken at a fixed frame, waited for when late, so
  // that a run repeats frame for frame.
  bool live = false;
};

// Markers by the recognition core's MarkerTracker, pictures by its PictureRecognizer and
// PictureTracker. Learnt pictures are kept while the targets keeps them.
std::unique_ptr<FrameAnalyser> makeVisionAnalyser(VisionAnalyserOptions options = {});

// A pose of the recognition core (camera x right, y down; target z out of the face) as the
// tracker's pose (camera and target y up; target z into the face, away from the viewer).
Pose trackerPose(const vision::Pose& pose);

// Poor poses: a target smaller than this in the frame, or seen more obliquely.
constexpr float kPoorSidePixels = 20;
constexpr float kPoorViewAngleDeg = 70;
constexpr float kPoorReprojectionPixels = 2.5f;

}  // namespace el::camera
