// The development screenshots: numbered captures of the screen at each release of the hotkey,
// in the data folder's screenshots/, only in development runs.

#include "shell/ScreenShot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenCapture.h"
#include "platform/store/DataFolder.h"

namespace el {
namespace {

namespace fs = std::filesystem;

class ScreenShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::registerAllTypes();
    Log::setEcho(false);
    Log::clear();
    // A folder of each case's own: ctest runs the cases side by side.
    folder = fs::path(::testing::TempDir()) /
             ("screenshot_test_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
              std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    setDataFolder(folder);
    ScreenCapture::takeRequests();
    SceneSource src;
    src.buildList = {"Home"};
    src.build = [](const std::string&, Scene& s) {
      s.createRoot("ScreenShot")->addComponent<ScreenShot>();
      return true;
    };
    rt.setSceneSource(src);
  }
  void TearDown() override {
    Application::setBuildFlags({});
    setDataFolder({});
    Input::reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void start(BuildFlags flags) {
    Application::setBuildFlags(flags);
    ASSERT_TRUE(rt.loadNow("Home"));
    rt.frame(1.0 / 60);
  }
  // Presses and releases the hotkey; returns the captures asked for meanwhile.
  std::vector<std::string> press() {
    Input::setKey("c", true);
    rt.frame(1.0 / 60);
    Input::setKey("c", false);
    rt.frame(1.0 / 60);
    return ScreenCapture::takeRequests();
  }
  fs::path folder;
  Runtime rt;
};

TEST_F(ScreenShotTest, CapturesAreNumberedWithAtLeastFourDigits) {
  start({false, true, false});
  const std::string stem = (folder / "screenshots" / "frame").string();
  EXPECT_TRUE(fs::is_directory(folder / "screenshots"));
  EXPECT_TRUE(Log::contains("Screenshots are saved in " + (folder / "screenshots").string() + "/"));
  for (int i = 1; i <= 10001; ++i) {
    auto asked = press();
    ASSERT_EQ(asked.size(), 1u) << "press " << i;
    if (i == 1) {
      EXPECT_EQ(asked[0], stem + "0000.jpg");
    }
    if (i == 11) {
      EXPECT_EQ(asked[0], stem + "0010.jpg");
      EXPECT_TRUE(Log::contains("Screenshot captured: " + stem + "0010.jpg"));
    }
    if (i == 10001) {
      EXPECT_EQ(asked[0], stem + "10000.jpg");
    }
  }
  // Holding the key down takes nothing; only its release does.
  Input::setKey("c", true);
  for (int i = 0; i < 5; ++i) rt.frame(1.0 / 60);
  EXPECT_TRUE(ScreenCapture::takeRequests().empty());
}

TEST_F(ScreenShotTest, OnlyDevelopmentRunsCaptureAndPhonesOutsideTheEditorDropTheTool) {
  struct Case {
    BuildFlags flags;
    bool kept, captures;
  };
  const Case cases[] = {
      {{false, false, false}, true, false},  // a released desktop build: kept, but silent
      {{true, false, false}, true, true},    // in the content editor
      {{false, true, false}, true, true},    // a development build
      {{false, true, true}, false, false},   // a development build on a phone
      {{true, false, true}, true, true},     // the editor previewing a phone
  };
  for (const Case& c : cases) {
    Runtime fresh;
    SceneSource src = rt.sceneSource();
    fresh.setSceneSource(src);
    Application::setBuildFlags(c.flags);
    ASSERT_TRUE(fresh.loadNow("Home"));
    fresh.frame(1.0 / 60);
    EXPECT_EQ(findNode("ScreenShot") != nullptr, c.kept)
        << "editor " << c.flags.editor << " development " << c.flags.development << " mobile "
        << c.flags.mobile;
    Input::setKey("c", true);
    fresh.frame(1.0 / 60);
    Input::setKey("c", false);
    fresh.frame(1.0 / 60);
    EXPECT_EQ(!ScreenCapture::takeRequests().empty(), c.captures)
        << "editor " << c.flags.editor << " development " << c.flags.development << " mobile "
        << c.flags.mobile;
  }
}

}  // namespace
}  // namespace el
