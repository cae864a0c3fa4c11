#pragma once
// The tracking service: one Tracker, reached by tracker(), fed by one TrackerFeed at a time
// (the scripted feed by default; a camera feed later) and telling behaviours about trackable
// statuses and coded markers on the main thread, during a frame's event step.
//
// Two layers keep feeds and behaviours apart:
//   - what the feed SEES: observeStatus() / observeMarker() / observeMarkerGone(), called by the
//     feed on the main thread (a feed that analyses frames on another thread hands its results
//     over in its update());
//   - what behaviours are TOLD: at the next event step the tracker delivers the difference
//     between what it last told and what it may tell now. It tells a trackable what the feed
//     sees only while the tracker is started, not paused, and the trackable's tracking is on;
//     otherwise the trackable is told NO_POSE (once) and a marker slot's markers are lost.
//     Trackables on inactive nodes or disabled are left as they are until they are back.
//     Order within one delivery: markers lost, trackable status changes, markers found.
// So stopping, pausing or switching a trackable off never loses what the camera sees: starting,
// resuming or switching it on again delivers it.
//
// Focus modes and the torch are requests: the feed's device may ignore them; the tracker records
// what was asked, for behaviours and scenario checks.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ar/MarkerManager.h"
#include "platform/ar/MarkerTarget.h"
#include "platform/ar/Trackable.h"
#include "platform/core/Event.h"

namespace el {

enum class FocusMode { Normal, ContinuousAuto, TriggeredAuto, Infinity, Macro };
template <>
struct EnumNames<FocusMode> {
  static constexpr std::string_view names[] = {"normal", "continuous-auto", "triggered-auto",
                                               "infinity", "macro"};
};
const char* toString(FocusMode m);
std::optional<FocusMode> parseFocusMode(std::string_view text);

// Follows the device's own movement (so holograms stay put between sightings).
class DevicePoseTracker {
 public:
  void start();
  void stop();
  bool isActive() const { return active_; }
  int startCount() const { return starts_; }  // for tests: how often it was (re)started

 private:
  friend class Tracker;
  bool active_ = false;
  int starts_ = 0;
};

// A source of recognitions. Implementations call the Tracker's observe* functions.
class SteerableCamera;

class TrackerFeed {
 public:
  virtual ~TrackerFeed() = default;
  virtual const char* name() const = 0;
  // The camera is switched on / off / paused with the tracker.
  virtual void start() {}
  virtual void stop() {}
  virtual void pause(bool /*paused*/) {}
  // Once a frame while the tracker is started (from the TrackerCamera): hand over results.
  virtual void update() {}
  // Device requests; false when the device cannot do it (the request is ignored).
  virtual bool setFocusMode(FocusMode) { return false; }
  virtual bool setTorch(bool) { return false; }
  // The camera the learner can point from the screen, when it is a simulated one; else null.
  virtual SteerableCamera* steerable() { return nullptr; }
};

class ScriptedTrackerFeed;

class Tracker {
 public:
  static Tracker& instance();

  // ---- run state (the TrackerCamera starts, stops and pauses it)
  // Starting the first time (after reset()) raises `initialized` before `started`.
  void start();
  void stop();
  void setPaused(bool paused);
  bool isStarted() const { return started_; }
  bool isPaused() const { return paused_; }
  bool isRunning() const { return started_ && !paused_; }
  bool isInitialized() const { return initialized_; }
  // Raised at the event step after the change.
  Event<> initialized;
  Event<> started;
  Event<bool> paused;  // true: paused, false: resumed

  // ---- what it tracks
  // Every trackable of the loaded scenes, inactive ones included, in scene order.
  std::vector<Trackable*> trackables() const;
  Trackable* findTrackable(std::string_view name) const;
  MarkerManager& markerManager() { return markers_; }
  DevicePoseTracker& devicePoseTracker() { return devicePose_; }

