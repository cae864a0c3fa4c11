// The tracker: the found/lost rule, deliveries at the event step, switching tracking off,
// stopping and pausing, the marker manager, device requests and the tracker camera.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ar/DefaultTrackableHandler.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace el {
namespace {

using S = TrackingStatus;
using F = StatusFilter;
using R = TrackingReaction;

// Records the reactions; the second one keeps the base reactions (enables what is under it).
class Recorder : public DefaultTrackableHandler {
  EL_TYPE(Recorder)
 public:
  // Reactions in the order they came. Tests compare the whole list, so an extra call fails them as
  // well as a missing one.
  std::vector<std::string> calls;
  // Off by default, so a plain recorder leaves what is under its node alone.
  bool callBase = false;
  void OnTrackingFound() override {
    calls.push_back("found");
    if (callBase) DefaultTrackableHandler::OnTrackingFound();
  }
  void OnTrackingLost() override {
    calls.push_back("lost");
    if (callBase) DefaultTrackableHandler::OnTrackingLost();
  }
};

// ---------------------------------------------------------------- the rule

struct RuleCase {
  F filter;
  S previous, next;
  // False for the first status change a handler gets. It matters when both statuses are hidden:
  // the first such change still gives Lost, later ones give None.
  bool receivedOnce;
  R want;
};

TEST(TrackingRule, FoundAndLostByFilterAndStatuses) {
  // Each status is either shown or hidden by the filter. Hidden to shown gives Found, shown to
  // hidden gives Lost, and shown to shown gives None. For example, TRACKED to EXTENDED_TRACKED is
  // Lost with TrackedOnly, which hides the second status, but None with the two wider filters.
  const RuleCase cases[] = {
      // the first change to a hidden status hides the target; later ones do nothing
      {F::TrackedExtendedTrackedOrLimited, S::NO_POSE, S::NO_POSE, false, R::Lost},
      {F::TrackedExtendedTrackedOrLimited, S::NO_POSE, S::NO_POSE, true, R::None},
      {F::TrackedOnly, S::NO_POSE, S::EXTENDED_TRACKED, false, R::Lost},
      {F::TrackedOnly, S::NO_POSE, S::EXTENDED_TRACKED, true, R::None},
      // shown by every filter
      {F::TrackedOnly, S::NO_POSE, S::DETECTED, true, R::Found},
      {F::TrackedOnly, S::NO_POSE, S::TRACKED, false, R::Found},
      {F::TrackedOnly, S::DETECTED, S::TRACKED, true, R::None},
      // EXTENDED_TRACKED counts with filters 1 and 2
      {F::TrackedExtendedTrackedOrLimited, S::TRACKED, S::EXTENDED_TRACKED, true, R::None},
      {F::TrackedOrExtendedTracked, S::TRACKED, S::EXTENDED_TRACKED, true, R::None},
      {F::TrackedOnly, S::TRACKED, S::EXTENDED_TRACKED, true, R::Lost},
      {F::TrackedOnly, S::EXTENDED_TRACKED, S::TRACKED, true, R::Found},
      // LIMITED counts with filter 2 only
      {F::TrackedExtendedTrackedOrLimited, S::NO_POSE, S::LIMITED, true, R::Found},
      {F::TrackedOrExtendedTracked, S::NO_POSE, S::LIMITED, true, R::None},
      {F::TrackedOrExtendedTracked, S::EXTENDED_TRACKED, S::LIMITED, true, R::Lost},
      {F::TrackedExtendedTrackedOrLimited, S::LIMITED, S::TRACKED, true, R::None},
      // losing
      {F::TrackedExtendedTrackedOrLimited, S::TRACKED, S::NO_POSE, true, R::Lost},
      {F::TrackedExtendedTrackedOrLimited, S::EXTENDED_TRACKED, S::NO_POSE, false, R::Lost},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trackingReaction(c.filter, c.previous, c.next, c.receivedOnce), c.want)
        << "filter " << int(c.filter) << ", " << toString(c.previous) << " -> " << toString(c.next)
        << (c.receivedOnce ? ", after a change" : ", first change");
}

TEST(TrackingRule, HandlerCallsLostOnceForTwoNoPoseChanges) {
  Runtime rt;
  Node n("target");
  auto* h = n.addComponent<Recorder>();
  // The handler is called directly, without a tracker or a frame, so only its own memory of
  // earlier changes decides what is recorded.
  h->onTrackableStatusChanged(S::NO_POSE, S::NO_POSE);
  h->onTrackableStatusChanged(S::NO_POSE, S::NO_POSE);
  EXPECT_EQ(h->calls, (std::vector<std::string>{"lost"}));
  EXPECT_TRUE(h->callbackReceivedOnce());
  h->onTrackableStatusChanged(S::NO_POSE, S::TRACKED);
  // Both statuses are shown by the default filter, so no reaction follows, yet the two stored
  // statuses must still move on.
  h->onTrackableStatusChanged(S::TRACKED, S::EXTENDED_TRACKED);
  EXPECT_EQ(h->calls, (std::vector<std::string>{"lost", "found"}));
  EXPECT_EQ(h->previousStatus(), S::TRACKED);
  EXPECT_EQ(h->newStatus(), S::EXTENDED_TRACKED);
}

TEST(TrackingStatusNames, ParseAndPrint) {
  // The bounds rely on the statuses being numbered 0 to 4 without gaps. A status added beyond 4 is
  // not covered until the loop is extended.
  for (int i = 0; i <= 4; ++i) {
    auto s = static_cast<S>(i);
    EXPECT_EQ(parseTrackingStatus(toString(s)), s);
  }
  // Names must match exactly: the lower-case spelling is refused, not converted.
  EXPECT_FALSE(parseTrackingStatus("tracked"));
  EXPECT_EQ(parseFocusMode("continuous-auto"), FocusMode::ContinuousAuto);
  EXPECT_FALSE(parseFocusMode("auto"));
}

// ---------------------------------------------------------------- deliveries

class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    // The tracker is shared by all tests in the process, so targets, subscriptions or a running
    // state left by another test must go first.
    tracker().reset();
    SceneSource src;
    src.buildList = {"Scan"};
    // Leaves the scene empty and reports success. Each test then adds its own targets to it.
    src.build = [](const std::string&, Scene&) { return true; };
    rt.setSceneSource(src);
    // A failed ASSERT in SetUp skips the test body, which needs an active scene to create its
    // nodes in.
    ASSERT_TRUE(rt.loadNow("Scan"));
  }
  // Runs before the fixture's members are destroyed, so the tracker is reset while the runtime and
  // its scene still exist.
  void TearDown() override { tracker().reset(); }

  // Borrowed pointers: both components sit on a node of the active scene and are usable only as
  // long as that node lives.
  struct Target {
    Trackable* trackable;
    Recorder* handler;
  };
  Target add(const std::string& name, TrackableKind kind = TrackableKind::ImageTarget) {
    Node* n = rt.activeScene()->createRoot(name);
    auto* t = n->addComponent<Trackable>();
    t->kind = kind;
    return {t, n->addComponent<Recorder>()};
  }
  // A target the running tracker follows, its handler's calls so far forgotten.
  Target trackedTarget(const std::string& name) {
    Target t = add(name);
    tracker().start();
    // The status only waits in the feed here. The frame that follows delivers it and causes the
    // first reaction, which is then cleared so that tests see just what they trigger themselves.
    feed().setStatus(*t.trackable, TrackingStatus::TRACKED);
    frame();
    t.handler->calls.clear();
    return t;
  }
  void frame() { rt.frame(1.0 / 60); }
  // Dereferences without a check, so it may be used only while the tracker has a scripted feed.
  ScriptedTrackerFeed& feed() { return *tracker().scriptedFeed(); }

  Runtime rt;
};

