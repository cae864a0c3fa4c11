/*
 * Runs stock AprilTag, OpenCV aruco and OpenCV ORB matching behind two classes and converts their
 * results to our detection structs. A marker detector is bound to one library when constructed,
 * and detect() branches on whether an AprilTag detector was created. On the picture side add()
 * stores keypoints and descriptors under one shared index; the next recognise() trains the
 * matcher, then picks a single picture by homography inliers. Library types stay inside the Impl
 * structs, out of the header.
 */
#include "backends/vision/ReferenceDetectors.h"

#include <apriltag/apriltag.h>

#include <map>
#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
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
  // The detector goes first: destroying it still touches the families added to it. On the aruco
  // path both pointers are null.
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

// Defaulted here because unique_ptr needs the complete Impl to delete it.
ReferenceMarkerDetector::~ReferenceMarkerDetector() = default;

std::vector<MarkerDetection> ReferenceMarkerDetector::detect(const ImageView& gray) {
  std::vector<MarkerDetection> out;
  if (impl_->td) {
    // The cast is needed because image_u8_t has no const buffer; the pixels are not copied here.
    image_u8_t im{gray.width, gray.height, gray.stride, const_cast<std::uint8_t*>(gray.data)};
    zarray_t* found = apriltag_detector_detect(impl_->td, &im);
    for (int i = 0; i < zarray_size(found); ++i) {
      apriltag_detection_t* det;
      zarray_get(found, i, &det);
      MarkerDetection d;
      d.id = det->id;
      d.bitErrors = det->hamming;
      // AprilTag lists corners the other way round, so they are read backwards. The half pixel
      // taken off moves pixel centres from .5 to whole numbers: 10.5 becomes 10.0.
      static constexpr int kOrder[4] = {3, 2, 1, 0};
      for (int c = 0; c < 4; ++c)
        d.corners[c] = {float(det->p[kOrder[c]][0]) - 0.5f, float(det->p[kOrder[c]][1]) - 0.5f};
      out.push_back(d);
    }
    // Frees the detections too, so their values must be copied out before this.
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
    // With shift 2, our corners 0, 1, 2, 3 come from OpenCV's 2, 3, 0, 1.
    for (int c = 0; c < 4; ++c)
      d.corners[c] = {corners[i][size_t((c + shift) % 4)].x, corners[i][size_t((c + shift) % 4)].y};
    out.push_back(d);
  }
  return out;
}

struct ReferencePictureRecognizer::Impl {
  cv::Ptr<cv::ORB> orb;
  // LSH because ORB descriptors are binary; the matcher's default KD-tree index needs float ones.
  cv::FlannBasedMatcher matcher{cv::makePtr<cv::flann::LshIndexParams>(12, 20, 2)};
  struct Picture {
    int id;
    cv::Size size;
    std::vector<cv::KeyPoint> keypoints;
  };
  // Entry i belongs to the i-th descriptor set in the matcher, so both must grow together.
  std::vector<Picture> pictures;
  bool trained = false;
};

ReferencePictureRecognizer::ReferencePictureRecognizer(int features)
    : impl_(std::make_unique<Impl>()) {
  impl_->orb = cv::ORB::create(features);
}

ReferencePictureRecognizer::~ReferencePictureRecognizer() = default;

void ReferencePictureRecognizer::add(const PictureTarget& target) {
  if (target.image.empty()) return;
  cv::Mat g = toGray(target.image.view());
  // The longer side at 480 px, as our recogniser learns them.
  double s = 480.0 / std::max(g.cols, g.rows);
  cv::Mat ref;
  cv::resize(g, ref, cv::Size(int(g.cols * s), int(g.rows * s)), 0, 0, cv::INTER_AREA);
  Impl::Picture p{target.id, ref.size(), {}};
  cv::Mat desc;
  impl_->orb->detectAndCompute(ref, cv::noArray(), p.keypoints, desc);
  impl_->pictures.push_back(p);
  impl_->matcher.add(std::vector<cv::Mat>{desc});
  impl_->trained = false;
}