  // ---- camera device requests
  // Whether the scene runs as augmented reality (the camera image behind the scene).
  void setArCameraMode(bool on) { arCameraMode_ = on; }
  bool arCameraMode() const { return arCameraMode_; }
  // Records the request and passes it on; returns whether the device took it.
  bool setFocusMode(FocusMode mode);
  FocusMode focusMode() const { return focusMode_; }  // the last requested
  const std::vector<FocusMode>& focusRequests() const { return focusRequests_; }
  bool setTorch(bool on);
  bool torch() const { return torch_; }  // the last requested

  // ---- the feed
  void setFeed(std::unique_ptr<TrackerFeed> feed);
  TrackerFeed& feed() { return *feed_; }
  // The scripted feed when it is the current one, else null.
  ScriptedTrackerFeed* scriptedFeed();
  // Once a frame while started: lets the feed hand over its results.
  void update();

  // ---- called by feeds (main thread): what the camera sees now
  void observeStatus(Trackable& t, TrackingStatus status, const Pose& pose = {});
  // A marker in view (again). An empty `slot` is filled with the scene's first marker slot.
  void observeMarker(MarkerTarget target);
  void observeMarkerGone(const MarkerInstanceId& id);
  // What the feed sees of a trackable (NO_POSE when it said nothing).
  TrackingStatus observedStatus(const Trackable& t) const;

  // ---- which marker a marker slot stands for
  // A slot sees every coded marker in view and is tracked while it sees any, but it has one
  // pose: that of the marker it follows, or, until it is told to follow one, of the first marker
  // in view (in the order they came into view). While the followed marker is out of view the
  // slot keeps its last pose: it never moves onto another marker. Scanners make the slot follow
  // the marker of the part they show, so a node that follows the slot's pose stands on that
  // marker and no other. The choice stays until another is made or the tracking ends.
  void followMarker(Trackable& slot, const MarkerInstanceId& id);
  // The marker the slot was told to follow, or null.
  const MarkerInstanceId* followedMarker(const Trackable& slot) const;

  // ---- internals for Trackable and tests
  // Something changed: deliver at the next event step (at once when no runtime runs).
  void scheduleDelivery();
  // Delivers now; the event step does this.
  void deliver();
  // Back to the state of a fresh app: stopped, not initialised, nothing seen, nothing told,
  // no listeners kept, the scripted feed, default device requests.
  void reset();
  // The scene's tracking ends (its TrackerCamera goes): stopped, not initialised, nothing seen.
  void shutdown();

 private:
  Tracker();
  struct Seen {
    Ref<Trackable> trackable;
    TrackingStatus status;
    Pose pose;
  };
  bool mayTell(const Trackable& t) const;
  Trackable* firstMarkerSlot() const;
  // The marker whose pose a slot takes now (see followMarker), or null when there is none.
  const MarkerTarget* standingOn(const Trackable& slot) const;

  std::unique_ptr<TrackerFeed> feed_;
  MarkerManager markers_;
  DevicePoseTracker devicePose_;
  std::vector<Seen> seen_;
  std::vector<MarkerTarget> seenMarkers_;
  std::vector<std::pair<Ref<Trackable>, MarkerInstanceId>> followed_;
  bool started_ = false, paused_ = false, initialized_ = false;
  bool arCameraMode_ = false;
  FocusMode focusMode_ = FocusMode::Normal;
  std::vector<FocusMode> focusRequests_;
  bool torch_ = false;
};

inline Tracker& tracker() { return Tracker::instance(); }

// The feed of tests and scenario scripts: says directly what the camera sees.
class ScriptedTrackerFeed final : public TrackerFeed {
 public:
  const char* name() const override { return "scripted"; }
  void setStatus(Trackable& t, TrackingStatus status, const Pose& pose = {});
  void showMarker(MarkerInstanceId id, std::shared_ptr<const MarkerImage> image = nullptr,
                  Trackable* slot = nullptr);
  void hideMarker(const MarkerInstanceId& id);

  // What the scripted device can do (tests switch these off to check requests are ignored).
  bool hasFocusModes = true;
  bool hasTorch = true;
  bool setFocusMode(FocusMode) override { return hasFocusModes; }
  bool setTorch(bool) override { return hasTorch; }
};

}  // namespace el
