// The camera feed on a scripted analyser: the status rules, frame by frame; the headless wait
// (a slow analyser changes nothing); tracking switched off; poses on the nodes; pause and stop.
#include <gtest/gtest.h>

#include <map>

#include "CameraFixture.h"
#include "backends/camera/TargetStatus.h"
#include "platform/render/CameraImage.h"

namespace el::camera::test {
namespace {

using S = TrackingStatus;

char letter(S s) { return "NLDTE"[static_cast<int>(s)]; }

// ---------------------------------------------------------------- the rules alone

// One letter a frame, 0.1 s apart: s seen, p seen with a poor pose, - not seen.
std::string run(const std::string& frames, double grace = 0.25, double gapAt = -1) {
  TargetStatus rule(grace);
  std::string out;
  double t = 0;
  for (size_t i = 0; i < frames.size(); ++i, t += 0.1) {
    if (int(i) == gapAt) t += 10;  // the camera was off for a while
    out += letter(rule.step(frames[i] != '-', frames[i] == 'p', t));
  }
  return out;
}

TEST(StatusRules, FromSightingsToStatuses) {
  struct Case {
    const char* frames;
    const char* want;
    const char* why;
  } cases[] = {
      {"---", "NNN", "never seen"},
      {"sss", "DTT", "detected when first seen, tracked while seen"},
      {"ss---", "DTEEN", "extended for the grace time (0.25 s) after leaving, then lost"},
      {"s-s", "DET", "back within the grace time: tracked, not detected again"},
      {"s----s", "DEENND", "back after being lost: detected again"},
      {"pss", "LTT", "a poor pose first is limited, then tracked"},
      {"spsp-", "DLTLE", "limited while the pose is poor"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.frames), c.want) << c.frames << ": " << c.why;
  EXPECT_EQ(run("ss-", 0.25, 2), "DTN") << "a gap longer than the grace loses it at once";
}

// ---------------------------------------------------------------- through the feed

// What behaviours were told, one letter per app frame, and the marker reports by frame.
struct Trace {
  std::string picture;
  std::vector<std::string> markers;
  bool operator==(const Trace&) const = default;
};
void PrintTo(const Trace& t, std::ostream* os) {
  *os << "\"" << t.picture << "\"";
  for (const std::string& m : t.markers) *os << ", " << m;
}

class FeedTest : public CameraSceneTest {
 protected:
  Trace record(int count) {
    Trace tr;
    int n = 0;
    auto& mm = tracker().markerManager();
    auto f = mm.registerMarkerFound([&](const MarkerTarget& m) {
      tr.markers.push_back(std::to_string(n) + ": found " + m.instanceId.text());
    });
    auto l = mm.registerMarkerLost([&](const MarkerTarget& m) {
      tr.markers.push_back(std::to_string(n) + ": lost " + m.instanceId.text());
    });
    for (n = 1; n <= count; ++n) {
      frames(1);
      tr.picture += letter(piston->status());
    }
    mm.unregisterMarkerFound(f);
    mm.unregisterMarkerLost(l);
    return tr;
  }
  Trackable* piston = nullptr;
  Trackable* slot = nullptr;
};

// Camera frames: the piston's picture seen in 2..5 (poorly in 4), marker 4 in 3..4.
std::vector<Sighting> pistonAndMarker(long k) {
  std::vector<Sighting> s;
  if (k >= 2 && k <= 5) s.push_back(picture(0, 0.4f, k == 4));
  if (k == 3 || k == 4) s.push_back(marker(4));
  return s;
}

// Tracking starts as the TrackerCamera is added (time 0); camera frame m is due at time m / 30
// and told in the event step of app frame m. The grace is 0.12 s (three frames).
const Trace kExpected{"NDTLTEEENNNN", {"3: found 4", "8: lost 4"}};

TEST_F(FeedTest, StatusesAndMarkersFollowTheRulesFrameByFrame) {
  piston = addPicture("Piston");
  slot = addMarkerSlot();
  useFeed(std::make_unique<ScriptedAnalyser>(pistonAndMarker), std::make_unique<BlankSource>(),
          0.12);
  EXPECT_EQ(record(12), kExpected);
}

TEST_F(FeedTest, ASlowAnalyserGivesTheSameStatusesOnTheSimulatedClock) {
  piston = addPicture("Piston");
  slot = addMarkerSlot();
  // Up to 40 ms a frame, longer than the 33 ms frames: update() waits for each analysis.
  CameraFeed& feed = useFeed(
      std::make_unique<ScriptedAnalyser>(pistonAndMarker, [](long k) { return int(k % 3) * 20; }),
      std::make_unique<BlankSource>(), 0.12);
  EXPECT_EQ(record(12), kExpected);
  CameraFeedStats st = feed.stats();
  EXPECT_EQ(st.framesAnalysed, 12);
  EXPECT_EQ(st.resultsTaken, 12);
  EXPECT_EQ(st.resultsSkipped, 0);
}

TEST_F(FeedTest, TheFeedLearnsTheScenesTargets) {
  piston = addPicture("Piston");
  addPicture("Crankshaft")->width = 0.15f;
  slot = addMarkerSlot();
  auto analyser = std::make_unique<ScriptedAnalyser>([](long) { return std::vector<Sighting>{}; });
  ScriptedAnalyser* a = analyser.get();
  CameraFeed& feed = useFeed(std::move(analyser));
  record(3);
  ASSERT_EQ(feed.targets().pictures.size(), 2u);
  EXPECT_EQ(feed.targets().pictures[1].name, "Crankshaft");
  EXPECT_FLOAT_EQ(feed.targets().pictures[1].widthMetres, 0.15f);
  EXPECT_EQ(feed.targets().markerCount, 8);
  EXPECT_FLOAT_EQ(feed.targets().markerSize, 0.05f);
  tracker().stop();
  ASSERT_EQ(a->configured.size(), 1u) << "configured once, before its first frame";
  EXPECT_EQ(a->configured[0], feed.targets());
}

// ---------------------------------------------------------------- poses and switching off

// The piston seen in every frame, 0.3 m plus 1 cm per frame away; marker 2 always in view.
std::vector<Sighting> approaching(long k) {
  return {picture(0, 0.3f + 0.01f * float(k)), marker(2)};
}

TEST_F(FeedTest, TheNodeStandsOnEachDeliveredPose) {
  piston = addPicture("Piston");
  useFeed(std::make_unique<ScriptedAnalyser>(approaching));
  record(4);
  for (int m = 5; m <= 8; ++m) {
    frames(1);
    ASSERT_EQ(piston->status(), S::TRACKED);
    // App frame m draws camera frame m, relative to the AR camera at (0, 1, 0).
    Vec3 p = piston->node()->position();
    EXPECT_NEAR(p.z, 0.3f + 0.01f * float(m), 1e-5) << "frame " << m;
    EXPECT_NEAR(p.y, 1.0f, 1e-5);
  }
}

TEST_F(FeedTest, TrackingSwitchedOffIsNotReportedAndTheNodeStays) {
  piston = addPicture("Piston");
  slot = addMarkerSlot();
  useFeed(std::make_unique<ScriptedAnalyser>(approaching));
  Trace on = record(4);
  EXPECT_EQ(on.picture.back(), 'T');
  EXPECT_EQ(on.markers, std::vector<std::string>{"1: found 2"});

  piston->setTrackingEnabled(false);
  slot->setTrackingEnabled(false);
  Vec3 kept = piston->node()->position();
  Trace off = record(5);
  EXPECT_EQ(off.picture, "NNNNN") << "told NO_POSE once, then nothing";
  EXPECT_EQ(off.markers, std::vector<std::string>{"1: lost 2"});
  EXPECT_EQ(piston->node()->position(), kept) << "the feed moves no node it may not tell";

  piston->setTrackingEnabled(true);
  slot->setTrackingEnabled(true);
  Trace back = record(2);
  EXPECT_EQ(back.picture, "TT") << "what the camera sees is told again";
  EXPECT_EQ(back.markers, std::vector<std::string>{"1: found 2"});
  EXPECT_GT(piston->node()->position().z, kept.z);
}

TEST_F(FeedTest, APausedCameraSeesNothingAndResumesAfresh) {
  piston = addPicture("Piston");
  useFeed(std::make_unique<ScriptedAnalyser>(approaching));
  EXPECT_EQ(record(4), (Trace{"DTTT", {"1: found 2"}}));
  runtime().pause(true);
  EXPECT_EQ(record(3), (Trace{"NNN", {"1: lost 2"}}));
  runtime().pause(false);
  EXPECT_EQ(record(3), (Trace{"DTT", {"1: found 2"}})) << "the frames after the pause are new";
}

TEST_F(FeedTest, FramesAreTheSceneBackgroundUntilTheCameraStops) {
  piston = addPicture("Piston");
  useFeed(std::make_unique<ScriptedAnalyser>(approaching));
  record(2);
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  std::uint64_t generation = 0;
  ASSERT_TRUE(takeCameraImage(rgb, w, h, generation));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(rgb.size(), size_t(32 * 24 * 3));
  runtime().activeScene()->find("ARCamera")->getComponent<TrackerCamera>()->setEnabled(false);
  frames(1);
  ASSERT_TRUE(takeCameraImage(rgb, w, h, generation));
  EXPECT_TRUE(rgb.empty()) << "a stopped camera leaves no picture behind";
  EXPECT_EQ(piston->status(), S::NO_POSE);
}

}  // namespace
}  // namespace el::camera::test