std::vector<PictureDetection> ReferencePictureRecognizer::recognise(const ImageView& gray) {
  std::vector<PictureDetection> out;
  if (impl_->pictures.empty()) return out;
  if (!impl_->trained) {
    impl_->matcher.train();
    impl_->trained = true;
  }
  cv::Mat g = toGray(gray);
  std::vector<cv::KeyPoint> kps;
  cv::Mat desc;
  impl_->orb->detectAndCompute(g, cv::noArray(), kps, desc);
  if (desc.rows < 2) return out;
  std::vector<std::vector<cv::DMatch>> knn;
  impl_->matcher.knnMatch(desc, knn, 2);
  std::map<int, std::pair<std::vector<cv::Point2f>, std::vector<cv::Point2f>>> byPicture;
  for (const auto& m : knn) {
    // LSH may return fewer than two neighbours. At distances 30 and 50 the match stays (limit 40),
    // at 45 it goes. The second neighbour may lie in another picture, so detail shared by two
    // pictures is dropped.
    if (m.size() < 2 || m[0].distance > 0.8f * m[1].distance) continue;
    // Keyed by index into pictures, not by target id; first holds picture points, second frame
    // points.
    auto& pr = byPicture[m[0].imgIdx];
    pr.first.push_back(impl_->pictures[size_t(m[0].imgIdx)].keypoints[size_t(m[0].trainIdx)].pt);
    pr.second.push_back(kps[size_t(m[0].queryIdx)].pt);
  }
  // Starting at 9 with a strict comparison demands 10 inliers, and on a tie the picture added
  // earlier wins.
  int best = -1, bestInliers = 9;
  cv::Mat bestH;
  for (auto& [pic, pts] : byPicture) {
    if (pts.first.size() < 10) continue;
    std::vector<unsigned char> mask;
    cv::Mat h = cv::findHomography(pts.first, pts.second, cv::RANSAC, 5.0, mask);
    int inliers = h.empty() ? 0 : cv::countNonZero(mask);
    if (inliers > bestInliers) {
      best = pic;
      bestInliers = inliers;
      bestH = h;
    }
  }
  if (best < 0) return out;
  const Impl::Picture& p = impl_->pictures[size_t(best)];
  // Corners in the resized reference's pixels, since the homography was fitted to keypoints at
  // that scale.
  std::vector<cv::Point2f> src{{0, 0},
                               {float(p.size.width), 0},
                               {float(p.size.width), float(p.size.height)},
                               {0, float(p.size.height)}},
      dst;
  cv::perspectiveTransform(src, dst, bestH);
  PictureDetection d;
  d.id = p.id;
  d.inliers = bestInliers;
  for (int c = 0; c < 4; ++c) d.corners[c] = {dst[size_t(c)].x, dst[size_t(c)].y};
  out.push_back(d);
  return out;
}

Image aruco6x6Image(int id, int pixelsPerCell, int marginCells) {
  cv::Ptr<cv::aruco::Dictionary> dict = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250);
  cv::Mat code;
  // Six code cells plus a one-cell black border on each side make 8. With 10 pixels per cell and a
  // margin of 2, the code is 80 pixels wide and the image 120.
  cv::aruco::drawMarker(dict, id, 8 * pixelsPerCell, code, 1);
  cv::Mat out(code.rows + 2 * marginCells * pixelsPerCell,
              code.cols + 2 * marginCells * pixelsPerCell, CV_8U, cv::Scalar(255));
  // The Rect view shares pixels with out, so this writes the marker into the white image.
  code.copyTo(out(
      cv::Rect(marginCells * pixelsPerCell, marginCells * pixelsPerCell, code.cols, code.rows)));
  return toImage(out);
}

}  // namespace el::vision
