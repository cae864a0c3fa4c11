// The sub-component panel's three positions and its toggle, a menu entry's own handler, and
// the scan scene's curtain and reticle (ScanAnimator).

#include "ScanFixture.h"
#include "platform/ar/Tracker.h"
#include "platform/render/CameraImage.h"
#include "platform/tween/Tween.h"
#include "scan/ScanAnimator.h"

namespace el::scantest {
namespace {

float panelX(SubcomponentPanel* p) { return p->buttonRect->anchoredPosition().x; }
void placePanel(SubcomponentPanel* p, float x) { p->buttonRect->setAnchoredPosition({x, 7}); }

TEST_F(ScanTest, TogglePanelOpensRightOfHalfWayAndClosesAtOrLeftOfIt) {
  start();
  ASSERT_EQ(panel->buttonRect.get(), rectOf(panel->node())) << "its own rect, taken at start";
  wait(0.6);  // the scanner hid the button at start
  EXPECT_FLOAT_EQ(panelX(panel), 120);
  struct Case {
    float from, to;
  } cases[] = {
      {0, -400},     // button only: opens
      {-199, -400},  // right of half-way: opens
      {-200, 0},     // exactly half-way: the test is strictly greater, so it closes
      {-400, 0},     // open: closes
  };
  for (auto& c : cases) {
    placePanel(panel, c.from);
    panel->TogglePanel();
    EXPECT_FLOAT_EQ(panelX(panel), c.to) << "from " << c.from;
    EXPECT_FLOAT_EQ(panel->buttonRect->anchoredPosition().y, 7) << "Y never changes";
  }
}

TEST_F(ScanTest, TheToggleWaitsForAShowOrHideTween) {
  start();
  placePanel(panel, 120);
  panel->ShowButton();
  frames(2);
  float mid = panelX(panel);
  ASSERT_GT(mid, 0);
  panel->TogglePanel();
  EXPECT_FLOAT_EQ(panelX(panel), mid) << "ignored while the show tween runs";
  // Hiding cancels the show and slides to buttonWidth from wherever the rect is.
  panel->HideButton();
  frames(1);
  EXPECT_GT(panelX(panel), mid);
  wait(0.6);
  EXPECT_FLOAT_EQ(panelX(panel), 120);
  panel->ShowButton();
  panel->OpenPanel();  // direct calls do not wait: it jumps, and the tween carries on from there
  EXPECT_FLOAT_EQ(panelX(panel), -400);
  wait(0.6);
  EXPECT_FLOAT_EQ(panelX(panel), 0);
  panel->TogglePanel();
  EXPECT_FLOAT_EQ(panelX(panel), -400);
}

TEST_F(ScanTest, AMenuEntrysOwnHandlerLogs) {
  start();
  scanner->subMenuTemplate->Action();
  EXPECT_TRUE(logged("Button pressed!"));
}

class CurtainTest : public ScanTest {
 protected:
  // A 1080-unit curtain and the two reticle parts, added to the running fixture scene.
  ScanAnimator* addAnimator(bool withCurtain = true) {
    Node* n = SceneManager::activeScene()->find("Scan")->addChild("Loading");
    if (withCurtain) {
      curtain = n->addChild("Curtain")->addComponent<RectTransform>();
      curtain->setSizeDelta({1080, 1920});
    }
    outer = n->addChild("Outer")->addComponent<RectTransform>();
    centre = n->addChild("CentreMark")->addComponent<RectTransform>();
    centre->node()->setLocalScale({});
    auto* a = n->addComponent<ScanAnimator>();
    a->loadingScreen = curtain;
    a->loadingAnimationDuration = 0.5f;
    a->loadingDelay = 0.25f;
    a->loadingTweenOut = Ease::OutQuad;
    a->outerReticle = outer;
    a->centerReticle = centre;
    a->reticleAnimationDuration = 0.3f;
    return a;
  }
  RectTransform* curtain = nullptr;
  RectTransform* outer = nullptr;
  RectTransform* centre = nullptr;
};

TEST_F(CurtainTest, TheCurtainLeavesToTheLeftAndTheScannerStartsWhenItIsGone) {
  start();
  ScanAnimator* a = addAnimator();
  frames(1);  // its first frame
  EXPECT_TRUE(logged("Scene Loaded"));
  EXPECT_TRUE(a->isInvoking("DelayedScanStart"));
  wait(0.7);
  EXPECT_TRUE(a->isInvoking("DelayedScanStart")) << "due 0.75 s after start";
  EXPECT_LT(curtain->anchoredPosition().x, 0);
  wait(0.1);
  EXPECT_FALSE(a->isInvoking("DelayedScanStart"));
  EXPECT_FLOAT_EQ(curtain->anchoredPosition().x, -1112) << "its width plus a 32-unit margin";
}

TEST_F(CurtainTest, WithoutACurtainNothingSlidesAndGoingHomeLoadsHome) {
  start();
  ScanAnimator* a = addAnimator(false);
  frames(1);
  EXPECT_FALSE(logged("Scene Loaded"));
  EXPECT_FALSE(a->isInvoking("DelayedScanStart"));
  a->GoHome();
  frames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Home");
}

TEST_F(CurtainTest, TheSceneLoadedListenerSlidesOnlyForItsScenes) {
  start();
  ScanAnimator* a = addAnimator();
  frames(1);
  a->cancelInvoke();
  tweens().killAll();
  for (auto [name, slides] : {std::pair{"Scan", true},
                              {"QuizMenu", true},
                              {"Learn", true},
                              {"Scan v3", false},
                              {"Home", false}}) {
    Scene s(name, 0);
    a->HideLoadingScreen(s, LoadMode::Single);
    EXPECT_EQ(a->isInvoking("DelayedScanStart"), slides) << name;
    a->cancelInvoke();
  }
}

TEST_F(CurtainTest, QuickDetectAndLostNeverStack) {
  start();
  ScanAnimator* a = addAnimator();
  frames(1);
  a->ScanDetected();
  frames(2);
  a->ScanLost();
  wait(0.5);
  EXPECT_EQ(outer->node()->localScale(), Vec3::one());
  EXPECT_EQ(centre->node()->localScale(), Vec3{});
  a->ScanDetected();
  wait(0.5);
  EXPECT_EQ(outer->node()->localScale(), Vec3{});
  EXPECT_EQ(centre->node()->localScale(), Vec3::one());
}

}  // namespace
}  // namespace el::scantest

