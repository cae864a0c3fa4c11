/*
 * Switches everything drawn under the node on or off as tracking is found or lost.
 */
#include "scan/ARTrackableEventHandler.h"

namespace el {

void ARTrackableEventHandler::EnableComponents(bool status) {
  enableRenderersCollidersCanvases(node(), status);
}

void ARTrackableEventHandler::OnTrackingFound() { EnableComponents(true); }

void ARTrackableEventHandler::OnTrackingLost() { EnableComponents(false); }

}  // namespace el
