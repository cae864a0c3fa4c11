#pragma once
// Pictures (image targets): recognition of known pictures by natural features, and following
// found pictures from frame to frame.
//
// Recognition: ORB features of the frame are matched (our own LSH index, HammingIndex.h)
// against features learnt from each picture seen straight on and from synthetic tilted and
// blurred views, so that steep and soft views match too. A picture is taken only when a robust
// homography holds enough inliers, gives a sane quadrilateral and, once refined by aligning
// the rectified frame to the picture, the rectified frame correlates with the picture in its
// fine detail: a chance homography (shared words, similar shapes) shows another picture there.
// Following: optical flow from the last frame of corners of the picture plus a homography;
// every few frames the alignment to the picture removes the drift of chained flow, and a view
// that no longer looks like the picture is dropped. Pose from the homography's corners. While
// pictures are followed, recognition of others coming into view runs on a worker thread of the
// tracker and its result is taken two frames later, followed by flow into the current frame.

#include <memory>
#include <vector>

#include "backends/vision/Vision.h"

namespace el::vision {

struct PictureTarget {
  int id = 0;
  Image image;                 // any channel count
  float widthMetres = 0.085f;  // printed width, for the pose
};

struct PictureDetection {
  int id = -1;
  Vec2 corners[4];  // top-left, top-right, bottom-right, bottom-left of the picture, pixels
  Pose pose;        // picture frame as in Vision.h, metres
  bool hasPose = false;
  int inliers = 0;
  bool tracked = false;  // followed from an earlier frame rather than recognised anew
};

struct PictureOptions {
  int frameFeatures = 1200;      // ORB features per frame for recognition
  int minInliers = 10;           // homography inliers for a recognition
  float minInlierRatio = 0.25f;  // of the matches to that picture
  int trackPoints = 120;         // points followed by optical flow
  int alignInterval = 5;         // frames between alignments to the picture (drift removal)
  // Frames between recognitions while pictures are followed; those run on the tracker's worker
  // thread, never in a followed frame.
  int recogniseInterval = 8;
};

// Not safe to use from two threads at once (matching keeps scratch state); a camera feed runs
// one recognizer and its tracker on its analysis thread.
class PictureRecognizer {
 public:
  explicit PictureRecognizer(PictureOptions options = {});
  ~PictureRecognizer();
  PictureRecognizer(const PictureRecognizer&) = delete;
  PictureRecognizer& operator=(const PictureRecognizer&) = delete;

  // Learns a picture (takes a few tens of ms: synthetic views). Call before recognise().
  void add(const PictureTarget& target);
  int count() const;
  const PictureOptions& options() const;

  // Every known picture found in the frame (any channel count), with pose.
  std::vector<PictureDetection> recognise(const ImageView& frame,
                                          const CameraIntrinsics* camera = nullptr);

 private:
  friend class PictureTracker;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class PictureTracker {
 public:
  // The recogniser must outlive the tracker and serve no other tracker (its worker uses it).
  explicit PictureTracker(PictureRecognizer& recognizer);
  ~PictureTracker();
  PictureTracker(const PictureTracker&) = delete;
  PictureTracker& operator=(const PictureTracker&) = delete;

  // The pictures of this frame; frames must come in order.
  std::vector<PictureDetection> process(const ImageView& frame,
                                        const CameraIntrinsics* camera = nullptr);
  void reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// How well a picture can be recognised, for the content check: 0 (hopeless) to 100.
struct FeatureRichness {
  float score = 0;
  int keypoints = 0;          // ORB features found on the picture (at most 500)
  float coverage = 0;         // share of an 8x6 grid's cells holding features
  float blurredShare = 0;     // features kept after a blur of 2 px, relative to the sharp ones
  float distinctiveness = 0;  // share of features whose nearest other feature is far
};
FeatureRichness rateFeatureRichness(const ImageView& picture);

}  // namespace el::vision
