/*
 * Drives the one shared tracker from a scene component: its enable, frame, disable and pause hooks
 * call the tracker, and the tracker's events are passed on to the operations the scene bound. The
 * subscriptions capture `this`, so destruction has to remove them.
 */
#include "platform/ar/TrackerCamera.h"

#include "platform/ar/Tracker.h"
#include "platform/core/Runtime.h"

namespace el {

void TrackerCamera::onCreate() {
  initSub_ = tracker().initialized.subscribe([this] { onTrackerInitialized.invoke(); });
  startSub_ = tracker().started.subscribe([this] { onTrackerStarted.invoke(); });
}

void TrackerCamera::onEnable() { tracker().start(); }
void TrackerCamera::onFrame() { tracker().update(); }
void TrackerCamera::onDisable() { tracker().stop(); }
void TrackerCamera::onPause(bool paused) { tracker().setPaused(paused); }

void TrackerCamera::onDestroy() {
  tracker().initialized.unsubscribe(initSub_);
  tracker().started.unsubscribe(startSub_);
  // The scene's tracking ends with its camera; the next scene's camera initialises it again.
  for (TrackerCamera* other : findObjectsOfType<TrackerCamera>(true))
    if (other != this && !other->destroyPending()) return;
  // Reached only when no other camera, inactive ones included, is left to need the tracking.
  tracker().shutdown();
}

TrackerCamera* TrackerCamera::current() {
  for (TrackerCamera* c : findObjectsOfType<TrackerCamera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace el
