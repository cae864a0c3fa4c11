#pragma once
// A scene built in code for the camera feed: an AR camera (Camera + TrackerCamera), picture
// trackables and a coded-marker slot, run by the headless app at 30 frames a second, so camera
// frame k is due in app frame k + 1. Sources and analysers can be scripted: ScriptedAnalyser says
// per camera frame what is seen, optionally after a delay (a slow machine).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/camera/CameraFeed.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/render/Camera.h"
#include "platform/ui/Picture.h"
#include "support/AppFixture.h"

namespace el::camera::test {

constexpr double kFrame = 1.0 / 30;

// Blank frames, 30 a second.
class BlankSource final : public CameraSource {
 public:
  const char* kind() const override { return "blank"; }
  std::string description() const override { return "blank test frames"; }
  bool read(double time, CameraFrame& out) override {
    out.image = vision::Image(32, 24, 1);
    out.time = time;
    return true;
  }
};

class ScriptedAnalyser final : public FrameAnalyser {
 public:
  using Script = std::function<std::vector<Sighting>(long frame)>;
  ScriptedAnalyser(Script script, std::function<int(long)> delayMs = {})
      : script_(std::move(script)), delayMs_(std::move(delayMs)) {}
  void configure(const TargetSpec& wanted) override { configured.push_back(wanted); }
  std::vector<Sighting> analyse(const CameraFrame& frame) override {
    if (delayMs_) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_(frame.index)));
    return script_(frame.index);
  }
  std::vector<TargetSpec> configured;  // read after the feed stopped

 private:
  Script script_;
  std::function<int(long)> delayMs_;
};

inline Sighting picture(int index, float z = 0.4f, bool poor = false) {
  Sighting s;
  s.kind = Sighting::Picture;
  s.id = index;
  s.pose.position = {0, 0, z};
  s.poor = poor;
  return s;
}

inline Sighting marker(int id, float z = 0.4f) {
  Sighting s;
  s.kind = Sighting::Marker;
  s.id = id;
  s.pose.position = {0, 0, z};
  return s;
}

class CameraSceneTest : public el::testing::AppFixture {
 protected:
  CameraSceneTest() : AppFixture(kFrame) {}

  void SetUp() override {
    AppFixture::SetUp();
    scenes({{"Scan", [](Scene&) {}}});
    ASSERT_TRUE(runtime().loadNow("Scan"));
    Node* cam = runtime().activeScene()->createRoot("ARCamera");
    cam->setPosition({0, 1, 0});  // off the origin, so camera-relative poses show
    cam->addComponent<Camera>()->cameraImageBackground = true;
    pictureAsset.file = "/nowhere/piston.png";
    pictureAsset.width = 800;
    pictureAsset.height = 600;
  }
  Trackable* addPicture(const std::string& name) {
    Node* n = runtime().activeScene()->createRoot(name);
    auto* t = n->addComponent<Trackable>();
    t->picture = Ref<Picture>(&pictureAsset);
    t->width = 0.2f;
    t->followPose = true;
    return t;
  }
  Trackable* addMarkerSlot() {
    Node* n = runtime().activeScene()->createRoot("MarkerSlot");
    auto* t = n->addComponent<Trackable>();
    t->kind = TrackableKind::Marker;
    t->width = 0.05f;
    return t;
  }

  // Puts the feed in and starts tracking (the TrackerCamera's enable) at the next frame.
  CameraFeed& useFeed(std::unique_ptr<FrameAnalyser> analyser,
                      std::unique_ptr<CameraSource> source = std::make_unique<BlankSource>(),
                      double grace = 0.1) {
    CameraFeedOptions o;
    o.stepped = true;
    o.extendedGrace = grace;
    o.markerCount = 8;
    auto feed = std::make_unique<CameraFeed>(std::move(source), o, std::move(analyser));
    CameraFeed& f = *feed;
    tracker().setFeed(std::move(feed));
    runtime().activeScene()->find("ARCamera")->addComponent<TrackerCamera>();
    return f;
  }

  Picture pictureAsset;
};

}  // namespace el::camera::test
