// The recognition core as the camera feed's analyser: coded markers by MarkerTracker (region
// searches on the camera thread, full detections on a worker of their own), pictures by
// PictureTracker (recognition, then optical flow with alignments), and the poor-pose test of the
// status rules.

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>

#include "backends/camera/FrameAnalyser.h"
#include "backends/vision/MarkerTracker.h"
#include "backends/vision/PictureTracker.h"

namespace el::camera {

namespace {

float meanSide(const Vec2 (&corners)[4]) {
  float s = 0;
  for (int c = 0; c < 4; ++c) s += (corners[(c + 1) % 4] - corners[c]).length() / 4;
  return s;
}

// Degrees between the target's face normal and the line from it to the camera.
float viewAngleDeg(const vision::Pose& p) {
  Vec3 normal = p.rotation * Vec3{0, 0, 1};
  Vec3 toCamera = (-p.position).normalized();
  return std::acos(std::clamp(dot(normal, toCamera), -1.0f, 1.0f)) * kRad2Deg;
}

bool poorPose(bool hasPose, const vision::Pose& p, float sidePixels) {
  return !hasPose || sidePixels < kPoorSidePixels || viewAngleDeg(p) > kPoorViewAngleDeg;
}

class VisionAnalyser final : public FrameAnalyser {
 public:
  explicit VisionAnalyser(VisionAnalyserOptions o) : options_(o) {
    // OpenCV's pool is process-wide; the feed is its main user.
    cv::setNumThreads(o.threads > 0 ? o.threads : -1);
  }

  void configure(const TargetSpec& wanted) override {
    if (!markers_ || wanted.markerCount != spec_.markerCount ||
        wanted.markerSize != spec_.markerSize) {
      vision::MarkerTrackerOptions mo;
      mo.detector.markerSize = wanted.markerSize;
      mo.detector.minId = 1;
      mo.detector.maxId = wanted.markerCount;
      mo.detector.threads = options_.threads > 0 ? options_.threads : 4;
      // Full detections on a worker of their own: the camera thread only follows.
      mo.background = true;
      mo.waitForSearch = !options_.live;
      markers_ = std::make_unique<vision::MarkerTracker>(mo);
    }
    if (!recognizer_ || wanted.pictures != spec_.pictures) {
      pictureTracker_.reset();
      recognizer_ = std::make_unique<vision::PictureRecognizer>();
      for (size_t i = 0; i < wanted.pictures.size(); ++i) {
        vision::PictureTarget t;
        t.id = int(i);
        t.image = loadGreyPicture(wanted.pictures[i].file);
        t.widthMetres = wanted.pictures[i].widthMetres;
        // A missing picture file is reported by the content check; it is simply not looked for.
        if (!t.image.empty()) recognizer_->add(t);
      }
      if (recognizer_->count() > 0)
        pictureTracker_ = std::make_unique<vision::PictureTracker>(*recognizer_);
    }
    spec_ = wanted;
  }

  std::vector<Sighting> analyse(const CameraFrame& frame) override {
    std::vector<Sighting> out;
    if (!markers_) configure(spec_);
    vision::ImageView view = frame.image.view();
    const vision::CameraIntrinsics* k = frame.camera.valid() ? &frame.camera : nullptr;
    for (const vision::MarkerDetection& d : markers_->process(view, k)) {
      bool poor = poorPose(d.hasPose, d.pose, d.sidePixels()) ||
                  d.reprojectionError > kPoorReprojectionPixels;
      out.push_back({Sighting::Marker, d.id, trackerPose(d.pose), poor});
    }
    if (pictureTracker_)
      for (const vision::PictureDetection& d : pictureTracker_->process(view, k))
        out.push_back({Sighting::Picture, d.id, trackerPose(d.pose),
                       poorPose(d.hasPose, d.pose, meanSide(d.corners))});
    return out;
  }

  void reset() override {
    if (markers_) markers_->reset();
    if (pictureTracker_) pictureTracker_->reset();
  }

 private:
  VisionAnalyserOptions options_;
  TargetSpec spec_;
  std::unique_ptr<vision::MarkerTracker> markers_;
  std::unique_ptr<vision::PictureRecognizer> recognizer_;
  std::unique_ptr<vision::PictureTracker> pictureTracker_;
};

}  // namespace

std::unique_ptr<FrameAnalyser> makeVisionAnalyser(VisionAnalyserOptions options) {
  return std::make_unique<VisionAnalyser>(options);
}

Pose trackerPose(const vision::Pose& pose) {
  // tracker = F * vision * G: F flips the camera's y (down to up), G the target's z (out of the
  // face to into it). Both are reflections, so the product is a proper rotation again.
  float m[16];
  pose.toMatrix(m);
  for (int col = 0; col < 4; ++col) m[col * 4 + 1] = -m[col * 4 + 1];
  for (int row = 0; row < 3; ++row) m[2 * 4 + row] = -m[2 * 4 + row];
  vision::Pose p = vision::Pose::fromMatrix(m);
  return {p.position, p.rotation};
}

}  // namespace el::camera
