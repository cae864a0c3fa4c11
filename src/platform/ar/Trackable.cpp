/*
 * Holds the tracker's last word on one target and passes it on. A delivery stores status and pose,
 * places the node if it follows, tells the handlers on the node and raises statusChanged last; a
 * mere pose update stops after the placing. Enabling, disabling or switching tracking changes no
 * status here but asks the tracker to schedule a delivery.
 */
#include "platform/ar/Trackable.h"

#include "platform/ar/DefaultTrackableHandler.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"

namespace el {

const char* toString(TrackingStatus s) {
  // A negative value turns into a huge unsigned index, so the one upper bound check catches it
  // too.
  auto i = static_cast<size_t>(s);
  return i < std::size(EnumNames<TrackingStatus>::names)
             ? EnumNames<TrackingStatus>::names[i].data()
             : "?";
}

std::optional<TrackingStatus> parseTrackingStatus(std::string_view text) {
  const auto& names = EnumNames<TrackingStatus>::names;
  for (size_t i = 0; i < std::size(names); ++i)
    if (names[i] == text) return static_cast<TrackingStatus>(i);
  return std::nullopt;
}

void Trackable::describe(Fields& f) {
  f("kind", kind);
  f("trackableName", trackableName);
  f("picture", picture);
  f("width", width);
  f("followPose", followPose);
  f("trackingEnabled", trackingEnabled_);
}

// Coming back (or going) is a reason to compare what the tracker told with what it may tell.
void Trackable::onEnable() { tracker().scheduleDelivery(); }
void Trackable::onDisable() { tracker().scheduleDelivery(); }

const std::string& Trackable::name() const {
  return trackableName.empty() && node() ? node()->name() : trackableName;
}

void Trackable::setTrackingEnabled(bool on) {
  if (trackingEnabled_ == on) return;
  trackingEnabled_ = on;
  tracker().scheduleDelivery();
}

void Trackable::deliver(TrackingStatus next, const Pose& pose) {
  TrackingStatus previous = status_;
  // Stored before anyone is told, so a handler that reads status() or pose() gets the new values.
  status_ = next;
  pose_ = pose;
  reported_ = true;
  // On NO_POSE the node stays where it was last placed.
  if (next != TrackingStatus::NO_POSE) placeAt(pose);
  // Refs: a handler may destroy components while it reacts.
  std::vector<Ref<DefaultTrackableHandler>> handlers;
  for (auto& c : node()->components())
    if (auto* h = dynamic_cast<DefaultTrackableHandler*>(c.get()); h && !h->destroyPending())
      handlers.emplace_back(h);
  // The list was gathered beforehand, so handlers may add or remove components meanwhile; one
  // destroyed by an earlier handler is skipped.
  for (auto& h : handlers)
    if (h) h->onTrackableStatusChanged(previous, next);
  statusChanged.raise(previous, next);
}

void Trackable::updatePose(const Pose& pose) {
  pose_ = pose;
  if (status_ != TrackingStatus::NO_POSE) placeAt(pose);
}

void Trackable::placeAt(const Pose& pose) {
  if (!followPose) return;
  // Poses are relative to the AR camera; without one they are taken as world values.
  TrackerCamera* cam = TrackerCamera::current();
  Node* n = node();
  n->setPosition(cam ? cam->node()->transformPoint(pose.position) : pose.position);
  // The camera's rotation goes on the left because the pose is expressed in camera space; swapping
  // the factors would turn the target about the wrong axes.
  n->setRotation(cam ? cam->node()->rotation() * pose.rotation : pose.rotation);
}

}  // namespace el
