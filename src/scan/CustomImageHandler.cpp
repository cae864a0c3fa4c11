/*
 * Turns the tracking statuses of one picture into showing or hiding what is drawn over it. A
 * subscription made on creation brings each change to one decision method, which asks the scanner
 * whether this picture may react and, when it newly appears, hands over its record.
 */
#include "scan/CustomImageHandler.h"

#include "platform/ar/Trackable.h"
#include "platform/core/Log.h"
#include "scan/DualScannerHandler.h"

namespace el {

void CustomImageHandler::describe(Fields& f) {
  DefaultTrackableHandler::describe(f);
  f("data", data);
  f("scanner", scanner);
}

void CustomImageHandler::onCreate() {
  Trackable* t = trackable();
  if (!t) {
    Log::error("CustomImageHandler: no trackable on \"" + node()->name() + "\"", node());
    return;
  }
  // Kept so that onDestroy unsubscribes from the very object subscribed to here; it stays empty
  // when there was no trackable, and onDestroy then does nothing.
  watched_ = t;
  statusSub_ = t->statusChanged.subscribe([this](TrackingStatus previous, TrackingStatus next) {
    OnTrackableStateChanged(previous, next);
  });
}

void CustomImageHandler::onDestroy() {
  if (Trackable* t = watched_.get()) t->statusChanged.unsubscribe(statusSub_);
}

std::string CustomImageHandler::targetName() {
  Trackable* t = trackable();
  return t ? t->name() : node()->name();
}

void CustomImageHandler::OnTrackableStateChanged(TrackingStatus previousStatus,
                                                 TrackingStatus newStatus) {
  auto isFound = [](TrackingStatus s) {
    return s == TrackingStatus::DETECTED || s == TrackingStatus::TRACKED ||
           s == TrackingStatus::EXTENDED_TRACKED;
  };
  if (!isFound(newStatus)) {
    if (previousStatus == TrackingStatus::TRACKED && newStatus == TrackingStatus::NO_POSE)
      Log::info("Trackable " + targetName() + " lost");
    // The base is named explicitly because this class overrides the reaction with an empty body; a
    // plain call would hide nothing.
    DefaultTrackableHandler::OnTrackingLost();
    return;
  }
  Log::info("Trackable " + targetName() + " found");
  DualScannerHandler* s = scanner.get();
  if (!s) {
    Log::error("CustomImageHandler: \"" + node()->name() + "\" has no scanner", node());
    return;
  }
  if (s->isScanEnabled && !s->trackable) {
    DefaultTrackableHandler::OnTrackingFound();
    // A picture already found that only changes how it is tracked (DETECTED, TRACKED,
    // EXTENDED_TRACKED) keeps its narration going rather than starting it again.
    if (!isFound(previousStatus)) s->SetPart(data);
  } else if (s->trackable.get() == trackable()) {
    // The followed picture is shown even while scanning is off, but its record is not handed over
    // again.
    DefaultTrackableHandler::OnTrackingFound();
  }
}

}  // namespace el
