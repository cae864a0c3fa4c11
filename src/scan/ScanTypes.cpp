/*
 * Hands the component types of the scan scenes to the registry in a single function, one
 * registerBehaviour call per type. Nothing is created and no state is kept here; the list is the
 * whole content, and the long row of includes exists to serve it.
 */
#include "scan/ScanTypes.h"

#include "platform/core/Registry.h"
#include "scan/ARHandler.h"
#include "scan/ARHandlerHelper.h"
#include "scan/ARTrackableEventHandler.h"
#include "scan/CustomImageHandler.h"
#include "scan/DelayedTrackerStart.h"
#include "scan/DualScannerHandler.h"
#include "scan/ImageTargetTrackableEventHandler.h"
#include "scan/LegacyViewerLink.h"
#include "scan/MarkerHandler.h"
#include "scan/MarkerTrackableEventHandler.h"
#include "scan/MultiRaycaster.h"
#include "scan/NarrationModeLabel.h"
#include "scan/RaycasterActivator.h"
#include "scan/ScanAnimator.h"
#include "scan/ScannerHandler.h"
#include "scan/SearchingHint.h"
#include "scan/SettingsPanel.h"
#include "scan/SimulatedCameraStrip.h"
#include "scan/SubcomponentPanel.h"
#include "scan/SubcomponentSelector.h"
#include "scan/TrackerAutoFocus.h"
#include "scan/TrackerFlashlight.h"
#include "scan/TrackerSceneControl.h"
#include "scan/VideoPlayerScript.h"

namespace el {

// Each type is passed as a template argument, so its header has to be included above. A new
// behaviour therefore needs two edits, an include and a line in this list. ScannerHandler is
// registered in its own right although it can be derived from, as it is neither final nor
// abstract.
void registerScanTypes() {
  registerBehaviour<TrackerSceneControl>();
  registerBehaviour<SearchingHint>();
  registerBehaviour<SimulatedCameraStrip>();
  registerBehaviour<DelayedTrackerStart>();
  registerBehaviour<TrackerAutoFocus>();
  registerBehaviour<TrackerFlashlight>();
  registerBehaviour<ARHandler>();
  registerBehaviour<ARHandlerHelper>();
  registerBehaviour<ARTrackableEventHandler>();
  registerBehaviour<ImageTargetTrackableEventHandler>();
  registerBehaviour<MarkerTrackableEventHandler>();
  registerBehaviour<SubcomponentPanel>();
  registerBehaviour<SubcomponentSelector>();
  registerBehaviour<ScanAnimator>();
  registerBehaviour<MarkerHandler>();
  registerBehaviour<VideoPlayerScript>();
  registerBehaviour<MultiRaycaster>();
  registerBehaviour<RaycasterActivator>();
  registerBehaviour<NarrationModeLabel>();
  registerBehaviour<LegacyViewerLink>();
  registerBehaviour<ScannerHandler>();
  registerBehaviour<DualScannerHandler>();
  registerBehaviour<CustomImageHandler>();
  registerBehaviour<SettingsPanel>();
}

}  // namespace el