TEST_F(TrackerTest, StatusesArriveAtTheEventStepAndTargetsStartHidden) {
  auto a = add("A");
  tracker().start();
  EXPECT_TRUE(a.handler->calls.empty()) << "nothing is delivered outside the event step";
  frame();
  EXPECT_EQ(a.handler->calls, (std::vector<std::string>{"lost"})) << "first report hides";
  EXPECT_TRUE(a.trackable->hasReported());

  feed().setStatus(*a.trackable, S::TRACKED);
  // Setting a status in the feed does not touch the trackable: it keeps the old one until the next
  // frame's event step.
  EXPECT_EQ(a.trackable->status(), S::NO_POSE);
  frame();
  EXPECT_EQ(a.trackable->status(), S::TRACKED);
  feed().setStatus(*a.trackable, S::EXTENDED_TRACKED);
  frame();
  feed().setStatus(*a.trackable, S::NO_POSE);
  frame();
  // Four statuses were delivered but only three reactions came, because TRACKED to
  // EXTENDED_TRACKED keeps the target shown.
  EXPECT_EQ(a.handler->calls, (std::vector<std::string>{"lost", "found", "lost"}));
}

TEST_F(TrackerTest, AFollowingNodeMovesWithEachPoseWhileTheStatusStays) {
  auto a = add("A");
  a.trackable->followPose = true;
  tracker().start();
  frame();
  Pose p;
  p.position = {0, 0, 0.4f};
  feed().setStatus(*a.trackable, S::TRACKED, p);
  frame();
  EXPECT_NEAR(a.trackable->node()->position().z, 0.4f, 1e-5);
  p.position = {0.1f, 0, 0.3f};  // the camera moved; still tracked
  // The status is the same as before and only the pose differs. The node must move all the same,
  // while the handler gets no further call, as the last check shows.
  feed().setStatus(*a.trackable, S::TRACKED, p);
  frame();
  EXPECT_NEAR(a.trackable->node()->position().x, 0.1f, 1e-5);
  EXPECT_NEAR(a.trackable->node()->position().z, 0.3f, 1e-5);
  EXPECT_EQ(a.handler->calls, (std::vector<std::string>{"lost", "found"}));
}

