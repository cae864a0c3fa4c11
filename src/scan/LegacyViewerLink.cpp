/*
 * Keeps a control's visibility in step with the scanner every frame and, on request, stores the
 * shown part's position and loads the viewer scene.
 */
#include "scan/LegacyViewerLink.h"

#include "content/Captions.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "scan/MarkerHandler.h"
#include "shell/Anchor.h"

namespace el {

void LegacyViewerLink::describeMethods(Methods& m) {
  m("OpenViewer", this, &LegacyViewerLink::OpenViewer);
}

void LegacyViewerLink::onFrame() {
  // Both tests are needed: partID keeps its value after a marker is lost, and it can also lie
  // outside the table.
  bool shown = markerHandler && markerHandler->isShowingPart() && markerHandler->shownPart();
  if (control && control->activeSelf() != shown) control->setActive(shown);
}

void LegacyViewerLink::OpenViewer() {
  if (!markerHandler || !markerHandler->isShowingPart() || !markerHandler->shownPart()) {
    Log::info("No part shown: the exploded view has nothing to open", node());
    return;
  }
  Prefs::SetInt("chosenPart", markerHandler->partID);
  std::string scene = viewerScene;
  // Only the local copy gets the suffix, so viewerScene stays unchanged for the next call.
  if (content::captionLanguage(node()) > 0) scene += "_my";
  Anchor::LoadSceneOrNotice(scene, node());
}

}  // namespace el
