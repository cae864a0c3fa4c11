#pragma once
// The detector libraries with their default settings, for comparison in tests and benches
// only: the app uses MarkerTracker. Each reports our own marker ids and corner order.

#include <memory>
#include <vector>

#include "backends/vision/MarkerDetector.h"
#include "backends/vision/PictureTracker.h"

namespace el::vision {

enum class ReferenceDetector {
  AprilTagDefault,     // the AprilTag library, 36h11, its defaults (quad decimate 2)
  ArucoApriltag36h11,  // OpenCV aruco, its 36h11 dictionary, default parameters
  Aruco6x6,            // OpenCV aruco DICT_6X6_250, default parameters (other codes!)
};

const char* referenceName(ReferenceDetector which);

class ReferenceMarkerDetector {
 public:
  explicit ReferenceMarkerDetector(ReferenceDetector which, int threads = 1);
  ~ReferenceMarkerDetector();
  ReferenceMarkerDetector(const ReferenceMarkerDetector&) = delete;
  ReferenceMarkerDetector& operator=(const ReferenceMarkerDetector&) = delete;
  // Corners only (no pose), grey frame.
  std::vector<MarkerDetection> detect(const ImageView& gray);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Pictures by the plain textbook pipeline: ORB features of each picture (straight view only)
// and of the frame, OpenCV's LSH index, the ratio test and a RANSAC homography; the picture
// with the most inliers (at least 10) is taken. Corners only, no pose.
class ReferencePictureRecognizer {
 public:
  explicit ReferencePictureRecognizer(int features = 500);
  ~ReferencePictureRecognizer();
  ReferencePictureRecognizer(const ReferencePictureRecognizer&) = delete;
  ReferencePictureRecognizer& operator=(const ReferencePictureRecognizer&) = delete;
  void add(const PictureTarget& target);
  std::vector<PictureDetection> recognise(const ImageView& gray);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Grey image of an OpenCV DICT_6X6_250 marker with the same margin rule as markerImage, so the
// 6x6 dictionary can be measured on the same frames.
Image aruco6x6Image(int id, int pixelsPerCell, int marginCells);

}  // namespace el::vision
