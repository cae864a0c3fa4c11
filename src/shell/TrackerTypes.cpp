/*
 * Makes four tracker components known to the platform by type, through a single call that has to
 * come before content naming them is loaded.
 */
#include "shell/TrackerTypes.h"

#include "platform/core/Registry.h"
#include "shell/DelayedTrackerStart.h"
#include "shell/TrackerAutoFocus.h"
#include "shell/TrackerFlashlight.h"
#include "shell/TrackerSceneControl.h"

namespace el {

void registerTrackerTypes() {
  registerBehaviour<TrackerSceneControl>();
  registerBehaviour<DelayedTrackerStart>();
  registerBehaviour<TrackerAutoFocus>();
  registerBehaviour<TrackerFlashlight>();
}

}  // namespace el
