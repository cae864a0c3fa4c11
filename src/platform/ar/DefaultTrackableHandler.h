#pragma once
// The base of every behaviour that reacts to a trackable's status: it sits on the trackable's
// node, receives each status change the tracker delivers there, decides "found" or "lost" by one
// rule (trackingReaction below) and calls OnTrackingFound() / OnTrackingLost(), which derived
// classes override.
//
//   class MyHandler : public DefaultTrackableHandler {
//     EL_TYPE(MyHandler)
//    public:
//     void describe(Fields& f) override { DefaultTrackableHandler::describe(f); f("x", x); }
//     void OnTrackingFound() override { ... }
//     void OnTrackingLost() override { ... }
//   };
//
// No subscription is needed: the tracker hands each change to every DefaultTrackableHandler on
// the trackable's node (enabled or not), so overriding onCreate/onStart needs no call of the base.

#include "platform/ar/Trackable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace el {

// Which statuses count as shown, besides DETECTED and TRACKED.
enum class StatusFilter {
  TrackedOnly = 0,                      // DETECTED, TRACKED
  TrackedOrExtendedTracked = 1,         // ... and EXTENDED_TRACKED
  TrackedExtendedTrackedOrLimited = 2,  // ... and LIMITED
};
template <>
struct EnumNames<StatusFilter> {
  static constexpr std::string_view names[] = {"tracked", "trackedOrExtended",
                                               "trackedExtendedOrLimited"};
};

bool isShown(StatusFilter filter, TrackingStatus status);

enum class TrackingReaction { None, Found, Lost };
// The found/lost decision for one status change (previous -> next), given whether a change was
// handled before: not shown -> shown is Found; shown -> not shown is Lost; otherwise the very
// first change to a not-shown status is Lost (targets start hidden); anything else is None.
TrackingReaction trackingReaction(StatusFilter filter, TrackingStatus previous, TrackingStatus next,
                                  bool callbackReceivedOnce);

// Sets the enabled flag of every renderer, collider and canvas on `root` and under it, inactive
// nodes included. Shared by the handlers and the scanners that show and hide holograms.
void enableRenderersCollidersCanvases(Node* root, bool enabled);

class DefaultTrackableHandler : public Component {
  EL_TYPE(DefaultTrackableHandler)

 public:
  StatusFilter statusFilter = StatusFilter::TrackedExtendedTrackedOrLimited;

  void describe(Fields& f) override;

  // The trackable on the same node (looked up on first use; null when the node has none).
  Trackable* trackable();
  // The last status change received (both NO_POSE before any).
  TrackingStatus previousStatus() const { return previous_; }
  TrackingStatus newStatus() const { return new_; }
  bool callbackReceivedOnce() const { return receivedOnce_; }

  // Called by the tracker (through Trackable) for each delivered change; applies the rule and
  // records the change. Public so tests can drive it directly.
  void onTrackableStatusChanged(TrackingStatus previous, TrackingStatus next);

  // The base reactions: enable (found) or disable (lost) every renderer, collider and canvas
  // under this node, then raise targetFound / targetLost.
  virtual void OnTrackingFound();
  virtual void OnTrackingLost();

  Event<> targetFound;
  Event<> targetLost;

 private:
  Ref<Trackable> trackable_;
  TrackingStatus previous_ = TrackingStatus::NO_POSE;
  TrackingStatus new_ = TrackingStatus::NO_POSE;
  bool receivedOnce_ = false;
};

}  // namespace el
