/*
 * Subscribes to the tracker's started and paused signals and answers a start or a resume with
 * continuous auto-focus, until onDestroy() drops both subscriptions.
 */
#include "scan/TrackerAutoFocus.h"

#include "platform/ar/Tracker.h"

namespace el {

void TrackerAutoFocus::describeMethods(Methods& m) {
  m("OnTrackerStarted", this, &TrackerAutoFocus::OnTrackerStarted);
  m("OnPaused", this, &TrackerAutoFocus::OnPaused);
  m("TapFocus", this, &TrackerAutoFocus::TapFocus);
}

void TrackerAutoFocus::onStart() {
  startedSub_ = tracker().started.subscribe([this] { OnTrackerStarted(); });
  pausedSub_ = tracker().paused.subscribe([this](bool paused) { OnPaused(paused); });
  subscribed_ = true;
}

void TrackerAutoFocus::onDestroy() {
  // If onStart() never ran, both ids are still 0 and stand for no subscription made here.
  if (!subscribed_) return;
  tracker().started.unsubscribe(startedSub_);
  tracker().paused.unsubscribe(pausedSub_);
}

void TrackerAutoFocus::OnTrackerStarted() { tracker().setFocusMode(FocusMode::ContinuousAuto); }

void TrackerAutoFocus::OnPaused(bool paused) {
  if (!paused) tracker().setFocusMode(FocusMode::ContinuousAuto);
}

void TrackerAutoFocus::TapFocus() { tracker().setFocusMode(FocusMode::TriggeredAuto); }

}  // namespace el
