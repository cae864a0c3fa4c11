#pragma once
// The tracker's camera behaviour, on the AR camera's node: while it is enabled (on an active
// node) the tracker runs; disabling it stops tracking, the app's pause pauses it, and its
// destruction ends the scene's tracking. The scene binds operations to the tracker's
// notifications here, as buttons bind clicks.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"

namespace el {

class TrackerCamera final : public Component {
  EL_TYPE(TrackerCamera)

 public:
  ClickEvent onTrackerInitialized;  // e.g. the scanner's OnTrackerInitialized
  ClickEvent onTrackerStarted;

  void describe(Fields& f) override {
    f("onTrackerInitialized", onTrackerInitialized);
    f("onTrackerStarted", onTrackerStarted);
  }
  void onCreate() override;
  void onEnable() override;
  void onFrame() override;
  void onDisable() override;
  void onPause(bool paused) override;
  void onDestroy() override;

  // The enabled TrackerCamera of the loaded scenes, or null.
  static TrackerCamera* current();

 private:
  Event<>::Id initSub_ = 0, startSub_ = 0;
};

}  // namespace el
