#pragma once
// Switches tracking on once the scene has started (the tracker's camera behaviour is enabled,
// then, one fixed step later, the camera is put in continuous auto-focus), and offers stopping
// and restarting it to the scene's buttons and events.

#include "platform/core/Component.h"

namespace el {

class TrackerCamera;

class DelayedTrackerStart final : public Component {
  EL_TYPE(DelayedTrackerStart)

 public:
  Ref<TrackerCamera> trackerBehaviour;  // enabling it starts tracking

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onStart() override;

  Task StartTracker();
  void StopTracker();
  // Stops, waits one fixed step and starts again.
  void ResetTracker();

 private:
  Task ResetTrackerTask();
};

}  // namespace el
