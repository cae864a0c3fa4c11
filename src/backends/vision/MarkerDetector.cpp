/*
 * Finds coded markers with the apriltag library and gives each a pose. A full-frame search turns
 * the frame grey, hands it to the same region search the tracker uses, then solves a pose from
 * each marker's corners. The region search changes the search resolution on the one shared
 * apriltag detector and puts it back afterwards, so an instance must not run two searches at once.
 */
#include "backends/vision/MarkerDetector.h"

#include <apriltag/apriltag.h>

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "backends/vision/CvUtil.h"

namespace el::vision {

apriltag_family_t* createMarkerFamily();  // Markers.cpp
void destroyMarkerFamily(apriltag_family_t* fam);

float MarkerDetection::sidePixels() const {
  float s = 0;
  for (int i = 0; i < 4; ++i) s += (corners[(i + 1) % 4] - corners[i]).length();
  return s / 4;
}

// The detector is destroyed first because apriltag still touches its registered families while it
// is torn down.
struct MarkerDetector::Impl {
  apriltag_detector_t* td = nullptr;
  apriltag_family_t* family = nullptr;
  ~Impl() {
    if (td) apriltag_detector_destroy(td);
    if (family) destroyMarkerFamily(family);
  }
};

MarkerDetector::MarkerDetector(MarkerDetectorOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->td = apriltag_detector_create();
  impl_->family = createMarkerFamily();
  // The decode table corrects at most 2 wrong bits, so a larger maxBitErrors finds nothing more.
  apriltag_detector_add_family_bits(impl_->td, impl_->family, 2);
  setOptions(options);
}

MarkerDetector::~MarkerDetector() = default;

void MarkerDetector::setOptions(const MarkerDetectorOptions& options) {
  options_ = options;
  apriltag_detector_t* td = impl_->td;
  td->quad_decimate = options.quadDecimate;
  td->nthreads = std::max(1, options.threads);
  // Edge refinement fits the sides on the full-resolution image: subpixel corners (0.02 to
  // 0.15 px here; cv::cornerSubPix on top made them worse, 0.2 to 0.3 px).
  td->refine_edges = options.refineCorners;
}

std::vector<MarkerDetection> MarkerDetector::detectInRegion(const ImageView& gray, int x0, int y0,
                                                            int w, int h, float decimate) {
  std::vector<MarkerDetection> out;
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  w = std::min(w, gray.width - x0);
  h = std::min(h, gray.height - y0);
  // A region that starts beyond the right or bottom edge has a negative size by now and ends here
  // too.
  if (w < 8 || h < 8 || gray.channels != 1) return out;
  // Borrows the caller's pixels with the frame's own stride; nothing is copied.
  image_u8_t im{w, h, gray.stride,
                const_cast<std::uint8_t*>(gray.data + size_t(y0) * gray.stride + x0)};
  apriltag_detector_t* td = impl_->td;
  td->quad_decimate = std::max(1.0f, decimate);
  zarray_t* found = apriltag_detector_detect(td, &im);
  for (int i = 0; i < zarray_size(found); ++i) {
    apriltag_detection_t* det;
    zarray_get(found, i, &det);
    if (det->hamming > options_.maxBitErrors) continue;
    if (det->id < options_.minId || (options_.maxId > 0 && det->id > options_.maxId)) continue;
    MarkerDetection d;
    d.id = det->id;
    d.bitErrors = det->hamming;
    // The detector lists corners counter-clockwise from the code's bottom-left, with pixel
    // centres at +0.5; ours run clockwise from the top-left with centres at 0.
    static constexpr int kOrder[4] = {3, 2, 1, 0};
    // With a region at (200, 80), a library corner at (100.5, 50.5) becomes (300, 130) in the
    // frame.
    for (int c = 0; c < 4; ++c) {
      const double* p = det->p[kOrder[c]];
      d.corners[c] = {float(p[0]) + float(x0) - 0.5f, float(p[1]) + float(y0) - 0.5f};
    }
    out.push_back(d);
  }
  // Frees every detection, so the values had to be copied out before this.
  apriltag_detections_destroy(found);
  td->quad_decimate = options_.quadDecimate;
  return out;
}

std::vector<MarkerDetection> MarkerDetector::detect(const ImageView& frame,
                                                    const CameraIntrinsics* camera) {
  // g only points into this Mat, which must live until finish returns.
  cv::Mat gray = toGray(frame);
  ImageView g = viewOf(gray);
  std::vector<MarkerDetection> out =
      detectInRegion(g, 0, 0, g.width, g.height, options_.quadDecimate);
  CameraIntrinsics k = camera ? *camera : CameraIntrinsics::fromFov(g.width, g.height);
  finish(g, k, out);
  return out;
}

void MarkerDetector::finish(const ImageView& gray, const CameraIntrinsics& camera,
                            std::vector<MarkerDetection>& detections) const {
  (void)gray;
  // A detection whose solver fails stays in the list with hasPose false.
  for (MarkerDetection& d : detections) {
    cv::Point2f pts[4];
    for (int c = 0; c < 4; ++c) pts[c] = {d.corners[c].x, d.corners[c].y};
    d.hasPose = squarePose(pts, options_.markerSize, camera, d.pose, &d.reprojectionError);
  }
}

}  // namespace el::vision
