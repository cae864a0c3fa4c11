// Tracker start-up, focus and torch: whether a scene tracks, the delayed start with its stop
// and reset, continuous focus with a tap-to-focus, and the torch's 5-second limit.

#include "ScannerFixture.h"
#include "scan/DelayedTrackerStart.h"
#include "scan/TrackerAutoFocus.h"
#include "scan/TrackerFlashlight.h"
#include "scan/TrackerSceneControl.h"

namespace el::scantest {
namespace {

// Runs the tracker's helper components in a scanner scene and reads their effect from the shared
// tracker(). A test adds the component it needs in the callback given to start() or startWith(),
// then steps time with frames() or wait(), because some effects come a frame or several seconds
// after the call. The pointers are filled in by those callbacks, so they are usable only after the
// scene has started. A test that starts more than one scene resets the app and the tracker in
// between.
class TrackerStartupTest : public ScannerTest {
 protected:
  // The scene's tracker camera starts disabled, as in the shipped scan scenes.
  void startWith(const std::function<void()>& add) {
    // The camera is switched off before add() runs, so an enabled camera later on is the work of
    // the component under test.
    start([&] {
      trackerCamera->setEnabled(false);
      add();
    });
  }
  void pauseApp(bool paused) {
    app_->runtime().pause(paused);
    // One frame passes so that the change has taken effect before the caller checks anything.
    frames(1);
  }

  DelayedTrackerStart* delayed = nullptr;
  TrackerAutoFocus* focus = nullptr;
  TrackerFlashlight* torch = nullptr;
  Image* torchIcon = nullptr;
  // Only its address is compared, so it needs no picture data.
  Picture offIcon;
};

TEST_F(TrackerStartupTest, TheSceneControlSwitchesTrackingOnOrOff) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    start([&] {
      // The camera starts in the opposite state, so the control has to change it in both rounds.
      trackerCamera->setEnabled(!on);
      cameraNode->addComponent<TrackerSceneControl>()->enableTrackerInScene = on;
    });
    EXPECT_EQ(trackerCamera->enabled(), on);
    EXPECT_EQ(tracker().arCameraMode(), on);
    EXPECT_EQ(tracker().isStarted(), on);
    app_.reset();
    tracker().reset();
  }
}

TEST_F(TrackerStartupTest, TrackingStartsAfterTheSceneAndCanBeStoppedAndReset) {
  startWith([&] {
    delayed = cameraNode->addComponent<DelayedTrackerStart>();
    delayed->trackerBehaviour = trackerCamera;
  });
  EXPECT_TRUE(trackerCamera->enabled());
  EXPECT_TRUE(tracker().isStarted());
  // The tracker already runs here, but the focus mode is set later and needs this frame.
  frames(1);
  EXPECT_EQ(tracker().focusMode(), FocusMode::ContinuousAuto);
  showMarker(1);
  EXPECT_EQ(title(), "Piston") << "the scanner hears the markers";

  delayed->StopTracker();
  EXPECT_FALSE(tracker().isStarted());

  // Sets another mode by hand, so that the continuous focus seen at the end must come from the
  // reset and not from the first start.
  tracker().setFocusMode(FocusMode::Normal);
  delayed->ResetTracker();
  EXPECT_FALSE(trackerCamera->enabled()) << "disabled for one fixed step";
  // This frame covers the fixed step that enables the camera again; the focus mode needs one more
  // frame after it.
  frames(1);
  EXPECT_TRUE(trackerCamera->enabled());
  frames(1);
  EXPECT_EQ(tracker().focusMode(), FocusMode::ContinuousAuto);
}

TEST_F(TrackerStartupTest, FocusIsContinuousAfterEveryStartAndResume) {
  startWith([&] {
    delayed = cameraNode->addComponent<DelayedTrackerStart>();
    delayed->trackerBehaviour = trackerCamera;
    focus = cameraNode->addComponent<TrackerAutoFocus>();
  });
  frames(1);
  ASSERT_EQ(tracker().focusMode(), FocusMode::ContinuousAuto);
  focus->TapFocus();
  EXPECT_EQ(tracker().focusMode(), FocusMode::TriggeredAuto);
  pauseApp(true);
  EXPECT_EQ(tracker().focusMode(), FocusMode::TriggeredAuto) << "pausing changes nothing";
  pauseApp(false);
  EXPECT_EQ(tracker().focusMode(), FocusMode::ContinuousAuto);

  // Leaves the focus in the triggered mode, so the restart has something to undo.
  focus->TapFocus();
  delayed->StopTracker();
  trackerCamera->setEnabled(true);
  frames(1);
  EXPECT_EQ(tracker().focusMode(), FocusMode::ContinuousAuto) << "the tracker started again";
  // A device without focus modes ignores the requests; nothing fails.
  tracker().scriptedFeed()->hasFocusModes = false;
  focus->TapFocus();
  // The tracker still reports the mode that was asked for, even though the device has none.
  EXPECT_EQ(tracker().focusMode(), FocusMode::TriggeredAuto);
}

TEST_F(TrackerStartupTest, TheTorchSwitchesOffByItselfFiveSecondsAfterTheLastSwitchOn) {
  start([&] {
    Node* button = cameraNode->addChild("Torch");
    torchIcon = button->addComponent<Image>();
    torch = button->addComponent<TrackerFlashlight>();
    torch->toggleIcon = torchIcon;
    torch->disableIcon = &offIcon;
  });
  torch->toggleFlashlight();
  EXPECT_TRUE(tracker().torch());
  EXPECT_TRUE(torch->flashlightEnabled);
  EXPECT_EQ(torchIcon->overrideSprite.get(), &offIcon);
  wait(2);
  torch->toggleFlashlight();
  EXPECT_FALSE(tracker().torch());
  // Without an override the image shows its normal sprite again.
  EXPECT_EQ(torchIcon->overrideSprite.get(), nullptr);
  wait(1);
  torch->toggleFlashlight();  // on again, 3 s after the first switch-on
  // The switch-ons are at 0 s and 3 s. This wait ends at 7.5 s, past the first limit at 5 s but
  // before the second at 8 s.
  wait(4.5);
  EXPECT_TRUE(tracker().torch()) << "the first switch-off was cancelled";
  EXPECT_TRUE(torch->flashlightEnabled);
  // Ends at 8.1 s, which is 5.1 s after the second switch-on.
  wait(0.6);
  EXPECT_FALSE(tracker().torch());
  EXPECT_FALSE(torch->flashlightEnabled);
  EXPECT_EQ(torchIcon->overrideSprite.get(), nullptr);
  // A device without a torch: the button still shows the request.
  tracker().scriptedFeed()->hasTorch = false;
  torch->toggleFlashlight();
  EXPECT_TRUE(torch->flashlightEnabled);
}

}  // namespace
}  // namespace el::scantest