TEST_F(TrackerTest, BaseReactionsSwitchWhatIsDrawnUnderTheTarget) {
  auto a = add("A");
  a.handler->callBase = true;
  Node* holo = a.trackable->node()->addChild("hologram");
  auto* mesh = holo->addComponent<MeshRenderer>();
  auto* box = holo->addComponent<BoxCollider>();
  // enabled() tells the component's own switch, not whether its node is active, so the checks
  // below can read true while this node stays inactive.
  holo->setActive(false);  // inactive nodes are switched too
  int found = 0, lost = 0;
  a.handler->targetFound.subscribe([&] { ++found; });
  a.handler->targetLost.subscribe([&] { ++lost; });

  tracker().start();
  // The first report is NO_POSE, so the base reaction for a lost target switches the mesh and the
  // collider off.
  frame();
  EXPECT_FALSE(mesh->enabled());
  EXPECT_FALSE(box->enabled());
  feed().setStatus(*a.trackable, S::LIMITED);  // shown with the default filter
  frame();
  EXPECT_TRUE(mesh->enabled());
  EXPECT_TRUE(box->enabled());
  EXPECT_EQ(found, 1);
  EXPECT_EQ(lost, 1);
}

TEST_F(TrackerTest, TrackingSwitchedOffStopsStatusChangesUntilSwitchedOn) {
  auto a = trackedTarget("A");

  // Takes effect at the next event step, which delivers one change from TRACKED to NO_POSE.
  a.trackable->setTrackingEnabled(false);
  frame();
  EXPECT_EQ(a.trackable->status(), S::NO_POSE);
  EXPECT_EQ(a.handler->calls, (std::vector<std::string>{"lost"})) << "one last change to NO_POSE";
  // The feed goes on taking statuses while tracking is off. The last one, TRACKED, is what the
  // target gets once it is switched on again.
  for (S s : {S::DETECTED, S::NO_POSE, S::TRACKED}) {
    feed().setStatus(*a.trackable, s);
    frame();
  }
  EXPECT_EQ(a.handler->calls, (std::vector<std::string>{"lost"}));
  EXPECT_EQ(a.trackable->status(), S::NO_POSE);

  a.trackable->setTrackingEnabled(true);
  frame();
  EXPECT_EQ(a.trackable->status(), S::TRACKED) << "what the camera sees is delivered again";
  EXPECT_EQ(a.handler->calls, (std::vector<std::string>{"lost", "found"}));
}

TEST_F(TrackerTest, OffAndOnWithinOneFrameChangesNothing) {
  // The scanner keeps the targets in view by switching all off and those on again at once.
  auto a = trackedTarget("A");
  a.trackable->setTrackingEnabled(false);
  a.trackable->setTrackingEnabled(true);
  // The event step looks only at the state both calls leave behind. Acting on each call at once
  // would give a "lost" and a "found" and make the content flicker.
  frame();
  EXPECT_TRUE(a.handler->calls.empty());
  EXPECT_EQ(a.trackable->status(), S::TRACKED);
}

