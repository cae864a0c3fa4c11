// The scenario commands of the tracker, touches, drags, audio, the camera device and URLs, run
// against a small scene of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "platform/app/Url.h"
#include "platform/ar/ArTypes.h"
#include "platform/ar/Tracker.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/physics/Collider.h"
#include "support/AppFixture.h"

namespace el {
namespace {

namespace fs = std::filesystem;

// Takes drags and watches the touches of every frame.
class Probe : public Component, public DragHandler {
  EL_TYPE(Probe)
 public:
  std::vector<std::string> drags;
  Vec2 dragged{};
  int maxTouches = 0;
  float maxSpread = 0;
  // Keeps the highest values over all frames instead of the current ones, because a script has
  // lifted its fingers again by the time the test reads them.
  void onFrame() override {
    maxTouches = std::max(maxTouches, Input::touchCount());
    if (Input::touchCount() >= 2)
      maxSpread =
          std::max(maxSpread, (Input::GetTouch(1).position - Input::GetTouch(0).position).length());
  }
  void OnBeginDrag(const PointerEvent&) override { drags.push_back("begin"); }
  // Sums the deltas so that a test can compare the total with the distance its script asked for,
  // however the movement was split into events.
  void OnDrag(const PointerEvent& e) override {
    drags.push_back("drag");
    dragged += e.delta;
  }
  void OnEndDrag(const PointerEvent&) override { drags.push_back("end"); }
};

// Writes a silent WAV file, mono 16-bit PCM at 8000 samples a second. The folder must exist
// already, since an ofstream creates none.
void writeWav(const fs::path& file, double seconds) {
  // The cast to whole samples comes before the doubling, so the data never ends in half a sample:
  // 0.5 s gives 4000 samples and 8000 bytes.
  const std::uint32_t rate = 8000, bytes = static_cast<std::uint32_t>(seconds * rate) * 2;
  std::ofstream out(file, std::ios::binary);
  // Copies the value as it lies in memory, which is the little-endian order WAV wants when the
  // host is little-endian too.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of
  // the data chunk's header, then the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out << std::string(bytes, '\0');
}

class ArCommandsTest : public testing::AppFixture {
 protected:
  // Probe must be registered and the clip and scene written before startApp(), because the scene
  // names both the type and the clip.
  void SetUp() override {
    AppFixture::SetUp();
    resetArPlatformState();
    registerBehaviour<Probe>();
    fs::create_directories(assets() / "clips");
    writeWav(assets() / "clips/tone.wav", 0.5);
    writeAsset("scenes/Probe.json", R"({"nodes": [
      {"name": "ARCamera", "components": [{"type": "Camera"}, {"type": "TrackerCamera"}]},
      {"name": "Picture", "position": [0, 0, 5], "components": [
        {"type": "Trackable", "trackableName": "piston"},
        {"type": "DefaultTrackableHandler"}],
       "children": [{"name": "Hologram", "components": [{"type": "BoxCollider"}]}]},
      {"name": "MarkerSlot", "components": [
        {"type": "Trackable", "kind": "marker"}, {"type": "DefaultTrackableHandler"}]},
      {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "clips/tone.wav"}]},
      {"name": "Viewer", "components": [{"type": "Probe"}]}
    ]})");
    writeScenes({"Probe"});
    // A fatal failure here makes GoogleTest skip the test body, so no test looks up nodes in an
    // app that did not start.
    ASSERT_TRUE(startApp());
    frames(1);
  }
  void TearDown() override {
    AppFixture::TearDown();
    resetArPlatformState();
  }
  // Runs a script; returns its exit code, the output in `out`.
  int run(const std::string& script) {
    // Each call gets a new runner on the same app, so what one script leaves in the scene is still
    // there for the next.
    std::ostringstream s;
    int code = app::ScenarioRunner(*app_, s).runText(script, "t.scenario");
    out = s.str();
    return code;
  }
  std::string out;
};

TEST_F(ArCommandsTest, TrackableStatusesReachTheHandlers) {
  auto* box = findNode("Picture/Hologram")->getComponent<BoxCollider>();
  EXPECT_EQ(run("trackable Picture NO_POSE\n"
                "expect trackable Picture NO_POSE\n"
                "trackable Picture LIMITED\n"
                "expect trackable Picture LIMITED\n"),
            0)
      << out;
  // The last status set was LIMITED, and the handler keeps the child's collider on for it, not
  // just for TRACKED.
  EXPECT_TRUE(box->enabled());
  EXPECT_EQ(run("trackable Picture TRACKED\ntrackable Picture NO_POSE\nexpect trackable Picture "
                "NO_POSE\n"),
            0)
      << out;
  EXPECT_FALSE(box->enabled());

  EXPECT_EQ(run("trackable Picture SEEN\n"), 1);
  EXPECT_NE(out.find("expected NO_POSE, LIMITED"), std::string::npos) << out;
  EXPECT_EQ(run("trackable Speaker TRACKED\n"), 1);
  EXPECT_NE(out.find("has no Trackable"), std::string::npos) << out;
  // Still NO_POSE from the second script: the refused status SEEN has changed nothing.
  EXPECT_EQ(run("expect trackable Picture TRACKED\n"), 1);
  EXPECT_NE(out.find("expected TRACKED, found NO_POSE"), std::string::npos) << out;
}

