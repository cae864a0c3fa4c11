#pragma once
// Full-frame detection of the coded markers (Markers.h) with a pose for each from its four
// corners. MarkerTracker (MarkerTracker.h) follows found markers between full detections and is
// what a camera feed should use; this class is its full-frame step and the reference for tests.

#include <memory>
#include <vector>

#include "backends/vision/Vision.h"

namespace el::vision {

struct MarkerDetection {
  int id = -1;
  // Outer corners of the black square: top-left, top-right, bottom-right, bottom-left of the
  // printed marker (as drawn by markerImage), subpixel.
  Vec2 corners[4];
  Pose pose;  // valid when hasPose
  bool hasPose = false;
  float reprojectionError = 0;  // mean px between the corners and the pose's projection
  int bitErrors = 0;            // corrected bits of the code
  bool tracked = false;         // found by following it from an earlier frame
  float sidePixels() const;     // mean edge length
};

struct MarkerDetectorOptions {
  float markerSize = 0.06f;  // side of the black square in metres, for the pose
  int minId = 1, maxId = 0;  // ids outside [minId, maxId] are dropped; maxId 0: no upper bound
  // Full-frame search resolution divider (1: full resolution). 1.5 finds every clean 40 px
  // marker where the library's default of 2 misses one in eleven.
  float quadDecimate = 1.5f;
  bool refineCorners = true;  // subpixel edge fit on the full-resolution image
  int maxBitErrors = 2;       // corrected bits accepted
  int threads = 1;
};

class MarkerDetector {
 public:
  explicit MarkerDetector(MarkerDetectorOptions options = {});
  ~MarkerDetector();
  MarkerDetector(const MarkerDetector&) = delete;
  MarkerDetector& operator=(const MarkerDetector&) = delete;

  const MarkerDetectorOptions& options() const { return options_; }
  void setOptions(const MarkerDetectorOptions& options);

  // Every marker in the frame (any channel count). With `camera` null the intrinsics come from
  // the frame size and a 60 degree horizontal field of view.
  std::vector<MarkerDetection> detect(const ImageView& frame,
                                      const CameraIntrinsics* camera = nullptr);

  // Markers inside the pixel rectangle [x0, x0 + w) x [y0, y0 + h) of a grey frame, searched at
  // `decimate`; corners in frame coordinates, no pose. For the tracker.
  std::vector<MarkerDetection> detectInRegion(const ImageView& gray, int x0, int y0, int w, int h,
                                              float decimate);

  // Adds the pose of each detection.
  void finish(const ImageView& gray, const CameraIntrinsics& camera,
              std::vector<MarkerDetection>& detections) const;

 private:
  struct Impl;
  MarkerDetectorOptions options_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace el::vision
