// The legacy scanner's video overlay on a scene built in code: a stand-in decoder gives clips
// of a chosen length. The controls slide out 1 s after a video starts and come back at its end;
// a hide too close to the end is refused; a show hides again 5 s later; closing brings the
// controls back for good and hands the camera image back; a clip that cannot be decoded gives
// the camera back at once with one log line.

#include <gtest/gtest.h>

#include "platform/ar/TrackerCamera.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoSurface.h"
#include "scan/MarkerHandler.h"
#include "scan/VideoPlayerScript.h"
#include "support/AppFixture.h"

namespace el {
namespace {

// Clips whose file name is "N.mp4" last N seconds; "broken.mp4" does not open.
class StandInDecoder final : public VideoDecoder {
 public:
  // The length is read from the start of the name: stod takes 30 from "30.mp4" and stops at the
  // dot. It throws when no number leads the name, so the broken clip is turned away first.
  bool open(const std::string& file, std::string& error) override {
    if (file.find("broken") != std::string::npos) {
      error = "its first picture cannot be decoded";
      return false;
    }
    info_ = {4, 4, 25, std::stod(file), false};
    return true;
  }
  const VideoStreamInfo& info() const override { return info_; }
  // Delivers a picture only when the frame number has changed. At 25 frames a second, t = 0.50
  // gives frame 12 with ft 0.48; t = 0.51 gives 12 again, so the call returns false and leaves
  // rgba and ft as they were.
  bool frameAt(double t, std::vector<std::uint8_t>& rgba, double& ft) override {
    int n = int(t * 25);
    if (n == last_) return false;
    last_ = n;
    // 64 bytes are 4 by 4 pixels of 4 bytes. Each byte holds the frame number cut to 8 bits, so
    // frame 300 is stored as 44.
    rgba.assign(64, std::uint8_t(n));
    ft = n / 25.0;
    return true;
  }
  // The clips have no sound; the tests rely on the picture playing all the same.
  bool sound(int, std::vector<float>&, std::string& e) override {
    e = "none";
    return false;
  }

 private:
  VideoStreamInfo info_;
  // No frame has this number, so frame 0 counts as new on the first call.
  int last_ = -1;
};

class VideoOverlay : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Set before the scene loads, so that no clip is opened with another decoder. Each call makes
    // a new one, which starts with no last frame.
    setVideoDecoderFactory([] { return std::make_unique<StandInDecoder>(); });
    for (auto* c : {&thirty, &broken}) c->file = c == &thirty ? "30.mp4" : "broken.mp4";
    scenes({{"Scan v2", [this](Scene& s) { build(s); }}});
    ASSERT_TRUE(runtime().loadNow("Scan v2"));
    frames(1);
  }
  void TearDown() override {
    setVideoDecoderFactory({});
    AppFixture::TearDown();
  }
  // The size matters as much as the position, because the controls slide by their own width or
  // height.
  RectTransform* rect(Node* parent, const char* name, Vec2 size, Vec2 pos = {}) {
    Node* n = parent->addChild(name);
    auto* r = n->addComponent<RectTransform>();
    r->setSizeDelta(size);
    r->setAnchoredPosition(pos);
    return r;
  }
  void build(Scene& s) {
    Node* canvas = s.createRoot("canvas");
    canvas->addComponent<RectTransform>();
    overlay = canvas->addComponent<VideoPlayerScript>();
    overlay->sidebar = rect(canvas, "sidebar", {200, 720});
    // The only control that does not rest at zero, which shows that a slide starts from the
    // resting place and returns to it.
    overlay->modelViewer = rect(canvas, "modelViewer", {300, 400}, {40, 0});
    overlay->bottomBarContainer = rect(canvas, "bottomBarContainer", {1280, 80});
    overlay->bottomBar = rect(canvas, "bottomBar", {1280, 60});
    overlay->topBar = rect(canvas, "topBar", {1280, 90});
    overlay->logo = rect(canvas, "logo", {120, 60});
    overlay->exitButton = rect(canvas, "exitButton", {60, 60});
    Node* screen = rect(canvas, "videoRender", {1280, 720})->node();
    player = screen->addComponent<VideoPlayer>();
    screen->addComponent<VideoSurface>()->player = player;
    // The screen starts inactive; starting a video has to turn it on.
    screen->setActive(false);
    overlay->videoPlayer = player;
    overlay->videoRender = screen;
    Node* scanner = s.createRoot("scanner");
    handler = scanner->addComponent<MarkerHandler>();
    handler->videoPlayer = player;
    // Handler and overlay point at each other: a video is started through the handler and closed
    // through the overlay, and both calls must reach the other side.
    handler->videoPlayerScript = overlay;
    // The positions are the partID values given to play(): 0 is the 30-second clip, 1 the broken
    // one.
    handler->parts.resize(2);
    handler->parts[0].video = &thirty;
    handler->parts[1].video = &broken;
    camera = s.createRoot("arCamera")->addComponent<TrackerCamera>();
    handler->ARCamera = camera;
    overlay->markerHandler = handler;
  }
  // Each control has moved out by its own size: the sidebar from 0 to -200, the model viewer from
  // 40 to 40 + 300 = 340. The exit button shrinks to nothing instead. The comparison is exact, so
  // it is true only once the slides have finished.
  bool controlsOut() const {
    return overlay->sidebar->anchoredPosition().x == -200 &&
           overlay->modelViewer->anchoredPosition().x == 340 &&
           overlay->bottomBarContainer->anchoredPosition().y == -80 &&
           overlay->bottomBar->anchoredPosition().y == -60 &&
           overlay->topBar->anchoredPosition().y == 90 &&
           overlay->logo->anchoredPosition().x == -120 &&
           overlay->exitButton->node()->localScale().x == 0;
  }
  // Not the opposite of controlsOut(): while the controls are sliding, both return false.
  bool controlsIn() const {
    return overlay->sidebar->anchoredPosition().x == 0 &&
           overlay->modelViewer->anchoredPosition().x == 40 &&
           overlay->topBar->anchoredPosition().y == 0 && overlay->logo->anchoredPosition().x == 0 &&
           overlay->exitButton->node()->localScale().x == 1;
  }
  // Goes through the handler, as the scan screen does, so the camera and the overlay are switched
  // along with the player.
  void play(int part) {
    handler->partID = part;
    handler->ShowVideo();
    frames(2);
  }
  VideoClip thirty, broken;
  VideoPlayerScript* overlay = nullptr;
  VideoPlayer* player = nullptr;
  MarkerHandler* handler = nullptr;
  TrackerCamera* camera = nullptr;
};

