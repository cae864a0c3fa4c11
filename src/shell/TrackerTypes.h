#pragma once

namespace el {

// Registers the tracker start-up behaviours (TrackerSceneControl, DelayedTrackerStart,
// TrackerAutoFocus, TrackerFlashlight) for content to name.
void registerTrackerTypes();

}  // namespace el
