#pragma once
// The handler of the coded-marker slot: shows its content node (child 0 unless content names
// another) while a marker is tracked. The renderers under it are the scanner's business.

#include "scan/ARTrackableEventHandler.h"

namespace el {

class Trackable;

class MarkerTrackableEventHandler final : public ARTrackableEventHandler {
  EL_TYPE(MarkerTrackableEventHandler)

 public:
  Ref<Trackable> behaviour;  // the marker slot on this node, taken on creation
  Ref<Node> _container;      // cache behind container()

  void describe(Fields& f) override;

  void onCreate() override;

  // The marker's content node: child 0 of this node when not set, then kept. Null when the
  // node has no children.
  Node* container();

  void OnTrackingFound() override;
  void OnTrackingLost() override;
};

}  // namespace el