TEST_F(VideoOverlay, AVideoHidesTheControlsAfterASecondAndGivesThemBackAtItsEnd) {
  play(0);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(overlay->videoRender->activeSelf());
  EXPECT_FALSE(camera->enabled()) << "the tracker's camera is off while the video plays";
  // Still inside the 1 s delay; the next wait ends at 1.6 s, leaving about 0.6 s for the slide.
  wait(0.9);
  EXPECT_TRUE(controlsIn());
  wait(0.7);
  EXPECT_TRUE(controlsOut());
  EXPECT_FALSE(overlay->isShowingUI);
  // The waits now add up to 0.9 + 0.7 + 28.6 = 30.2 s, just past the end of the 30 s clip.
  wait(28.6);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(camera->enabled());
  EXPECT_FALSE(overlay->videoRender->activeSelf());
  wait(0.6);
  EXPECT_TRUE(controlsIn());
  EXPECT_TRUE(overlay->isShowingUI);
}

TEST_F(VideoOverlay, AShowHidesAgainFiveSecondsLater) {
  play(0);
  // Waits until the controls are out, so that the toggle shows them.
  wait(2);
  overlay->ToggleUI();
  EXPECT_TRUE(logged("toggled:True"));
  wait(0.6);
  EXPECT_TRUE(controlsIn());
  wait(4.0);
  EXPECT_TRUE(controlsIn()) << "still shown 4.6 s after the show";
  // Ends 5.6 s after the show: the hide is due at 5 s, and the rest is for the slide.
  wait(1.0);
  EXPECT_TRUE(controlsOut());
}

TEST_F(VideoOverlay, AHideNeedsMoreTimeLeftThanItsDelay) {
  // The hide below has a delay of 1 s. Exactly 1 s left is refused as well, so the time left must
  // be greater than the delay, not equal to it.
  struct Case {
    double left;
    bool hides;
  } cases[] = {{1.0, false}, {0.5, false}, {1.5, true}};
  for (const Case& c : cases) {
    // Playing and closing once puts the overlay back to shown controls before each case.
    play(0);
    overlay->CloseVideo();
    frames(40);
    // Starts the player itself rather than going through the handler, so that the HideUI call
    // below is the hide being tested.
    player->play();
    // For 1.5 s left this seeks to 28.5 s of the 30 s clip.
    player->seek(30 - c.left);
    overlay->HideUI(1);
    // An accepted hide changes the flag at once, although the controls wait for the delay.
    EXPECT_EQ(overlay->isShowingUI, !c.hides) << c.left << " s left";
    wait(0.9);
    EXPECT_TRUE(controlsIn()) << "nothing moves before the delay, " << c.left << " s left";
    wait(0.7);
    EXPECT_EQ(controlsOut(), c.hides) << c.left << " s left";
    player->stop();
  }
}

TEST_F(VideoOverlay, ToggleWithNothingPlayingChangesNothing) {
  overlay->ShowUI(0);
  // Cleared so that the line checked below comes from ToggleUI and not from an earlier call.
  Log::clear();
  overlay->ToggleUI();
  EXPECT_TRUE(overlay->isShowingUI);
  EXPECT_TRUE(logged("toggled:True"));
  // Longer than the 5 s after which a show hides the controls again.
  wait(6);
  EXPECT_TRUE(controlsIn()) << "no video: the auto-hide finds nothing to hide";
}

TEST_F(VideoOverlay, ClosingBringsTheControlsBackForGoodAndTheCameraImageBack) {
  play(0);
  wait(2);
  // The controls must be out first, or the check that closing brings them back would prove
  // nothing.
  ASSERT_TRUE(controlsOut());
  overlay->CloseVideo();
  EXPECT_FALSE(player->isPlaying());
  // The handler's playback number returns to 0, as it does after a clip that fails to open.
  EXPECT_EQ(handler->videoPlayback, 0u);
  EXPECT_TRUE(camera->enabled());
  EXPECT_FALSE(overlay->videoRender->activeSelf());
  // Outlasts the 5 s auto-hide, so a hide left pending by the close would show up here.
  wait(8);
  EXPECT_TRUE(controlsIn());
  EXPECT_TRUE(overlay->isShowingUI);
}

TEST_F(VideoOverlay, NoClipOrABrokenOneLeavesTheScanScreenAsItWas) {
  handler->ShowVideo();  // no part found yet
  EXPECT_TRUE(logged("Video not found"));
  EXPECT_TRUE(camera->enabled());
  play(1);
  EXPECT_TRUE(logged("broken.mp4\" cannot be played"));
  EXPECT_TRUE(camera->enabled()) << "the camera comes back at once";
  EXPECT_FALSE(overlay->videoRender->activeSelf());
  EXPECT_EQ(handler->videoPlayback, 0u);
}

}  // namespace
}  // namespace el
