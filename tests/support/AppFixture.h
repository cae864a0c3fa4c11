#pragma once
// The tests' headless app. Every test starts with a quiet, empty log, a clean tracker and a
// folder of its own (under the test's temp folder, named after the test) holding an assets
// folder and a data folder. The app runs on them headless, on a simulated clock of `frameTime`
// seconds a frame, exactly as the program would.
//
// Scenes are files the test writes into the assets folder (writeAsset, writeScenes, then
// startApp), scenes of such a file with a tree built in code added to it (startWithTree), or
// scenes built in code alone (scenes, then runtime().loadNow).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/App.h"
#include "platform/ar/Tracker.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Settings.h"
#include "support/TestFolder.h"

namespace el::testing {

namespace fs = std::filesystem;

class AppFixture : public ::testing::Test {
 protected:
  using Builder = std::function<void(Scene&)>;

  explicit AppFixture(double frameTime = 1.0 / 60) : frameTime_(frameTime) {}

  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    tracker().reset();
    root_ = freshTestFolder();
    fs::create_directories(assets() / "scenes");
  }

  void TearDown() override {
    app_.reset();
    tracker().reset();
  }

  // ---- the folders
  fs::path assets() const { return root_ / "assets"; }
  fs::path dataDir() const { return root_ / "data"; }
  // Writes a file under the assets folder, making its folders.
  void writeAsset(const std::string& path, const std::string& text) {
    fs::path file = assets() / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Copies a file of the shipped content to the same place under the assets folder.
  void copyShippedAsset(const std::string& path) {
    fs::create_directories((assets() / path).parent_path());
    fs::copy_file(fs::path(ENGINELAB_SOURCE_ASSETS) / path, assets() / path);
  }
  // The build list, and an empty scene for every name that has no file yet.
  void writeScenes(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) {
      list += (list.empty() ? "\"" : ", \"") + n + "\"";
      if (!fs::exists(assets() / "scenes" / (n + ".json")))
        writeAsset("scenes/" + n + ".json", R"({"nodes": []})");
    }
    writeAsset("scenes/build.json", "[" + list + "]");
  }

  // ---- the app
  // The options of a headless run on this test's folders.
  app::Options options() const {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.frameTime = frameTime_;
    o.dataDir = dataDir().string();
    o.assets = assets().string();
    return o;
  }
  // Starts the app in `scene` (the first of the build list when empty); false when it cannot.
  bool startApp(const std::string& scene = "") {
    app::Options o = options();
    o.scene = scene;
    app_ = std::make_unique<app::App>(o);
    if (!app_->start()) return false;
    Log::setEcho(false);
    return true;
  }
  // Starts the app in `scene` with the stored values of `prefs` only, adds the tree that
  // `build` makes to the scene as content would have it (its components wake as in a load) and
  // runs the first frame.
  void startWithTree(const std::string& scene,
                     const std::function<std::unique_ptr<Node>()>& build) {
    ASSERT_TRUE(startApp(scene));
    Prefs::DeleteAll();
    for (auto& [key, value] : prefs_) Prefs::SetInt(key, value);
    std::unique_ptr<Node> tree = build();
    Node* raw = tree.get();
    SceneManager::activeScene()->adoptRoot(std::move(tree));
    runtime().nodeActivated(raw);
    frames(1);
  }
  // Scenes built in code, by name in build order. The app starts on (an empty file of) the
  // first one; from then on the runtime builds each with its builder. The log and the settings
  // store start empty.
  void scenes(std::vector<std::pair<std::string, Builder>> list) {
    std::vector<std::string> names;
    for (auto& [name, build] : list) {
      names.push_back(name);
      builders_[name] = std::move(build);
    }
    writeScenes(names);
    ASSERT_TRUE(startApp());
    SceneSource source;
    source.buildList = names;
    source.build = [this](const std::string& name, Scene& s) {
      builders_.at(name)(s);
      return true;
    };
    runtime().setSceneSource(source);
    Prefs::DeleteAll();
    Time::setTargetFrameRate(-1);
    Log::clear();
  }
  Runtime& runtime() { return app_->runtime(); }

  // ---- frames on the simulated clock
  void frames(int n) {
    for (int i = 0; i < n; ++i) app_->frame();
  }
  // The frames of `seconds`, rounded to whole frames.
  void wait(double seconds) { frames(static_cast<int>(seconds / frameTime_ + 0.5)); }

  // ---- what the camera sees, and the keys; each takes one frame
  void see(Trackable* t, TrackingStatus s) {
    tracker().scriptedFeed()->setStatus(*t, s);
    frames(1);
  }
  void showMarker(MarkerInstanceId id) {
    tracker().scriptedFeed()->showMarker(std::move(id));
    frames(1);
  }
  void showMarker(std::uint64_t n) { showMarker(MarkerInstanceId::numeric(n)); }
  void hideMarker(const MarkerInstanceId& id) {
    tracker().scriptedFeed()->hideMarker(id);
    frames(1);
  }
  void hideMarker(std::uint64_t n) { hideMarker(MarkerInstanceId::numeric(n)); }
  // The back key, pressed one frame and released the next.
  void pressBack() {
    runtime().post([] { Input::setKey("escape", true); });
    frames(1);
    runtime().post([] { Input::setKey("escape", false); });
    frames(1);
  }

  // ---- the log
  bool logged(std::string_view part) const { return Log::contains(part); }
  int loggedCount(std::string_view part) const {
    int n = 0;
    for (auto& l : Log::lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }

  // A clip of `length` seconds named `file`, owned by the test.
  AudioClip* clip(const std::string& file, double length) {
    clips_.push_back(std::make_unique<AudioClip>());
    clips_.back()->file = file;
    clips_.back()->length = length;
    return clips_.back().get();
  }

  // Stored values that startWithTree sets before the scene wakes.
  std::vector<std::pair<std::string, int>> prefs_;
  std::unique_ptr<app::App> app_;

 private:
  double frameTime_;
  fs::path root_;
  std::map<std::string, Builder> builders_;
  std::vector<std::unique_ptr<AudioClip>> clips_;
};

}  // namespace el::testing
