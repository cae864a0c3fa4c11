#pragma once
// Coded markers on a camera feed: a full-frame detection now and then, and between them each
// known marker is searched again only in a small region around where it is expected, at a
// resolution suited to its size. A region search costs a fraction of a full one and, at full
// resolution for small markers, finds more of them. A marker missed in its region triggers a
// full detection in the same frame, so following never loses what a full search would find.
// With nothing followed for a second, full detections alternate with coarse ones: an empty view
// stays cheap, and small markers are found a frame or two later than by a full search on every
// frame.
//
// With `background` on, the full detections run on a worker thread of their own instead: the
// camera thread follows known markers in their regions only, hands the worker a copy of a frame
// whenever it is free and takes its result `searchLag` frames later, where each newly found
// marker is searched in its region of the current frame. A marker coming into view is found
// within 2 * searchLag - 1 frames, and no frame waits for a full detection unless the worker
// is slower than that. A followed marker missed in its region is held for `holdFrames` frames,
// unreported, and searched again where it was going.

#include <memory>
#include <utility>
#include <vector>

#include "backends/vision/MarkerDetector.h"
#include "backends/vision/SearchWorker.h"

namespace el::vision {

struct MarkerTrackerOptions {
  MarkerDetectorOptions detector;
  // Frames between full detections: a marker that comes into view is found within this many
  // frames (at once when it is large, see idleDecimate).
  int fullDetectionInterval = 3;
  // Between full detections, while nothing is followed: a coarse search of the whole frame
  // (a fifth of the cost at 5) that finds markers of about 80 px and more at once.
  float idleDecimate = 5;
  // After a followed marker is lost, this many frames get full detections every frame (the
  // view is most likely still on the sheet) before the coarse searches take over.
  int recoveryFrames = 30;
  // Search region: the expected square grown by this fraction of its side on every side.
  // The white margin is a quarter of the side; the motion of the last frame comes on top.
  float regionGrowth = 0.35f;
  // Region searches run at a decimation that leaves a marker about this many pixels wide (a
  // coarse search is cheaper and less troubled by noise); a miss is searched again at twice
  // the resolution, and so on to full resolution, before it costs a full detection.
  float regionMarkerPixels = 24;
  // The coarsest region search: at 6 a big region costs a third of what it does at 4, and the
  // edge fit at full resolution keeps the corners.
  float maxRegionDecimate = 6;
  // Full detections on a worker thread (see above); the camera thread never runs one.
  bool background = false;
  // Frames from handing a frame to the worker to taking its result (at least 1).
  int searchLag = 2;
  // With `background`: a followed marker missed in its region (or one the worker found and
  // the current frame did not confirm) is searched for in its region for this many more
  // frames, unreported, before it is given up. Under heavy blur a small marker is found on
  // some frames and not on others; searching its region again costs little and finds it the
  // moment it shows, where waiting for the worker takes 2 * searchLag frames.
  int holdFrames = 4;
  // A result not ready when due is waited for, so that a run repeats frame for frame whatever
  // the machine's speed (a simulated clock). Off (a live camera), it is taken when ready.
  bool waitForSearch = true;
  // The region searches of a frame look at about this many pixels (after decimation) at
  // most, about 2 ms under noise: every followed marker gets its first search, and finer
  // searches of a missed one come out of what is left (a big marker missed at a coarse step
  // is most likely out of view or covered; its region at full resolution costs as much as a
  // full detection). With `background`, a marker the worker found that the budget has no room
  // for is searched on the next frame.
  float regionPixelBudget = 30000;
};

struct MarkerTrackerStats {
  long frames = 0, fullDetections = 0, coarseDetections = 0, regionSearches = 0;
  long workerWaits = 0;  // frames whose background result was not ready when due
};

// One feed, one tracker, one thread at a time.
class MarkerTracker {
 public:
  explicit MarkerTracker(MarkerTrackerOptions options = {});
  ~MarkerTracker();
  MarkerTracker(const MarkerTracker&) = delete;
  MarkerTracker& operator=(const MarkerTracker&) = delete;

  // The markers of this frame (any channel count), with poses. Frames must come in order.
  std::vector<MarkerDetection> process(const ImageView& frame,
                                       const CameraIntrinsics* camera = nullptr);
  // Forgets every followed marker (a new scene, a cut in the feed).
  void reset();

  const MarkerTrackerOptions& options() const { return options_; }
  const MarkerTrackerStats& stats() const { return stats_; }
  // Wall time the background worker spent searching, seconds (0 without one).
  double workerSeconds() const { return worker_ ? worker_->busySeconds() : 0; }

 private:
  struct Track {
    MarkerDetection last;
    Vec2 velocity[4];
    bool found = false;
    int missed = 0;  // frames since it was last found (background: held, unreported)
  };
  struct Region {
    int x = 0, y = 0, w = 0, h = 0;
    float decimate = 1;
  };
  Region regionOf(const Track& track, float extraGrowth) const;
  void searchRegion(const ImageView& gray, Track& track, std::vector<MarkerDetection>& out,
                    float extraGrowth = 0);
  void followTracks(const ImageView& gray);
  void holdOrDropMissed();
  std::vector<MarkerDetection> processInBackground(const ImageView& gray);

  MarkerTrackerOptions options_;
  MarkerDetector detector_;
  std::vector<Track> tracks_;
  int sinceFull_ = 0;
  int lostRecently_ = 0;
  MarkerTrackerStats stats_;
  // Background searches: the worker's own detector, its frame and result.
  std::unique_ptr<MarkerDetector> searchDetector_;
  std::unique_ptr<SearchWorker> worker_;
  Image searchFrame_;
  std::vector<MarkerDetection> searchResult_;
  std::vector<std::pair<MarkerDetection, long>> arrivals_;  // found by the worker, frames ago
  float spentPixels_ = 0;
  long searchStartedAt_ = 0;
};

}  // namespace el::vision
