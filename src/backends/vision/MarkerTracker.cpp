#include "backends/vision/MarkerTracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>

#include "backends/vision/CvUtil.h"

namespace el::vision {

MarkerTracker::MarkerTracker(MarkerTrackerOptions options)
    : options_(options), detector_(options.detector) {
  reset();
}

void MarkerTracker::reset() {
  tracks_.clear();
  sinceFull_ = options_.fullDetectionInterval;  // the first frame gets a full detection
  lostRecently_ = 0;
}

static bool found(const std::vector<MarkerDetection>& ds, int id) {
  return std::any_of(ds.begin(), ds.end(), [&](const MarkerDetection& d) { return d.id == id; });
}

void MarkerTracker::searchRegion(const ImageView& gray, Track& track,
                                 std::vector<MarkerDetection>& out) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int c = 0; c < 4; ++c) {
    Vec2 p = track.last.corners[c] + track.velocity[c];
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  float side = std::max(track.last.sidePixels(), 8.0f);
  float speed = 0;
  for (const Vec2& v : track.velocity) speed = std::max(speed, v.length());
  // Room for the white margin (quarter of the side), the guess's error and the motion.
  float grow = std::max(options_.regionGrowth * side, 12.0f) + speed;
  int rx = int(std::floor(x0 - grow)), ry = int(std::floor(y0 - grow));
  int rw = int(std::ceil(x1 + grow)) - rx, rh = int(std::ceil(y1 + grow)) - ry;
  // Coarser than 4 the quads of blurred markers come out bent.
  float decimate = std::clamp(std::floor(side / options_.regionMarkerPixels), 1.0f, 4.0f);
  ++stats_.regionSearches;
  out = detector_.detectInRegion(gray, rx, ry, rw, rh, decimate);
  // Blur, noise or a steep view: again at twice the resolution, then at full resolution.
  for (float d = std::floor(decimate / 2); !found(out, track.last.id) && decimate > 1;
       d = std::floor(d / 2)) {
    decimate = std::max(1.0f, d);
    ++stats_.regionSearches;
    out = detector_.detectInRegion(gray, rx, ry, rw, rh, decimate);
  }
}

std::vector<MarkerDetection> MarkerTracker::process(const ImageView& frame,
                                                    const CameraIntrinsics* camera) {
  ++stats_.frames;
  cv::Mat grayMat = toGray(frame);
  ImageView gray = viewOf(grayMat);
  std::vector<MarkerDetection> result;

  // 1. Follow known markers in their regions. A region may show other followed markers too.
  for (Track& t : tracks_) t.found = false;
  std::vector<MarkerDetection> found;
  for (Track& t : tracks_) {
    if (t.found) continue;
    searchRegion(gray, t, found);
    for (const MarkerDetection& d : found)
      for (Track& u : tracks_)
        if (!u.found && u.last.id == d.id) {
          for (int c = 0; c < 4; ++c) u.velocity[c] = d.corners[c] - u.last.corners[c];
          u.last = d;
          u.last.tracked = true;
          u.found = true;
        }
  }
  bool allFound =
      std::all_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.found; });

  // 2. A full detection when a followed marker was missed or when one is due; between them,
  // while nothing is followed, a coarse one that finds the larger markers at once.
  bool due = ++sinceFull_ >= options_.fullDetectionInterval;
  float decimate = 0;
  if (!allFound || due) {
    sinceFull_ = 0;
    ++stats_.fullDetections;
    decimate = options_.detector.quadDecimate;
  } else if (tracks_.empty() && lostRecently_ > 0) {
    // Markers were in view a moment ago: the camera is most likely still on the sheet.
    --lostRecently_;
    ++stats_.fullDetections;
    decimate = options_.detector.quadDecimate;
  } else if (tracks_.empty()) {
    ++stats_.coarseDetections;
    decimate = options_.idleDecimate;
  }
  if (decimate > 0) {
    std::vector<MarkerDetection> all =
        detector_.detectInRegion(gray, 0, 0, gray.width, gray.height, decimate);
    for (const MarkerDetection& d : all) {
      auto it = std::find_if(tracks_.begin(), tracks_.end(),
                             [&](const Track& t) { return t.last.id == d.id; });
      if (it == tracks_.end()) {
        Track t;
        t.last = d;
        t.found = true;
        tracks_.push_back(t);
      } else if (!it->found) {
        for (int c = 0; c < 4; ++c) it->velocity[c] = d.corners[c] - it->last.corners[c];
        it->last = d;
        it->found = true;
      }
    }
  }
  for (const Track& t : tracks_)
    if (!t.found) lostRecently_ = options_.recoveryFrames;
  tracks_.erase(
      std::remove_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return !t.found; }),
      tracks_.end());
  for (const Track& t : tracks_) result.push_back(t.last);
  CameraIntrinsics k = camera ? *camera : CameraIntrinsics::fromFov(gray.width, gray.height);
  detector_.finish(gray, k, result);
  return result;
}

}  // namespace el::vision
