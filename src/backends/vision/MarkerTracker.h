#pragma once
// Coded markers on a camera feed: a full-frame detection now and then, and between them each
// known marker is searched again only in a small region around where it is expected, at a
// resolution suited to its size. A region search costs a fraction of a full one and, at full
// resolution for small markers, finds more of them. A marker missed in its region triggers a
// full detection in the same frame, so following never loses what a full search would find.
// With nothing followed for a second, full detections alternate with coarse ones: an empty view
// stays cheap, and small markers are found a frame or two later than by a full search on every
// frame.

#include <vector>

#include "backends/vision/MarkerDetector.h"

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
};

struct MarkerTrackerStats {
  long frames = 0, fullDetections = 0, coarseDetections = 0, regionSearches = 0;
};

// One feed, one tracker, one thread at a time.
class MarkerTracker {
 public:
  explicit MarkerTracker(MarkerTrackerOptions options = {});

  // The markers of this frame (any channel count), with poses. Frames must come in order.
  std::vector<MarkerDetection> process(const ImageView& frame,
                                       const CameraIntrinsics* camera = nullptr);
  // Forgets every followed marker (a new scene, a cut in the feed).
  void reset();

  const MarkerTrackerOptions& options() const { return options_; }
  const MarkerTrackerStats& stats() const { return stats_; }

 private:
  struct Track {
    MarkerDetection last;
    Vec2 velocity[4];
    bool found = false;
  };
  void searchRegion(const ImageView& gray, Track& track, std::vector<MarkerDetection>& out);

  MarkerTrackerOptions options_;
  MarkerDetector detector_;
  std::vector<Track> tracks_;
  int sinceFull_ = 0;
  int lostRecently_ = 0;
  MarkerTrackerStats stats_;
};

}  // namespace el::vision
