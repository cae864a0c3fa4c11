#include "scan/TrackerSceneControl.h"

#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/core/Runtime.h"

namespace el {

void TrackerSceneControl::describe(Fields& f) { f("enableTrackerInScene", enableTrackerInScene); }

void TrackerSceneControl::onStart() {
  tracker().setArCameraMode(enableTrackerInScene);
  // The scene's camera behaviour, enabled or not (a scene without one has nothing to switch).
  auto cameras = findObjectsOfType<TrackerCamera>(true);
  if (!cameras.empty()) cameras.front()->setEnabled(enableTrackerInScene);
}

}  // namespace el