TEST_F(TrackerTest, StoppedTrackerTellsNothingAndStartingTellsWhatIsSeen) {
  auto a = add("A");
  std::vector<std::string> events;
  // Subscribed before the first start, since "initialized" comes only once in this test and would
  // otherwise be missed.
  tracker().initialized.subscribe([&] { events.push_back("initialized"); });
  tracker().started.subscribe([&] { events.push_back("started"); });
  tracker().paused.subscribe([&](bool p) { events.push_back(p ? "paused" : "resumed"); });

  feed().setStatus(*a.trackable, S::TRACKED);
  frame();
  // The feed already holds TRACKED, but a tracker that has not been started delivers nothing, not
  // even a first report.
  EXPECT_FALSE(a.trackable->hasReported());
  tracker().start();
  frame();
  EXPECT_EQ(a.trackable->status(), S::TRACKED);
  // No "lost" comes before it: the first report is already a shown status, so the target goes
  // straight to "found".
  EXPECT_EQ(a.handler->calls, (std::vector<std::string>{"found"}));

  tracker().setPaused(true);
  frame();
  // The feed still says TRACKED. Pausing alone makes the target report NO_POSE, and resuming
  // brings the seen status back without a new call to the feed.
  EXPECT_EQ(a.trackable->status(), S::NO_POSE);
  tracker().setPaused(false);
  frame();
  EXPECT_EQ(a.trackable->status(), S::TRACKED);

  tracker().stop();
  frame();
  EXPECT_EQ(a.trackable->status(), S::NO_POSE);
  tracker().start();
  frame();
  // Stopping adds no entry, and the second start adds "started" without another "initialized".
  EXPECT_EQ(events,
            (std::vector<std::string>{"initialized", "started", "paused", "resumed", "started"}));
}

TEST_F(TrackerTest, InactiveTrackablesAreLeftAsTheyWere) {
  auto a = add("A");
  tracker().start();
  feed().setStatus(*a.trackable, S::TRACKED);
  frame();
  a.trackable->node()->setActive(false);
  // This change arrives while the node is inactive, so it is held back, and the frame after
  // reactivation delivers it.
  feed().setStatus(*a.trackable, S::NO_POSE);
  frame();
  EXPECT_EQ(a.trackable->status(), S::TRACKED);
  a.trackable->node()->setActive(true);
  frame();
  EXPECT_EQ(a.trackable->status(), S::NO_POSE);
}

// ---------------------------------------------------------------- markers

TEST_F(TrackerTest, MarkerManagerReportsFoundAndLostWithTheActiveList) {
  auto slot = add("Marker", TrackableKind::Marker);
  auto& mm = tracker().markerManager();
  std::vector<std::string> seen;
  // The starting values differ from the expected 3 and 2, so a callback that never ran cannot pass
  // for a right count.
  size_t activeWhenFound = 0, activeWhenLost = 99;
  auto foundId = mm.registerMarkerFound([&](const MarkerTarget& m) {
    seen.push_back("found " + m.instanceId.text());
    // Read inside the callback to check that the new marker is already in the active list when its
    // listeners are told. Each call overwrites the value, so the check sees that of the last
    // marker.
    activeWhenFound = mm.activeMarkers().size();
  });
  mm.registerMarkerLost([&](const MarkerTarget& m) {
    seen.push_back("lost " + m.instanceId.text());
    activeWhenLost = mm.activeMarkers().size();
  });
  tracker().start();
  feed().showMarker(MarkerInstanceId::numeric(3));
  feed().showMarker(MarkerInstanceId::string("piston"));
  feed().showMarker(MarkerInstanceId::fromBytes({0xca, 0xfe}));
  frame();
  // An ASSERT, because the next checks index into the list.
  ASSERT_EQ(mm.activeMarkers().size(), 3u);
  EXPECT_EQ(activeWhenFound, 3u);
  EXPECT_EQ(mm.activeMarkers()[0].slot.get(), slot.trackable) << "the scene's marker slot";
  EXPECT_EQ(slot.trackable->status(), S::TRACKED);
  // Three markers share the one slot, yet its handler is called once: the slot's status changes
  // only with the first of them.
  EXPECT_EQ(slot.handler->calls, (std::vector<std::string>{"found"}));

  feed().showMarker(MarkerInstanceId::numeric(3));  // seen again: no second "found"
  feed().hideMarker(MarkerInstanceId::string("piston"));
  // Hiding a marker that was never in view must produce no "lost" entry.
  feed().hideMarker(MarkerInstanceId::string("never seen"));
  frame();
  // Three markers were active and the lost one is taken out before its listeners run, so they see
  // 3 - 1 = 2.
  EXPECT_EQ(activeWhenLost, 2u);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"found 3", "found piston", "found cafe", "lost piston"}));

  mm.unregisterMarkerFound(foundId);
  feed().showMarker(MarkerInstanceId::numeric(4));
  frame();
  // Marker 4 leaves the record at four entries, as its listener is gone, but it still enters the
  // active list.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_NE(mm.findActive(MarkerInstanceId::numeric(4)), nullptr);
}

