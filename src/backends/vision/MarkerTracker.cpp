#include "backends/vision/MarkerTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>

#include "backends/vision/CvUtil.h"

namespace el::vision {

MarkerTracker::MarkerTracker(MarkerTrackerOptions options)
    : options_(options), detector_(options.detector) {
  options_.searchLag = std::max(1, options_.searchLag);
  if (options_.background) {
    searchDetector_ = std::make_unique<MarkerDetector>(options_.detector);
    worker_ = std::make_unique<SearchWorker>();
  }
  reset();
}

MarkerTracker::~MarkerTracker() {
  if (worker_) worker_->wait();  // the job reads members of this tracker
}

void MarkerTracker::reset() {
  if (worker_) worker_->wait();  // a search of the old view: its result is dropped
  searchResult_.clear();
  arrivals_.clear();
  tracks_.clear();
  sinceFull_ = options_.fullDetectionInterval;  // the first frame gets a full detection
  lostRecently_ = 0;
}

static bool found(const std::vector<MarkerDetection>& ds, int id) {
  return std::any_of(ds.begin(), ds.end(), [&](const MarkerDetection& d) { return d.id == id; });
}

MarkerTracker::Region MarkerTracker::regionOf(const Track& track, float extraGrowth) const {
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
  float grow = std::max(options_.regionGrowth * side, 12.0f) + speed + extraGrowth;
  Region r;
  r.x = int(std::floor(x0 - grow));
  r.y = int(std::floor(y0 - grow));
  r.w = int(std::ceil(x1 + grow)) - r.x;
  r.h = int(std::ceil(y1 + grow)) - r.y;
  // Whole steps, and 1.5 (the detector's own finer step) between 1 and 2.
  float d = side / options_.regionMarkerPixels;
  r.decimate =
      d >= 1.5f && d < 2 ? 1.5f : std::clamp(std::floor(d), 1.0f, options_.maxRegionDecimate);
  return r;
}

static float searchedPixels(int w, int h, float decimate) {
  return float(w) * float(h) / (decimate * decimate);
}

void MarkerTracker::searchRegion(const ImageView& gray, Track& track,
                                 std::vector<MarkerDetection>& out, float extraGrowth) {
  Region r = regionOf(track, extraGrowth);
  float decimate = r.decimate;
  ++stats_.regionSearches;
  spentPixels_ += searchedPixels(r.w, r.h, decimate);
  out = detector_.detectInRegion(gray, r.x, r.y, r.w, r.h, decimate);
  // Blur, noise or a steep view: again at twice the resolution, and so on while the frame's
  // budget lasts.
  while (!found(out, track.last.id) && decimate > 1) {
    float finer = decimate < 2 ? 1.0f : std::max(1.0f, std::floor(decimate / 2));
    if (spentPixels_ + searchedPixels(r.w, r.h, finer) > options_.regionPixelBudget) break;
    decimate = finer;
    ++stats_.regionSearches;
    spentPixels_ += searchedPixels(r.w, r.h, decimate);
    out = detector_.detectInRegion(gray, r.x, r.y, r.w, r.h, decimate);
  }
  // A small marker missed at full resolution: heavy blur and noise break its edges into
  // pieces there, and half the resolution smooths them (a quarter of the cost).
  if (!found(out, track.last.id) && r.decimate < 2) {
    ++stats_.regionSearches;
    spentPixels_ += searchedPixels(r.w, r.h, 2);
    out = detector_.detectInRegion(gray, r.x, r.y, r.w, r.h, 2);
  }
}

// Known markers in their regions. A region may show other followed markers too.
void MarkerTracker::followTracks(const ImageView& gray) {
  for (Track& t : tracks_) t.found = false;
  std::vector<MarkerDetection> found;
  // Held tracks (missed lately) after the followed ones, out of what the budget leaves.
  for (int pass = 0; pass < 2; ++pass)
    for (Track& t : tracks_) {
      if (t.found || (t.missed > 0) != (pass == 1)) continue;
      float extra = float(t.missed) * std::max(8.0f, 0.15f * t.last.sidePixels());
      if (t.missed > 0) {
        Region r = regionOf(t, extra);
        if (spentPixels_ + searchedPixels(r.w, r.h, r.decimate) > options_.regionPixelBudget)
          continue;
      }
      searchRegion(gray, t, found, extra);
      for (const MarkerDetection& d : found)
        for (Track& u : tracks_)
          if (!u.found && u.last.id == d.id) {
            float steps = float(u.missed + 1);
            for (int c = 0; c < 4; ++c)
              u.velocity[c] = (d.corners[c] - u.last.corners[c]) * (1 / steps);
            u.last = d;
            u.last.tracked = true;
            u.found = true;
            u.missed = 0;
          }
    }
}

// With `background`: tracks missed this frame are held for a few frames, moved on by their
// last motion; the rest are dropped. Only found tracks are reported.
void MarkerTracker::holdOrDropMissed() {
  for (Track& t : tracks_)
    if (!t.found) {
      ++t.missed;
      for (int c = 0; c < 4; ++c) t.last.corners[c] = t.last.corners[c] + t.velocity[c];
    }
  tracks_.erase(
      std::remove_if(tracks_.begin(), tracks_.end(),
                     [&](const Track& t) { return !t.found && t.missed > options_.holdFrames; }),
      tracks_.end());
}

std::vector<MarkerDetection> MarkerTracker::processInBackground(const ImageView& gray) {
  // The worker's result, due `searchLag` frames after its frame.
  std::vector<MarkerDetection> fresh;
  long age = stats_.frames - searchStartedAt_;
  if (worker_->pending() && age >= options_.searchLag) {
    bool ready = worker_->finished();
    if (!ready) ++stats_.workerWaits;
    if (ready || options_.waitForSearch) {
      worker_->wait();
      fresh.swap(searchResult_);
    }
  }
  for (MarkerDetection& d : fresh) arrivals_.push_back({d, age});
  followTracks(gray);
  // Markers the worker found that are not followed yet: where they are now. They moved for
  // `age` frames since the worker's frame, at an unknown speed. What the frame's budget leaves
  // over waits for the next frame.
  bool confirmed = false;
  for (auto it = arrivals_.begin(); it != arrivals_.end();) {
    int id = it->first.id;
    // Known: found this frame, or held since a frame later than the worker's.
    bool known = std::any_of(tracks_.begin(), tracks_.end(), [&](const Track& t) {
      return t.last.id == id && (t.found || t.missed + 1 <= it->second);
    });
    if (known || it->second > options_.searchLag + 3) {
      it = arrivals_.erase(it);
      continue;
    }
    // Held since before the worker's frame: the worker's corners are the newer guess.
    tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(),
                                 [&](const Track& t) { return t.last.id == id; }),
                  tracks_.end());
    Track t;
    t.last = it->first;
    float side = std::max(t.last.sidePixels(), 8.0f);
    float extra = float(it->second) * std::max(8.0f, 0.15f * side);
    Region r = regionOf(t, extra);
    if (confirmed &&
        spentPixels_ + searchedPixels(r.w, r.h, r.decimate) > options_.regionPixelBudget) {
      ++it->second;
      ++it;
      continue;
    }
    confirmed = true;
    std::vector<MarkerDetection> here;
    searchRegion(gray, t, here, extra);
    for (const MarkerDetection& h : here)
      if (h.id == id) {
        t.last = h;
        t.found = true;
        break;
      }
    // Not confirmed here: held like a missed track, `age` frames behind already.
    if (!t.found) t.missed = int(it->second) - 1;
    if (t.found || t.missed < options_.holdFrames) tracks_.push_back(t);
    it = arrivals_.erase(it);
  }
  holdOrDropMissed();
  // The next full detection, on a copy of this frame.
  if (!worker_->pending()) {
    Image& f = searchFrame_;
    if (f.width != gray.width || f.height != gray.height) f = Image(gray.width, gray.height, 1);
    for (int y = 0; y < gray.height; ++y)
      std::memcpy(f.row(y), gray.data + size_t(y) * size_t(gray.stride), size_t(gray.width));
    searchStartedAt_ = stats_.frames;
    ++stats_.fullDetections;
    worker_->start([this] {
      ImageView v = searchFrame_.view();
      searchResult_ = searchDetector_->detectInRegion(v, 0, 0, v.width, v.height,
                                                      options_.detector.quadDecimate);
    });
  }
  std::vector<MarkerDetection> result;
  for (const Track& t : tracks_)
    if (t.found) result.push_back(t.last);
  return result;
}

std::vector<MarkerDetection> MarkerTracker::process(const ImageView& frame,
                                                    const CameraIntrinsics* camera) {
  ++stats_.frames;
  spentPixels_ = 0;
  cv::Mat grayMat = toGray(frame);
  ImageView gray = viewOf(grayMat);
  std::vector<MarkerDetection> result;
  if (worker_) {
    result = processInBackground(gray);
    CameraIntrinsics k = camera ? *camera : CameraIntrinsics::fromFov(gray.width, gray.height);
    detector_.finish(gray, k, result);
    return result;
  }

  // 1. Follow known markers in their regions.
  followTracks(gray);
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