TEST_F(ArCommandsTest, MarkersOfTheThreeKinds) {
  ASSERT_EQ(run("marker found 2\n"
                "marker found string \"Crankshaft\"\n"
                "marker found bytes CAFE\n"
                "expect trackable MarkerSlot TRACKED\n"),
            0)
      << out;
  // Held by reference, so the check after the markers are lost sees the manager's current list
  // without fetching it again.
  auto& active = tracker().markerManager().activeMarkers();
  ASSERT_EQ(active.size(), 3u);
  EXPECT_EQ(active[0].instanceId.numericValue, 2u);
  EXPECT_EQ(active[1].instanceId.stringValue, "Crankshaft");
  EXPECT_EQ(active[2].instanceId.text(), "cafe");
  // The bytes were found as CAFE and are lost as cafe; the two match because the digits' case does
  // not count.
  ASSERT_EQ(run("marker lost 2\nmarker lost string \"Crankshaft\"\nmarker lost bytes cafe\n"
                "expect trackable MarkerSlot NO_POSE\n"),
            0)
      << out;
  EXPECT_TRUE(active.empty());
  EXPECT_EQ(run("marker found -1\n"), 1);
  EXPECT_EQ(run("marker found bytes XYZ\n"), 1);
  EXPECT_NE(out.find("not a hexadecimal"), std::string::npos) << out;
}

TEST_F(ArCommandsTest, TouchesPinchesAndDrags) {
  auto* probe = findNode("Viewer")->getComponent<Probe>();
  // The finger number is optional and comes last; both fingers are down together before either is
  // lifted.
  ASSERT_EQ(
      run("touch down 100 100\ntouch down 300 100 1\ntouch move 120 100\ntouch up\ntouch up 1\n"),
      0)
      << out;
  EXPECT_EQ(probe->maxTouches, 2);
  EXPECT_EQ(Touches::count(), 0);
  // The fingers above stood 200 and then 180 pixels apart, which would hide the pinch's largest
  // spread of 130.
  probe->maxSpread = 0;
  ASSERT_EQ(run("pinch 960 540 100 130 3\n"), 0) << out;
  EXPECT_NEAR(probe->maxSpread, 130, 1e-3f);
  // Four frames give four drag events between one begin and one end, and their deltas add up to
  // (100, -20).
  ASSERT_EQ(run("drag Viewer 100 -20 4\n"), 0) << out;
  EXPECT_EQ(probe->drags,
            (std::vector<std::string>{"begin", "drag", "drag", "drag", "drag", "end"}));
  EXPECT_NEAR(probe->dragged.x, 100, 1e-3f);
  EXPECT_NEAR(probe->dragged.y, -20, 1e-3f);
  EXPECT_EQ(run("drag Speaker 1 1\n"), 1);
  EXPECT_NE(out.find("no behaviour that takes drags"), std::string::npos) << out;
}

TEST_F(ArCommandsTest, AudioTorchFocusAndUrls) {
  // The wait equals the clip's length, so playback has ended by itself at the next check. The clip
  // goes by its file name without folder or extension.
  EXPECT_EQ(run("expect playing Speaker false\n"
                "call Speaker AudioSource.play\n"
                "expect playing Speaker true\n"
                "expect clip Speaker \"tone\"\n"
                "wait 0.5\n"
                "expect playing Speaker false\n"
                "expect torch false\n"
                "expect focus normal\n"
                "expect url none\n"),
            0)
      << out;
  // These states are set from code, as the app would set them, and the script only reads them
  // back.
  tracker().setTorch(true);
  tracker().setFocusMode(FocusMode::ContinuousAuto);
  Url::open("https://example.com/engine.mp4");
  EXPECT_EQ(run("expect torch true\nexpect focus continuous-auto\nexpect url "
                "\"https://example.com/engine.mp4\"\n"),
            0)
      << out;
  // The message ends in "(not playing)" because the clip ran out in the first script.
  EXPECT_EQ(run("expect clip Speaker \"beep\"\n"), 1);
  EXPECT_NE(out.find("expected the clip \"beep\", found \"tone\" (not playing)"), std::string::npos)
      << out;
  EXPECT_EQ(run("expect focus sharp\n"), 1);
}

}  // namespace
}  // namespace el
