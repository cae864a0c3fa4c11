/*
 * Points the tracker's simulated camera from the strip's buttons or the keyboard. Both ways end in
 * steer(), which asks the feed for its steerable camera on each move and does nothing when there
 * is none. onStart() picks the first target, and onFrame() folds or unfolds the strip as the
 * tracker stops and starts.
 */
#include "scan/SimulatedCameraStrip.h"

#include "content/PartCatalogue.h"
#include "platform/ar/Tracker.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace el {

namespace {

// Coded markers on the printed sheet: one for each part of the catalogue.
int sheetMarkers() {
  Content* content = currentContent();
  if (!content) return 0;
  std::string error;
  // The cast gives null for an asset of another type, and the count is then 0.
  auto* catalogue = dynamic_cast<const content::PartCatalogue*>(
      content->asset(content::PartCatalogue::kPath, refTypeOf<content::PartCatalogue>(), error));
  return catalogue ? int(catalogue->parts.size()) : 0;
}

}  // namespace

void SimulatedCameraStrip::describeMethods(Methods& m) {
  m("Previous", this, &SimulatedCameraStrip::Previous);
  m("Next", this, &SimulatedCameraStrip::Next);
  m("Closer", this, &SimulatedCameraStrip::Closer);
  m("Farther", this, &SimulatedCameraStrip::Farther);
  m("Tilt", this, &SimulatedCameraStrip::Tilt);
  m("WholePage", this, &SimulatedCameraStrip::WholePage);
}

void SimulatedCameraStrip::onStart() {
  SteerableCamera* cam = tracker().feed().steerable();
  if (!cam) {
    node()->setActive(false);  // a real camera: nothing to point from here
    return;
  }
  // Kept before onFrame() can set the scale to zero, so the strip unfolds to its own size.
  shownScale_ = node()->localScale();
  cam->lookAtFirst(sheetMarkers());
  Log::info("Simulated camera looks at " + cam->showing(), node());
}

void SimulatedCameraStrip::onFrame() {
  const bool running = tracker().isStarted();
  cameraRan_ = cameraRan_ || running;
  // Until the tracker has run once the scale is left alone, so the strip stays visible during
  // start-up. Folding changes only the scale and leaves the node active, for this same method has
  // to unfold it later.
  if (cameraRan_) node()->setLocalScale(running ? shownScale_ : Vec3{0, 0, 0});
  if (!running) return;
  static constexpr struct {
    const char* key;
    CameraMove move;
  } kKeys[] = {{"left", CameraMove::Previous}, {"right", CameraMove::Next},
               {"up", CameraMove::Closer},     {"down", CameraMove::Farther},
               {"t", CameraMove::Tilt},        {"p", CameraMove::WholePage}};
  for (const auto& k : kKeys)
    if (Input::GetKeyDown(k.key)) steer(k.move);
}

void SimulatedCameraStrip::steer(CameraMove move) {
  SteerableCamera* cam = tracker().feed().steerable();
  if (!cam) return;
  cam->move(move);
  Log::info("Simulated camera looks at " + cam->showing(), node());
}

}  // namespace el
