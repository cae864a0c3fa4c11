// The virtual camera as the scan screen's strip points it: the order of its targets, the
// bounds of its moves and the page of the sheet that holds a target.
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "backends/camera/VirtualCameraSteering.h"

namespace el::camera {
namespace {

class SteeringTest : public test::CameraSceneTest {
 protected:
  VirtualCameraSource cam;
  VirtualCameraSteering steer{cam};
};

TEST_F(SteeringTest, WalksPicturesThenMarkersOneAtATimeAndWraps) {
  addPicture("Piston");
  addPicture("Rings");
  addMarkerSlot();
  steer.lookAtFirst(3);
  EXPECT_EQ(steer.showing(), "picture Piston");
  EXPECT_EQ(cam.view().items.size(), 1u);
  const char* forward[] = {"picture Rings", "marker 1", "marker 2", "marker 3", "picture Piston"};
  for (const char* want : forward) {
    steer.move(CameraMove::Next);
    EXPECT_EQ(steer.showing(), want);
    EXPECT_EQ(cam.view().items.size(), 1u) << "one target at a time";
  }
  steer.move(CameraMove::Previous);
  EXPECT_EQ(steer.showing(), "marker 3");
}

TEST_F(SteeringTest, DistanceAndTiltStayWhereTargetsAreFound) {
  addMarkerSlot();
  steer.lookAtFirst(2);
  EXPECT_EQ(steer.showing(), "marker 1");
  for (int i = 0; i < 10; ++i) steer.move(CameraMove::Closer);
  EXPECT_FLOAT_EQ(cam.view().distance, VirtualCameraSteering::kNearest);
  for (int i = 0; i < 10; ++i) steer.move(CameraMove::Farther);
  EXPECT_FLOAT_EQ(cam.view().distance, VirtualCameraSteering::kFarthest);
  float tilts[4];
  for (float& t : tilts) {
    steer.move(CameraMove::Tilt);
    t = cam.view().tiltDeg;
  }
  EXPECT_FLOAT_EQ(tilts[0], 20);
  EXPECT_FLOAT_EQ(tilts[1], 40);
  EXPECT_FLOAT_EQ(tilts[2], 0);
  EXPECT_FLOAT_EQ(tilts[3], 20);
  // The next target keeps the distance and tilt chosen.
  steer.move(CameraMove::Next);
  EXPECT_EQ(steer.showing(), "marker 2");
  EXPECT_FLOAT_EQ(cam.view().distance, VirtualCameraSteering::kFarthest);
  EXPECT_FLOAT_EQ(cam.view().tiltDeg, 20);
}

TEST_F(SteeringTest, WholePageIsThePrintedPageOfTheTargetAndBack) {
  addPicture("Piston");
  addPicture("Rings");
  addMarkerSlot();
  steer.lookAtFirst(3);
  // As printed: page 1 the instructions, page 2 the three markers, page 3 the two cards.
  steer.move(CameraMove::WholePage);
  EXPECT_EQ(steer.showing(), "page 3");
  EXPECT_FLOAT_EQ(cam.view().distance, VirtualCameraSteering::kPageDistance);
  steer.move(CameraMove::WholePage);
  EXPECT_EQ(steer.showing(), "picture Piston");
  EXPECT_FLOAT_EQ(cam.view().distance, VirtualCameraSteering::kStartDistance);
  steer.move(CameraMove::Previous);
  steer.move(CameraMove::WholePage);
  EXPECT_EQ(steer.showing(), "page 2");
  // From a page, next leaves it for the next target alone.
  steer.move(CameraMove::Next);
  EXPECT_EQ(steer.showing(), "picture Piston");
}

TEST_F(SteeringTest, NothingToShowOrAScriptInChargeLeavesTheViewAlone) {
  steer.move(CameraMove::Next);  // no trackables: nothing to point at
  EXPECT_EQ(steer.showing(), "nothing");
  addMarkerSlot();
  steer.startOnFirstTarget = false;
  steer.lookAtFirst(4);
  EXPECT_EQ(steer.showing(), "nothing");
  steer.move(CameraMove::Next);  // the strip still steers
  EXPECT_EQ(steer.showing(), "marker 2");
}

}  // namespace
}  // namespace el::camera
