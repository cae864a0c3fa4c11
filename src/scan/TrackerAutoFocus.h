#pragma once
// Keeps the camera in continuous auto-focus whenever the tracker starts or resumes, and offers
// a one-shot focus run for a tap on the camera view.

#include "platform/core/Component.h"

namespace el {

class TrackerAutoFocus final : public Component {
  EL_TYPE(TrackerAutoFocus)

 public:
  void describeMethods(Methods& m) override;

  void onStart() override;
  void onDestroy() override;

  void OnTrackerStarted();
  void OnPaused(bool paused);
  // One focus run; the next start or resume returns to continuous auto-focus.
  void TapFocus();

 private:
  std::uint64_t startedSub_ = 0, pausedSub_ = 0;
  bool subscribed_ = false;
};

}  // namespace el
