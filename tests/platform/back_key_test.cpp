// The back key: each press goes to the panels, then the screens, then the app, newest first, and
// stops at the first step that takes it; steps of inactive or destroyed owners are not asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/BackKey.h"
#include "platform/input/Input.h"

namespace el {
namespace {

class Owner : public Component {
  EL_TYPE(Owner)
};

class BackKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Input::reset();
    BackKey::reset();
    SceneSource src;
    src.buildList = {"A"};
    src.build = [](const std::string& name, Scene& s) {
      s.createRoot(name + "Root");
      return true;
    };
    rt.setSceneSource(src);
    ASSERT_TRUE(rt.loadNow("A"));
    root = rt.activeScene()->roots().front().get();
  }
  void TearDown() override { BackKey::reset(); }

  Owner* owner(const std::string& name) { return root->addChild(name)->addComponent<Owner>(); }
  // A step that writes its name down and takes the press when `*open` is true.
  void add(Owner* o, BackLevel level, const std::string& name, const bool* open) {
    BackKey::add(o, level, [this, name, open] {
      asked.push_back(name);
      return *open;
    });
  }

  Runtime rt;
  Node* root = nullptr;
  std::vector<std::string> asked;
};

TEST_F(BackKeyTest, PanelsThenScreensThenTheAppNewestFirst) {
  const bool yes = true, no = false;
  Owner* shell = owner("shell");
  Owner* screen = owner("screen");
  Owner* panel = owner("panel");
  Owner* later = owner("later");
  add(shell, BackLevel::App, "app", &yes);
  add(panel, BackLevel::Panel, "closed panel", &no);
  add(screen, BackLevel::Screen, "screen", &yes);
  add(later, BackLevel::Screen, "newer screen", &no);

  EXPECT_TRUE(BackKey::press());
  EXPECT_EQ(asked, (std::vector<std::string>{"closed panel", "newer screen", "screen"}))
      << "the app's step is not asked once a screen took the press";

  asked.clear();
  screen->node()->setActive(false);
  EXPECT_TRUE(BackKey::press());
  EXPECT_EQ(asked, (std::vector<std::string>{"closed panel", "newer screen", "app"}));

  asked.clear();
  add(later, BackLevel::Screen, "replaced", &yes);  // the same owner and level: replaced
  later->node()->destroy();
  rt.frame(1.0 / 60);
  EXPECT_TRUE(BackKey::press());
  EXPECT_EQ(asked, (std::vector<std::string>{"closed panel", "app"}));

  asked.clear();
  BackKey::remove(shell);
  EXPECT_FALSE(BackKey::press()) << "no step takes it";
}

TEST_F(BackKeyTest, TheFrameHandsOnePressPerKeyDown) {
  const bool yes = true;
  add(owner("screen"), BackLevel::Screen, "screen", &yes);
  rt.frame(1.0 / 60);
  Input::setKey("escape", true);
  rt.frame(1.0 / 60);
  rt.frame(1.0 / 60);  // held: no second press
  Input::setKey("escape", false);
  rt.frame(1.0 / 60);
  EXPECT_EQ(asked, (std::vector<std::string>{"screen"}));
}

}  // namespace
}  // namespace el
