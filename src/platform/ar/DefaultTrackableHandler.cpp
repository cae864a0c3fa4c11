/*
 * Turns a trackable's status changes into showing or hiding what hangs under its node. A change
 * enters through onTrackableStatusChanged, the pure functions isShown and trackingReaction decide
 * whether it means found, lost or nothing, and the virtual reactions switch the components and
 * then raise their event.
 */
#include "platform/ar/DefaultTrackableHandler.h"

#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace el {

bool isShown(StatusFilter filter, TrackingStatus status) {
  switch (status) {
    case TrackingStatus::DETECTED:
    case TrackingStatus::TRACKED:
      return true;
    case TrackingStatus::EXTENDED_TRACKED:
      return filter != StatusFilter::TrackedOnly;
    case TrackingStatus::LIMITED:
      return filter == StatusFilter::TrackedExtendedTrackedOrLimited;
    case TrackingStatus::NO_POSE:
      return false;
  }
  return false;
}

// With TrackedOnly, TRACKED to EXTENDED_TRACKED is Lost, while with the two wider filters both
// statuses count as shown and the result is None. A first change from NO_POSE to NO_POSE is Lost,
// which hides the content at start.
TrackingReaction trackingReaction(StatusFilter filter, TrackingStatus previous, TrackingStatus next,
                                  bool callbackReceivedOnce) {
  bool was = isShown(filter, previous), now = isShown(filter, next);
  if (!was && now) return TrackingReaction::Found;
  if (was && !now) return TrackingReaction::Lost;
  if (!callbackReceivedOnce && !now) return TrackingReaction::Lost;  // targets start hidden
  return TrackingReaction::None;
}

void enableRenderersCollidersCanvases(Node* root, bool enabled) {
  if (!root) return;
  for (auto* r : root->getComponentsInChildren<Renderer>(true)) r->setEnabled(enabled);
  for (auto* c : root->getComponentsInChildren<Collider>(true)) c->setEnabled(enabled);
  for (auto* c : root->getComponentsInChildren<Canvas>(true)) c->setEnabled(enabled);
}

void DefaultTrackableHandler::describe(Fields& f) { f("statusFilter", statusFilter); }

Trackable* DefaultTrackableHandler::trackable() {
  // A miss is not remembered, so a trackable added to the node later is found by the next call.
  if (!trackable_ && node()) trackable_ = node()->getComponent<Trackable>();
  return trackable_.get();
}

void DefaultTrackableHandler::onTrackableStatusChanged(TrackingStatus previous,
                                                       TrackingStatus next) {
  previous_ = previous;
  new_ = next;
  TrackingReaction r = trackingReaction(statusFilter, previous, next, receivedOnce_);
  if (r == TrackingReaction::Found)
    OnTrackingFound();
  else if (r == TrackingReaction::Lost)
    OnTrackingLost();
  // Set after the reaction because trackingReaction needs the old value; inside the first
  // OnTrackingFound or OnTrackingLost, callbackReceivedOnce() is still false.
  receivedOnce_ = true;
}

void DefaultTrackableHandler::OnTrackingFound() {
  enableRenderersCollidersCanvases(node(), true);
  targetFound.raise();
}

void DefaultTrackableHandler::OnTrackingLost() {
  enableRenderersCollidersCanvases(node(), false);
  targetLost.raise();
}

}  // namespace el