TEST_F(TrackerTest, MarkerSlotSwitchedOffReportsNoMarkers) {
  auto slot = add("Marker", TrackableKind::Marker);
  auto& mm = tracker().markerManager();
  int found = 0, lost = 0;
  mm.registerMarkerFound([&](const MarkerTarget&) { ++found; });
  mm.registerMarkerLost([&](const MarkerTarget&) { ++lost; });
  tracker().start();
  feed().showMarker(MarkerInstanceId::numeric(1));
  frame();
  slot.trackable->setTrackingEnabled(false);
  frame();
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(mm.activeMarkers().empty());
  EXPECT_EQ(slot.trackable->status(), S::NO_POSE);
  // Nothing is reported for either call while the slot is off, but the tracker must remember them:
  // once the slot is on, marker 2 is found and marker 1 does not come back.
  feed().showMarker(MarkerInstanceId::numeric(2));
  feed().hideMarker(MarkerInstanceId::numeric(1));
  frame();
  EXPECT_EQ(found, 1);
  EXPECT_EQ(lost, 1);
  slot.trackable->setTrackingEnabled(true);
  frame();
  EXPECT_EQ(found, 2);
  ASSERT_EQ(mm.activeMarkers().size(), 1u);
  EXPECT_EQ(mm.activeMarkers()[0].instanceId.numericValue, 2u);
}

// One slot sees every marker in view; a node following its pose stands on the marker the
// scanner chose, whatever came into view before it, never on another, and goes back to it when
// it returns.
TEST_F(TrackerTest, AFollowingMarkerSlotStandsOnTheMarkerItIsToldToFollow) {
  auto slot = add("Marker", TrackableKind::Marker);
  slot.trackable->followPose = true;
  // Goes to the tracker directly instead of through the feed, so that each marker has its own
  // pose. The x value tells which marker the slot stands on.
  auto at = [&](std::uint64_t id, float x) {
    MarkerTarget m;
    m.instanceId = MarkerInstanceId::numeric(id);
    m.pose.position = {x, 0, 0.3f};
    tracker().observeMarker(m);
  };
  auto x = [&] { return slot.trackable->node()->position().x; };
  tracker().start();
  at(7, -0.1f);  // a marker of no part, first in view
  at(3, 0.1f);
  frame();
  EXPECT_NEAR(x(), -0.1f, 1e-5) << "nothing chosen: the first marker in view";

  // The choice is made after marker 7 came into view first, so the slot has to leave the marker it
  // already stands on.
  tracker().followMarker(*slot.trackable, MarkerInstanceId::numeric(3));
  frame();
  EXPECT_NEAR(x(), 0.1f, 1e-5);
  // Both markers move in one frame, the followed one first. The slot would end at -0.11 if the
  // last pose won.
  at(3, 0.12f);
  at(7, -0.11f);
  frame();
  EXPECT_NEAR(x(), 0.12f, 1e-5) << "it moves with the followed marker only";

  tracker().observeMarkerGone(MarkerInstanceId::numeric(3));
  frame();
  EXPECT_NEAR(x(), 0.12f, 1e-5) << "out of view: the slot stays where it was last seen";
  EXPECT_EQ(slot.trackable->status(), S::TRACKED) << "it still sees marker 7";
  at(3, 0.05f);
  frame();
  EXPECT_NEAR(x(), 0.05f, 1e-5) << "the choice stays while the marker is away";
  // Must hold before the next line dereferences the result.
  ASSERT_TRUE(tracker().followedMarker(*slot.trackable));
  EXPECT_EQ(tracker().followedMarker(*slot.trackable)->numericValue, 3u);
  // One of the markers was in view all the time, so the slot's status never left TRACKED and
  // neither changing nor losing the followed marker called the handler again.
  EXPECT_EQ(slot.handler->calls, (std::vector<std::string>{"found"}));
}

