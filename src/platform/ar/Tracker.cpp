#include "platform/ar/Tracker.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace el {

namespace {

constexpr size_t kMaxFocusRequests = 256;  // a record for checks, not a growing log

// Notifications and deliveries run at the event step of a frame; without a runtime (tools,
// some tests) at once.
void atEventStep(std::function<void()> fn) {
  if (Runtime* rt = Runtime::current())
    rt->post(std::move(fn));
  else
    fn();
}

bool live(const Trackable& t) { return t.isActiveAndEnabled() && !t.destroyPending(); }

}  // namespace

// ---------------------------------------------------------------- names

const char* toString(FocusMode m) {
  auto i = static_cast<size_t>(m);
  return i < std::size(EnumNames<FocusMode>::names) ? EnumNames<FocusMode>::names[i].data() : "?";
}

std::optional<FocusMode> parseFocusMode(std::string_view text) {
  const auto& names = EnumNames<FocusMode>::names;
  for (size_t i = 0; i < std::size(names); ++i)
    if (names[i] == text) return static_cast<FocusMode>(i);
  return std::nullopt;
}

// ---------------------------------------------------------------- DevicePoseTracker

void DevicePoseTracker::start() {
  active_ = true;
  ++starts_;
}

void DevicePoseTracker::stop() { active_ = false; }

// ---------------------------------------------------------------- Tracker: run state

Tracker::Tracker() : feed_(std::make_unique<ScriptedTrackerFeed>()) {}

Tracker& Tracker::instance() {
  static Tracker t;
  return t;
}

void Tracker::start() {
  if (started_) return;
  started_ = true;
  paused_ = false;
  feed_->start();
  if (!initialized_) {
    initialized_ = true;
    atEventStep([] { tracker().initialized.raise(); });
  }
  atEventStep([] { tracker().started.raise(); });
  scheduleDelivery();
}

void Tracker::stop() {
  if (!started_) return;
  started_ = false;
  paused_ = false;
  feed_->stop();
  scheduleDelivery();
}

void Tracker::setPaused(bool p) {
  // Only a running camera pauses; a stopped tracker has nothing to hold or resume.
  if (!started_ || paused_ == p) return;
  paused_ = p;
  feed_->pause(p);
  atEventStep([p] { tracker().paused.raise(p); });
  scheduleDelivery();
}

void Tracker::update() {
  if (started_) feed_->update();
}

// ---------------------------------------------------------------- trackables

std::vector<Trackable*> Tracker::trackables() const { return findObjectsOfType<Trackable>(true); }

Trackable* Tracker::findTrackable(std::string_view name) const {
  for (Trackable* t : trackables())
    if (t->name() == name) return t;
  return nullptr;
}

Trackable* Tracker::firstMarkerSlot() const {
  Trackable* any = nullptr;
  for (Trackable* t : trackables()) {
    if (!t->isMarker()) continue;
    if (live(*t)) return t;
    if (!any) any = t;
  }
  return any;
}

// ---------------------------------------------------------------- device requests

bool Tracker::setFocusMode(FocusMode mode) {
  focusMode_ = mode;
  if (focusRequests_.size() >= kMaxFocusRequests) focusRequests_.erase(focusRequests_.begin());
  focusRequests_.push_back(mode);
  return feed_->setFocusMode(mode);
}

bool Tracker::setTorch(bool on) {
  torch_ = on;
  return feed_->setTorch(on);
}

// ---------------------------------------------------------------- feeds

void Tracker::setFeed(std::unique_ptr<TrackerFeed> feed) {
  if (!feed) feed = std::make_unique<ScriptedTrackerFeed>();
  if (started_) feed_->stop();
  feed_ = std::move(feed);
  // What the old feed saw is not what the new one sees.
  seen_.clear();
  seenMarkers_.clear();
  if (started_) feed_->start();
  scheduleDelivery();
}

ScriptedTrackerFeed* Tracker::scriptedFeed() {
  return dynamic_cast<ScriptedTrackerFeed*>(feed_.get());
}

void Tracker::observeStatus(Trackable& t, TrackingStatus status, const Pose& pose) {
  std::erase_if(seen_, [](const Seen& s) { return !s.trackable; });
  auto it =
      std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.trackable == &t; });
  if (it == seen_.end())
    seen_.push_back({Ref<Trackable>(&t), status, pose});
  else
    it->status = status, it->pose = pose;
  scheduleDelivery();
}

void Tracker::observeMarker(MarkerTarget target) {
  if (target.status == TrackingStatus::NO_POSE) {
    observeMarkerGone(target.instanceId);
    return;
  }
  if (!target.slot) target.slot = firstMarkerSlot();
  auto it = std::find_if(seenMarkers_.begin(), seenMarkers_.end(),
                         [&](const MarkerTarget& m) { return m.instanceId == target.instanceId; });
  if (it == seenMarkers_.end())
    seenMarkers_.push_back(std::move(target));
  else
    *it = std::move(target);
  scheduleDelivery();
}

void Tracker::observeMarkerGone(const MarkerInstanceId& id) {
  std::erase_if(seenMarkers_, [&](const MarkerTarget& m) { return m.instanceId == id; });
  scheduleDelivery();
}