namespace el::scantest {
namespace {

// A device camera that has not delivered a picture yet.
class SlowCameraFeed final : public TrackerFeed {
 public:
  const char* name() const override { return "slow camera"; }
};

// A scene that shows the camera keeps the curtain until the camera's first picture (a webcam
// takes seconds to open), then slides it as usual; with no picture at all it leaves after the
// limit; the scripted feed of tests waits for nothing.
TEST_F(CurtainTest, TheCurtainStaysUntilTheCameraShowsAPicture) {
  struct Case {
    bool deviceCamera;
    bool picture;
    double heldFor;  // seconds the curtain must stay
  } cases[] = {{false, false, 0}, {true, true, 1.0}, {true, false, 1.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.deviceCamera) + " " + std::to_string(c.picture));
    clearCameraImage();
    start();
    if (c.deviceCamera) tracker().setFeed(std::make_unique<SlowCameraFeed>());
    ScanAnimator* a = addAnimator();
    a->waitForCamera = true;
    a->cameraWaitLimit = 2;
    frames(1);
    for (double t = 0; t < c.heldFor - 1e-6; t += 0.1) {
      EXPECT_FLOAT_EQ(curtain->anchoredPosition().x, 0) << "still in front at " << t << " s";
      EXPECT_FALSE(a->isInvoking("DelayedScanStart"));
      wait(0.1);
    }
    if (c.picture) {
      std::uint8_t rgb[3] = {1, 2, 3};
      setCameraImage(rgb, 1, 1);
    }
    wait(0.95);  // the usual 0.25 s delay and 0.5 s slide
    EXPECT_FLOAT_EQ(curtain->anchoredPosition().x, -1112);
    clearCameraImage();
    tracker().reset();
  }
}

}  // namespace
}  // namespace el::scantest
