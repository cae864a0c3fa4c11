// The desktop backend draws a frame only when what the screen shows may have changed: the home
// screen, once its opening animation is over, draws nothing more until something changes.

#include <gtest/gtest.h>

#include "app/App.h"
#include "backends/desktop/DesktopBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/CameraImage.h"
#include "platform/ui/Label.h"
#include "support/TestFolder.h"

namespace el::desktop {
namespace {

class RedrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // A scripted run's clock, unpaced: the frames go as fast as they can be drawn.
    registerDesktopBackend({true, {}, false});
    app::Options o;
    o.backend = "desktop";
    o.dataDir = (el::testing::freshTestFolder() / "data").string();
    o.assets = ENGINELAB_SOURCE_ASSETS;
    o.width = 640;
    o.height = 360;
    o.sizeGiven = true;
    o.script = "-";  // as a scenario runs it: the scripted camera feed
    app_ = std::make_unique<app::App>(o);
    if (!app_->start()) GTEST_SKIP() << "the desktop backend could not open (no OpenGL 3.3)";
  }
  void TearDown() override { app_.reset(); }

  // Frames drawn while running `frames` frames.
  std::uint64_t drawnIn(int frames) {
    std::uint64_t before = drawnFrameCount();
    for (int i = 0; i < frames; ++i) app_->frame();
    return drawnFrameCount() - before;
  }
  Label* someLabel() {
    std::vector<Label*> labels;
    for (Scene* s : {app_->runtime().activeScene(), app_->runtime().persistentScene()})
      if (s)
        for (Label* l : s->findComponents<Label>(false))
          if (l->node()->activeInHierarchy()) labels.push_back(l);
    return labels.empty() ? nullptr : labels.front();
  }

  std::unique_ptr<app::App> app_;
};

TEST_F(RedrawTest, IdleHomeDrawsNothingAndEachChangeDrawsOneFrame) {
  // The splash turns into the home screen over the first seconds; all of it is drawn.
  EXPECT_GT(drawnIn(4 * 60), 60u) << "the opening animation is drawn";
  drawnIn(6 * 60);
  ASSERT_EQ(drawnIn(120), 0u) << "two idle seconds of the home screen draw no frame";

  Label* label = someLabel();
  ASSERT_NE(label, nullptr);
  label->text += " (changed)";
  EXPECT_EQ(drawnIn(30), 1u) << "a changed label is drawn once";

  label->node()->setLocalPosition(label->node()->localPosition() + Vec3{5, 0, 0});
  EXPECT_EQ(drawnIn(30), 1u) << "a moved node is drawn once";

  label->color.a = 0.5f;
  EXPECT_EQ(drawnIn(30), 1u) << "a new colour is drawn once";

  app_->runtime().setScreenSize(800, 450);
  EXPECT_GE(drawnIn(30), 1u) << "a resized screen is drawn";
  EXPECT_EQ(drawnIn(60), 0u) << "and then it rests again";

  // A camera frame is news even when the scene is still (the scan screens draw the camera).
  const std::uint8_t rgb[4 * 4 * 3] = {};
  setCameraImage(rgb, 4, 4);
  EXPECT_EQ(drawnIn(30), 1u) << "a camera frame is drawn once";
  clearCameraImage();
  drawnIn(1);
}

}  // namespace
}  // namespace el::desktop
