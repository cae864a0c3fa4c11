// The app's choice of tracker feed: --camera on the command line, the scripted feed for
// headless runs without it, and a camera that cannot be opened stopping the start.
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/Cli.h"
#include "backends/camera/CameraFeed.h"
#include "platform/core/Log.h"
#include "support/AppFixture.h"

namespace el::camera::test {
namespace {

TEST(CameraOption, ParsedAndChecked) {
  std::string error;
  auto o = app::parseOptions({"--headless"}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->camera, "") << "not given";
  o = app::parseOptions({"--camera", "virtual"}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->camera, "virtual");
  EXPECT_FALSE(app::parseOptions({"--camera"}, error));
  EXPECT_NE(error.find("--camera needs a value"), std::string::npos) << error;
  EXPECT_FALSE(app::parseOptions({"--camera", ""}, error));
}

class AppCameraTest : public el::testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    writeScenes({"Home"});
  }

  // Starts a headless app with these extra options; the feed's name, or "" when it failed.
  std::string feedOf(std::vector<std::string> args, bool* stepped = nullptr) {
    std::string error;
    args.insert(args.begin(), {"--headless", "--quiet", "--data-dir", dataDir().string(),
                               "--assets", assets().string()});
    auto o = app::parseOptions(args, error);
    EXPECT_TRUE(o) << error;
    app::App a(*o);
    if (!a.start()) return "";
    std::string name = tracker().feed().name();
    if (auto* f = dynamic_cast<CameraFeed*>(&tracker().feed()); f && stepped)
      *stepped = f->stepped();
    a.stop();
    EXPECT_STREQ(tracker().feed().name(), "scripted") << "the camera goes with the app";
    return name;
  }
};

TEST_F(AppCameraTest, HeadlessRunsKeepTheScriptedFeedUnlessACameraIsNamed) {
  EXPECT_EQ(feedOf({}), "scripted");
  bool stepped = false;
  EXPECT_EQ(feedOf({"--camera", "virtual"}, &stepped), "camera");
  EXPECT_TRUE(stepped) << "the simulated clock steps the camera";
  Log::clear();
  EXPECT_EQ(feedOf({"--camera", (assets() / "none.png").string()}), "");
  EXPECT_TRUE(Log::contains("none.png\" cannot be read as an image"));
}

}  // namespace
}  // namespace el::camera::test
