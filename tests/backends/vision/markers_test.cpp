// Coded markers: rendered at known poses by the virtual camera, found with the right ids and
// poses; nothing found where there is no marker.
#include "backends/vision/Markers.h"

#include <gtest/gtest.h>

#include "backends/vision/MarkerTracker.h"
#include "backends/vision/VirtualCamera.h"
#include "tools/pictures/PartPictures.h"

namespace el::vision {
namespace {

constexpr float kSizeMm = 50;

Board oneMarker(int id) {
  return singleTargetBoard(markerImage(id, 1, 0), SheetItem::Marker, id, kSizeMm, 25);
}

MarkerDetectorOptions options() {
  MarkerDetectorOptions o;
  o.markerSize = kSizeMm / 1000;
  return o;
}

TEST(Markers, ImageHasTheCodeInsideATwoCellMargin) {
  Image m = markerImage(3, 4);
  ASSERT_EQ(m.width, (kMarkerCodeCells + 2 * kMarkerMarginCells) * 4);
  EXPECT_EQ(m.pixels[0], 255);        // margin is white
  EXPECT_EQ(m.row(2 * 4)[2 * 4], 0);  // border cell is black
  EXPECT_TRUE(markerImage(-1, 4).empty());
  EXPECT_TRUE(markerImage(markerIdCount(), 4).empty());
  EXPECT_GE(markerIdCount(), 12);
  // Every id has its own code.
  auto code = [](int id) {
    std::uint64_t bits = 0;
    for (int r = 1; r < 7; ++r)
      for (int c = 1; c < 7; ++c) bits = bits << 1 | std::uint64_t(markerCell(id, r, c));
    return bits;
  };
  for (int a = 1; a <= 14; ++a)
    for (int b = a + 1; b <= 14; ++b) EXPECT_NE(code(a), code(b)) << a << " " << b;
}

struct PoseCase {
  float pixels, tilt, direction, roll, blur, noise;
  float cornerTolerance, rotationTolerance;
};

// Tolerances grow for small, steep and blurred views, where a quarter pixel of corner error is
// already a few degrees.
const PoseCase kPoseCases[] = {
    {250, 0, 0, 0, 0, 0, 1.0f, 2},         {250, 60, 30, 15, 0, 0, 1.0f, 1.5f},
    {160, 30, 90, 200, 0, 0, 1.0f, 2},     {100, 45, 10, 45, 1.5f, 4, 1.5f, 3},
    {100, 60, 120, 300, 0, 0, 1.0f, 3},    {60, 20, 60, 90, 0, 0, 1.0f, 5},
    {60, 45, 250, 10, 1.5f, 4, 1.5f, 6},   {40, 0, 0, 30, 0, 0, 1.0f, 8},
    {40, 30, 200, 170, 1.0f, 2, 1.5f, 10}, {160, 50, 300, 80, 3, 8, 2.0f, 3},
};

TEST(Markers, FoundWithTheirPoseAtKnownViews) {
  VirtualCamera cam(oneMarker(7), 11);
  MarkerDetector det(options());
  for (const PoseCase& c : kPoseCases) {
    for (int wide = 0; wide < 2; ++wide) {
      Shot s;
      if (wide) s.width = 1280, s.height = 720;
      s.aim = {0};
      s.targetPixels = c.pixels;
      s.tiltDeg = c.tilt;
      s.tiltDirectionDeg = c.direction;
      s.rollDeg = c.roll;
      s.focusBlur = c.blur;
      s.noise = c.noise;
      Frame f = cam.render(s);
      SCOPED_TRACE(testing::Message() << c.pixels << " px, tilt " << c.tilt << ", blur " << c.blur
                                      << (wide ? ", 1280x720" : ", 640x480"));
      std::vector<MarkerDetection> ds = det.detect(f.image.view(), &f.camera);
      ASSERT_EQ(ds.size(), 1u);
      const TruthItem& t = f.truth[0];
      EXPECT_EQ(ds[0].id, 7);
      for (int k = 0; k < 4; ++k)
        EXPECT_LT((ds[0].corners[k] - t.corners[k]).length(), c.cornerTolerance);
      ASSERT_TRUE(ds[0].hasPose);
      EXPECT_LT(rotationErrorDeg(ds[0].pose, t.pose), c.rotationTolerance);
      EXPECT_LT(positionError(ds[0].pose, t.pose), 0.03f * t.pose.position.z);
    }
  }
}

TEST(Markers, NothingOnFramesWithoutMarkers) {
  MarkerDetector det(options());
  MarkerTracker tracker;
  // The cluttered table alone (with decoy squares), and the page of pictures.
  SheetOptions so;
  so.markers = false;
  Board pictures = sheetBoard(tools::enginePartSheetParts(), so, 0, 4);
  for (int i = 0; i < 8; ++i) {
    VirtualCamera cam(i % 2 ? pictures : Board{Image(8, 8, 1), 1, 1, {}}, std::uint64_t(300 + i));
    Shot s;
    s.distance = 0.25f + 0.06f * float(i);
    s.tiltDeg = float(i * 8);
    s.noise = float(i % 3) * 4;
    Frame f = cam.render(s);
    EXPECT_TRUE(det.detect(f.image.view()).empty()) << i;
    EXPECT_TRUE(tracker.process(f.image.view()).empty()) << i;
  }
}

TEST(Markers, IdsOutsideTheRangeAreDropped) {
  VirtualCamera cam(oneMarker(40), 5);
  Shot s;
  s.aim = {0};
  s.targetPixels = 120;
  Frame f = cam.render(s);
  MarkerDetectorOptions o = options();
  o.maxId = 14;
  EXPECT_TRUE(MarkerDetector(o).detect(f.image.view()).empty());
  o.maxId = 40;
  EXPECT_EQ(MarkerDetector(o).detect(f.image.view()).size(), 1u);
}

TEST(MarkerTracker, FollowsMovingMarkersWithFewFullDetections) {
  // Four markers of the printed sheet, hand-held and moving.
  Board b = sheetBoard(tools::enginePartSheetParts(), {}, 0, 6);
  VirtualCamera cam(b, 21);
  Shot s;
  s.aim = {0, 1, 2, 3};
  s.targetPixels = 80;
  s.tiltDeg = 35;
  s.moving = true;
  s.noise = 3;
  MarkerTrackerOptions o;
  o.detector = options();
  MarkerTracker tracker(o);
  int tracked = 0;
  for (int i = 0; i < 24; ++i) {
    Frame f = cam.render(s, i / 30.0);
    std::vector<MarkerDetection> ds = tracker.process(f.image.view(), &f.camera);
    int inView = 0;
    for (const TruthItem& t : f.truth) inView += t.inView;
    ASSERT_EQ(int(ds.size()), inView) << "frame " << i;
    for (const MarkerDetection& d : ds) {
      const TruthItem* t = f.find(SheetItem::Marker, d.id);
      ASSERT_TRUE(t && t->inView) << d.id;
      for (int k = 0; k < 4; ++k) EXPECT_LT((d.corners[k] - t->corners[k]).length(), 2.0f);
      tracked += d.tracked;
    }
  }
  EXPECT_GT(tracked, 0);
  EXPECT_LT(tracker.stats().fullDetections, 24 / 2);
  tracker.reset();
  Frame f = cam.render(s, 0);
  EXPECT_FALSE(tracker.process(f.image.view())[0].tracked);  // found anew after a reset
}

TEST(MarkerTracker, FindsMarkersComingIntoViewAfterAnEmptyStretch) {
  // Large markers at once (coarse search), small ones within the full-detection interval.
  VirtualCamera cam(oneMarker(9), 17);
  for (float pixels : {150.0f, 40.0f}) {
    MarkerTrackerOptions o;
    o.detector = options();
    MarkerTracker tracker(o);
    Shot away;
    away.aim = {0};
    away.targetPixels = pixels;
    away.shiftPixels = {3000, 0};
    for (int i = 0; i < 4; ++i) {
      Frame f = cam.render(away, i / 30.0);
      ASSERT_TRUE(tracker.process(f.image.view(), &f.camera).empty());
    }
    Shot here = away;
    here.shiftPixels = {};
    int late = 0;
    for (; late < o.fullDetectionInterval; ++late) {
      Frame f = cam.render(here, (4 + late) / 30.0);
      if (!tracker.process(f.image.view(), &f.camera).empty()) break;
    }
    if (pixels > 100) {
      EXPECT_EQ(late, 0);
    } else {
      EXPECT_LT(late, o.fullDetectionInterval);
    }
  }
}

// With the full detections on the background worker: everything in view is followed once the
// first search is in, markers coming into view are found within 2 * searchLag - 1 frames, and
// nothing of a view before a reset comes back after it.
TEST(MarkerTracker, BackgroundSearchesFindAndFollowWithoutFullDetectionsInTheFrame) {
  Board b = sheetBoard(tools::enginePartSheetParts(), {}, 0, 6);
  VirtualCamera cam(b, 21);
  Shot s;
  s.aim = {0, 1, 2, 3};
  s.targetPixels = 80;
  s.tiltDeg = 35;
  s.moving = true;
  s.noise = 3;
  MarkerTrackerOptions o;
  o.detector = options();
  o.background = true;
  MarkerTracker tracker(o);
  const int late = 2 * o.searchLag - 1;
  for (int i = 0; i < 20; ++i) {
    Frame f = cam.render(s, i / 30.0);
    std::vector<MarkerDetection> ds = tracker.process(f.image.view(), &f.camera);
    int inView = 0;
    for (const TruthItem& t : f.truth) inView += t.inView;
    if (i >= late) ASSERT_EQ(int(ds.size()), inView) << "frame " << i;
    for (const MarkerDetection& d : ds) {
      const TruthItem* t = f.find(SheetItem::Marker, d.id);
      ASSERT_TRUE(t && t->inView) << d.id;
      for (int k = 0; k < 4; ++k) EXPECT_LT((d.corners[k] - t->corners[k]).length(), 2.0f);
    }
  }
  EXPECT_GT(tracker.workerSeconds(), 0.0);

  // A reset while a search of the sheet is under way: its markers are not reported on the
  // empty view that follows.
  tracker.reset();
  Shot away = s;
  away.shiftPixels = {3000, 0};
  for (int i = 0; i < 4; ++i) {
    Frame f = cam.render(away, (20 + i) / 30.0);
    EXPECT_TRUE(tracker.process(f.image.view(), &f.camera).empty()) << i;
  }

  // Markers coming into view, large and small, are found within the lag.
  VirtualCamera one(oneMarker(9), 17);
  for (float pixels : {150.0f, 40.0f}) {
    MarkerTracker t(o);
    Shot gone;
    gone.aim = {0};
    gone.targetPixels = pixels;
    gone.shiftPixels = {3000, 0};
    for (int i = 0; i < 3; ++i) {
      Frame f = one.render(gone, i / 30.0);
      ASSERT_TRUE(t.process(f.image.view(), &f.camera).empty());
    }
    Shot here = gone;
    here.shiftPixels = {};
    int frames = 0;
    for (; frames <= late + 1; ++frames) {
      Frame f = one.render(here, (3 + frames) / 30.0);
      if (!t.process(f.image.view(), &f.camera).empty()) break;
    }
    EXPECT_LE(frames, late) << pixels << " px";
  }
}

// A followed marker lost for a frame or two (covered, a blurred frame) is searched for where it
// was, unreported, and found again on the first frame it shows; after a longer gap it is given
// up and found anew by the worker.
TEST(MarkerTracker, BackgroundHoldsAMissedMarkerForAFewFrames) {
  VirtualCamera cam(oneMarker(9), 23);
  Shot here;
  here.aim = {0};
  here.targetPixels = 60;
  here.moving = true;
  here.noise = 3;
  Shot covered = here;
  covered.shiftPixels = {3000, 0};
  MarkerTrackerOptions o;
  o.detector = options();
  o.background = true;
  struct Case {
    int gap;
    bool foundAtOnce;
  };
  for (Case c : {Case{1, true}, Case{o.holdFrames, true}, Case{o.holdFrames + 3, false}}) {
    MarkerTracker tracker(o);
    int frame = 0;
    auto next = [&](const Shot& s) {
      Frame f = cam.render(s, frame++ / 30.0);
      return tracker.process(f.image.view(), &f.camera);
    };
    for (int i = 0; i < 8; ++i) next(here);
    ASSERT_EQ(next(here).size(), 1u) << "followed before the gap";
    for (int i = 0; i < c.gap; ++i) EXPECT_TRUE(next(covered).empty()) << c.gap << ": " << i;
    std::vector<MarkerDetection> back = next(here);
    EXPECT_EQ(back.size() == 1, c.foundAtOnce) << "gap " << c.gap;
    if (c.foundAtOnce && back.size() == 1) EXPECT_TRUE(back[0].tracked);
    // Found within the worker's lag either way.
    for (int i = 1; i < 2 * o.searchLag && back.empty(); ++i) back = next(here);
    EXPECT_EQ(back.size(), 1u) << "gap " << c.gap;
  }
}

}  // namespace
}  // namespace el::vision
