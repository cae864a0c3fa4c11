/*
 * Enables and disables the tracker's camera behaviour, using tasks where a step has to wait for
 * the next fixed step. A restart is a stop, a wait and then the same start sequence that onStart
 * uses.
 */
#include "scan/DelayedTrackerStart.h"

#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/core/Log.h"

namespace el {

void DelayedTrackerStart::describe(Fields& f) { f("trackerBehaviour", trackerBehaviour); }

void DelayedTrackerStart::describeMethods(Methods& m) {
  m("StopTracker", this, &DelayedTrackerStart::StopTracker);
  m("ResetTracker", this, &DelayedTrackerStart::ResetTracker);
}

void DelayedTrackerStart::onStart() { startTask(StartTracker()); }

Task DelayedTrackerStart::StartTracker() {
  // A missing behaviour is only logged; the focus mode is still set one step later.
  if (trackerBehaviour)
    trackerBehaviour->setEnabled(true);
  else
    Log::warning("DelayedTrackerStart: no trackerBehaviour to start", node());
  co_await nextFixedStep();
  tracker().setFocusMode(FocusMode::ContinuousAuto);
}

void DelayedTrackerStart::StopTracker() {
  if (trackerBehaviour) trackerBehaviour->setEnabled(false);
}

void DelayedTrackerStart::ResetTracker() { startTask(ResetTrackerTask()); }

Task DelayedTrackerStart::ResetTrackerTask() {
  StopTracker();
  // The wait keeps the disable and the enable in separate steps.
  co_await nextFixedStep();
  startTask(StartTracker());
}

}  // namespace el