TEST(MarkerInstanceIds, TextEqualityAndHex) {
  EXPECT_EQ(MarkerInstanceId::numeric(42).text(), "42");
  // Each byte becomes two hex digits, leading zeros included: 0x0f gives "0f", not "f".
  EXPECT_EQ(MarkerInstanceId::fromBytes({0x00, 0x0f, 0xa0}).text(), "000fa0");
  EXPECT_FALSE(MarkerInstanceId::numeric(0) == MarkerInstanceId::string(""));
  EXPECT_TRUE(MarkerInstanceId::string("x") == MarkerInstanceId::string("x"));
  std::vector<std::uint8_t> b;
  // The 0x prefix may be there, and upper and lower case may be mixed.
  EXPECT_TRUE(parseHex("0xCAfe", b));
  EXPECT_EQ(b, (std::vector<std::uint8_t>{0xca, 0xfe}));
  // Three digits do not make whole bytes, so the text is refused.
  EXPECT_FALSE(parseHex("abc", b));
  EXPECT_FALSE(parseHex("zz", b));
}

// ---------------------------------------------------------------- device and camera

TEST_F(TrackerTest, FocusAndTorchRequestsAreRecordedEvenWhenIgnored) {
  EXPECT_TRUE(tracker().setFocusMode(FocusMode::TriggeredAuto));
  EXPECT_TRUE(tracker().setFocusMode(FocusMode::ContinuousAuto));
  feed().hasTorch = false;
  // The return value tells whether the device took the request, torch() what was last asked for.
  // They differ here because the feed has no torch.
  EXPECT_FALSE(tracker().setTorch(true));
  EXPECT_TRUE(tracker().torch());
  EXPECT_EQ(tracker().focusMode(), FocusMode::ContinuousAuto);
  EXPECT_EQ(tracker().focusRequests(),
            (std::vector<FocusMode>{FocusMode::TriggeredAuto, FocusMode::ContinuousAuto}));
  auto& d = tracker().devicePoseTracker();
  d.start();
  d.stop();
  d.start();
  EXPECT_TRUE(d.isActive());
  // Counts the starts only: the stop between them neither lowers nor resets the number.
  EXPECT_EQ(d.startCount(), 2);
}

class Bound : public Component {
  EL_TYPE(Bound)
 public:
  int calls = 0;
  void describeMethods(Methods& m) override {
    // The bound call finds the method by this text, so it must be the same as the method name set
    // in the call, or the call finds nothing.
    m("OnTrackerInitialized", this, &Bound::OnTrackerInitialized);
  }
  void OnTrackerInitialized() { ++calls; }
};

TEST_F(TrackerTest, TrackerCameraRunsTheTrackerAndCallsWhatTheSceneBound) {
  Node* cam = rt.activeScene()->createRoot("ARCamera");
  auto* bound = cam->addComponent<Bound>();
  // Inactive while the tracker camera is added and bound. On an active node the camera could start
  // the tracker before the call is in its list.
  cam->setActive(false);
  auto* tc = cam->addComponent<TrackerCamera>();
  BoundCall call;
  call.target = bound;
  call.method = "OnTrackerInitialized";
  tc->onTrackerInitialized.bound.push_back(call);
  EXPECT_FALSE(tracker().isStarted());
  cam->setActive(true);
  // Activating the node starts the tracker at once, but the bound call is checked only after a
  // frame.
  EXPECT_TRUE(tracker().isStarted());
  frame();
  EXPECT_EQ(bound->calls, 1);
  EXPECT_EQ(TrackerCamera::current(), tc);

  tc->setEnabled(false);
  EXPECT_FALSE(tracker().isStarted());
  tc->setEnabled(true);
  rt.pause(true);
  EXPECT_TRUE(tracker().isPaused());
  rt.pause(false);
  frame();
  // By now the camera has been disabled, enabled, paused and resumed, and none of it may repeat
  // the call.
  EXPECT_EQ(bound->calls, 1) << "initialised once per scene";
  tc->destroy();
  // The destroyed component is gone after this frame, and the tracker must then be neither started
  // nor initialised.
  frame();
  EXPECT_FALSE(tracker().isStarted());
  EXPECT_FALSE(tracker().isInitialized());
}

}  // namespace
}  // namespace el
