#include <gtest/gtest.h>

#include "app/App.h"
#include "platform/core/Log.h"
#include "shell/Anchor.h"

namespace el {
namespace {

// The shell on the shipped "Home" scene, headless with a fresh data folder.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::Options o;
    o.headless = true;
    o.quiet = false;
    o.dataDir = ::testing::TempDir() + "/shell_test_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    o.assets = ENGINELAB_SOURCE_ASSETS;
    app_ = std::make_unique<app::App>(o);
    ASSERT_TRUE(app_->start());
  }
  void TearDown() override { app_.reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app_->frame();
  }
  std::unique_ptr<app::App> app_;
};

TEST_F(ShellTest, StartsWithOneShellInstance) {
  frames(2);
  ASSERT_TRUE(Anchor::Instance);
  EXPECT_FLOAT_EQ(Anchor::Instance->bgWidth, 1920);
  EXPECT_FLOAT_EQ(Anchor::Instance->rightPad, 300 - 1920);
}

}  // namespace
}  // namespace el
