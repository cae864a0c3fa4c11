#pragma once
// A runtime whose scenes are built in code by the test, with an empty settings store and a
// quiet log: the menus run on it exactly as in the app, on a simulated clock.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"

namespace el::testing {

class SceneFixture : public ::testing::Test {
 protected:
  using Builder = std::function<void(Scene&)>;

  void SetUp() override {
    app::registerAllTypes();  // copies of nodes make their components by type name
    Log::setEcho(false);
    Log::clear();
    Prefs::DeleteAll();
    Time::setTargetFrameRate(-1);
  }

  // Scenes by name, in build order; call before the first load.
  void scenes(std::vector<std::pair<std::string, Builder>> list) {
    SceneSource src;
    for (auto& [name, build] : list) {
      src.buildList.push_back(name);
      builders_[name] = build;
    }
    src.build = [this](const std::string& name, Scene& s) {
      builders_.at(name)(s);
      return true;
    };
    rt.setSceneSource(src);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kFrame);
  }
  // Runs frames until `s` seconds of scaled time have passed.
  void wait(double s) {
    double end = rt.time + s - 1e-9;
    while (rt.time < end) rt.frame(kFrame);
  }

  static constexpr double kFrame = 1.0 / 60;
  Runtime rt;

 private:
  std::map<std::string, Builder> builders_;
};

}  // namespace el::testing