TrackingStatus Tracker::observedStatus(const Trackable& t) const {
  // A marker slot is tracked while a marker is seen through it: as the marker it stands on,
  // else as the first seen.
  if (t.isMarker()) {
    if (const MarkerTarget* m = standingOn(t)) return m->status;
    for (auto& m : seenMarkers_)
      if (m.slot == &t) return m.status;
  }
  for (auto& s : seen_)
    if (s.trackable == &t) return s.status;
  return TrackingStatus::NO_POSE;
}

// ---------------------------------------------------------------- followed markers

void Tracker::followMarker(Trackable& slot, const MarkerInstanceId& id) {
  std::erase_if(followed_, [&](const auto& f) { return !f.first || f.first == &slot; });
  followed_.emplace_back(Ref<Trackable>(&slot), id);
  scheduleDelivery();  // the slot moves onto that marker if it is in view
}

const MarkerInstanceId* Tracker::followedMarker(const Trackable& slot) const {
  for (auto& [t, id] : followed_)
    if (t == &slot) return &id;
  return nullptr;
}

const MarkerTarget* Tracker::standingOn(const Trackable& slot) const {
  const MarkerInstanceId* followed = followedMarker(slot);
  for (auto& m : seenMarkers_)
    if (m.slot == &slot && (!followed || m.instanceId == *followed)) return &m;
  return nullptr;
}

// ---------------------------------------------------------------- delivery

bool Tracker::mayTell(const Trackable& t) const { return isRunning() && t.trackingEnabled(); }

void Tracker::scheduleDelivery() {
  // Deliveries compare states, so an extra one costs a scan and changes nothing.
  atEventStep([] { tracker().deliver(); });
}

void Tracker::deliver() {
  // A marker may be told when the tracker runs and its slot (if any) may be told. Markers of a
  // slot that is inactive or disabled stay as they were.
  auto markerAllowed = [&](const MarkerTarget& m) {
    return m.slot ? mayTell(*m.slot) : isRunning();
  };
  auto slotAsleep = [&](const MarkerTarget& m) { return m.slot && !live(*m.slot); };

  // 1. markers lost
  std::vector<MarkerInstanceId> lost;
  for (auto& a : markers_.activeMarkers()) {
    if (slotAsleep(a)) continue;
    auto seen = std::find_if(seenMarkers_.begin(), seenMarkers_.end(),
                             [&](const MarkerTarget& m) { return m.instanceId == a.instanceId; });
    if (seen == seenMarkers_.end() || !markerAllowed(*seen)) lost.push_back(a.instanceId);
  }
  for (auto& id : lost) markers_.deliverLost(id);

  // 2. trackable statuses
  for (Trackable* t : trackables()) {
    Ref<Trackable> ref(t);
    if (!ref || !live(*t)) continue;
    bool tell = mayTell(*t);
    TrackingStatus next = tell ? observedStatus(*t) : TrackingStatus::NO_POSE;
    Pose pose = t->pose();
    if (tell) {
      for (auto& s : seen_)
        if (s.trackable == t) pose = s.pose;
      if (t->isMarker())
        if (const MarkerTarget* m = standingOn(*t)) pose = m->pose;
    }
    bool first = !t->hasReported() && tell;
    if (first || (t->hasReported() && next != t->status()))
      t->deliver(next, pose);
    else if (tell && t->hasReported())
      t->updatePose(pose);  // same status, new pose: no event, the node follows
  }

  // 3. markers found (or seen again with a new pose)
  auto seenNow = seenMarkers_;  // callbacks may observe more
  for (auto& m : seenNow) {
    if (slotAsleep(m) || !markerAllowed(m)) continue;
    markers_.deliverFound(m);
  }
}

// ---------------------------------------------------------------- reset

void Tracker::shutdown() {
  started_ = paused_ = initialized_ = false;
  feed_->stop();
  seen_.clear();
  seenMarkers_.clear();
  followed_.clear();
  markers_.clear();
  devicePose_.active_ = false;
  torch_ = false;  // the camera and its torch are released
}

void Tracker::reset() {
  shutdown();
  feed_ = std::make_unique<ScriptedTrackerFeed>();
  initialized.clear();
  started.clear();
  paused.clear();
  markers_.markerFound.clear();
  markers_.markerLost.clear();
  devicePose_ = DevicePoseTracker{};
  arCameraMode_ = false;
  focusMode_ = FocusMode::Normal;
  focusRequests_.clear();
}

// ---------------------------------------------------------------- ScriptedTrackerFeed

void ScriptedTrackerFeed::setStatus(Trackable& t, TrackingStatus status, const Pose& pose) {
  tracker().observeStatus(t, status, pose);
}

void ScriptedTrackerFeed::showMarker(MarkerInstanceId id, std::shared_ptr<const MarkerImage> image,
                                     Trackable* slot) {
  MarkerTarget m;
  m.instanceId = std::move(id);
  m.instanceImage = std::move(image);
  m.slot = slot;
  tracker().observeMarker(std::move(m));
}

void ScriptedTrackerFeed::hideMarker(const MarkerInstanceId& id) {
  tracker().observeMarkerGone(id);
}

}  // namespace el
