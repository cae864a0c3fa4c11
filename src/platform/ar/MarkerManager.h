#pragma once
// The tracker's coded-marker reports: found and lost callbacks and the markers in view.
// Owned by the Tracker (tracker().markerManager()). Callbacks run on the main thread during a
// frame's event step. When found is raised the marker is already in activeMarkers(); when lost
// is raised it has already left it.

#include <functional>
#include <vector>

#include "platform/ar/MarkerTarget.h"
#include "platform/core/Event.h"

namespace el {

class MarkerManager {
 public:
  using Callback = std::function<void(const MarkerTarget&)>;
  using Id = Event<const MarkerTarget&>::Id;

  Id registerMarkerFound(Callback cb) { return markerFound.subscribe(std::move(cb)); }
  void unregisterMarkerFound(Id id) { markerFound.unsubscribe(id); }
  Id registerMarkerLost(Callback cb) { return markerLost.subscribe(std::move(cb)); }
  void unregisterMarkerLost(Id id) { markerLost.unsubscribe(id); }

  Event<const MarkerTarget&> markerFound;
  Event<const MarkerTarget&> markerLost;

  // In the order they were found.
  const std::vector<MarkerTarget>& activeMarkers() const { return active_; }
  const MarkerTarget* findActive(const MarkerInstanceId& id) const;

 private:
  friend class Tracker;
  // Delivery by the tracker: adds or updates the marker; raises found for a new one only.
  void deliverFound(const MarkerTarget& target);
  // Removes the marker and raises lost; nothing when it was not active.
  void deliverLost(const MarkerInstanceId& id);
  void clear() { active_.clear(); }

  std::vector<MarkerTarget> active_;
};

}  // namespace el
