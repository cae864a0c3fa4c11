#include "backends/vision/ReferenceDetectors.h"

#include <apriltag/apriltag.h>

#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/vision/CvUtil.h"

namespace el::vision {

apriltag_family_t* createMarkerFamily();  // Markers.cpp
void destroyMarkerFamily(apriltag_family_t* fam);

const char* referenceName(ReferenceDetector which) {
  switch (which) {
    case ReferenceDetector::AprilTagDefault:
      return "apriltag-default";
    case ReferenceDetector::ArucoApriltag36h11:
      return "aruco-36h11-default";
    case ReferenceDetector::Aruco6x6:
      return "aruco-6x6-default";
  }
  return "?";
}

// The old (4.6) aruco API lives here and only here.
struct ReferenceMarkerDetector::Impl {
  ReferenceDetector which;
  apriltag_detector_t* td = nullptr;
  apriltag_family_t* family = nullptr;
  cv::Ptr<cv::aruco::Dictionary> dict;
  cv::Ptr<cv::aruco::DetectorParameters> params;
  ~Impl() {
    if (td) apriltag_detector_destroy(td);
    if (family) destroyMarkerFamily(family);
  }
};

ReferenceMarkerDetector::ReferenceMarkerDetector(ReferenceDetector which, int threads)
    : impl_(std::make_unique<Impl>()) {
  impl_->which = which;
  if (which == ReferenceDetector::AprilTagDefault) {
    impl_->td = apriltag_detector_create();
    impl_->family = createMarkerFamily();
    apriltag_detector_add_family(impl_->td, impl_->family);
    impl_->td->nthreads = threads;
  } else {
    impl_->dict = cv::aruco::getPredefinedDictionary(which == ReferenceDetector::Aruco6x6
                                                         ? cv::aruco::DICT_6X6_250
                                                         : cv::aruco::DICT_APRILTAG_36h11);
    impl_->params = cv::aruco::DetectorParameters::create();
  }
}

ReferenceMarkerDetector::~ReferenceMarkerDetector() = default;

std::vector<MarkerDetection> ReferenceMarkerDetector::detect(const ImageView& gray) {
  std::vector<MarkerDetection> out;
  if (impl_->td) {
    image_u8_t im{gray.width, gray.height, gray.stride, const_cast<std::uint8_t*>(gray.data)};
    zarray_t* found = apriltag_detector_detect(impl_->td, &im);
    for (int i = 0; i < zarray_size(found); ++i) {
      apriltag_detection_t* det;
      zarray_get(found, i, &det);
      MarkerDetection d;
      d.id = det->id;
      d.bitErrors = det->hamming;
      static constexpr int kOrder[4] = {3, 2, 1, 0};
      for (int c = 0; c < 4; ++c)
        d.corners[c] = {float(det->p[kOrder[c]][0]) - 0.5f, float(det->p[kOrder[c]][1]) - 0.5f};
      out.push_back(d);
    }
    apriltag_detections_destroy(found);
    return out;
  }
  std::vector<int> ids;
  std::vector<std::vector<cv::Point2f>> corners;
  cv::aruco::detectMarkers(wrap(gray), impl_->dict, corners, ids, impl_->params);
  for (size_t i = 0; i < ids.size(); ++i) {
    MarkerDetection d;
    d.id = ids[i];
    // OpenCV's 36h11 images are the AprilTag ones turned by 180 degrees: same ids, other "up".
    int shift = impl_->which == ReferenceDetector::ArucoApriltag36h11 ? 2 : 0;
    for (int c = 0; c < 4; ++c)
      d.corners[c] = {corners[i][size_t((c + shift) % 4)].x, corners[i][size_t((c + shift) % 4)].y};
    out.push_back(d);
  }
  return out;
}

Image aruco6x6Image(int id, int pixelsPerCell, int marginCells) {
  cv::Ptr<cv::aruco::Dictionary> dict = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250);
  cv::Mat code;
  cv::aruco::drawMarker(dict, id, 8 * pixelsPerCell, code, 1);
  cv::Mat out(code.rows + 2 * marginCells * pixelsPerCell,
              code.cols + 2 * marginCells * pixelsPerCell, CV_8U, cv::Scalar(255));
  code.copyTo(out(
      cv::Rect(marginCells * pixelsPerCell, marginCells * pixelsPerCell, code.cols, code.rows)));
  return toImage(out);
}

}  // namespace el::vision
