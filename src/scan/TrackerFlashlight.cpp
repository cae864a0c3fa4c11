/*
 * Switches torch, icon and flag together, from a button press or from the delayed call that ends
 * the torch.
 */
#include "scan/TrackerFlashlight.h"

#include "platform/ar/Tracker.h"
#include "platform/ui/Image.h"

namespace el {

namespace {
constexpr double kTorchSeconds = 5;  // the longest the torch stays on by itself
}

void TrackerFlashlight::describe(Fields& f) {
  f("toggleIcon", toggleIcon);
  f("disableIcon", disableIcon);
  f("flashlightEnabled", flashlightEnabled);
}

void TrackerFlashlight::describeMethods(Methods& m) {
  m("toggleFlashlight", this, &TrackerFlashlight::toggleFlashlight);
  m("turnOffFlashlight", this, &TrackerFlashlight::turnOffFlashlight);
}

void TrackerFlashlight::toggleFlashlight() {
  if (flashlightEnabled) {
    showIcon(false);
    tracker().setTorch(false);
    flashlightEnabled = false;
    // Example: on at 0 s, off at 2 s, on again at 3 s. The first call, if kept, would end the new
    // torch at 5 s, after only 2 s.
    cancelInvoke();  // the pending switch-off belongs to the torch just switched off
    return;
  }
  showIcon(true);
  tracker().setTorch(true);
  flashlightEnabled = true;
  invoke("turnOffFlashlight", kTorchSeconds);
}

// Sets the off state outright instead of toggling, so a call with the torch already off leaves it
// off.
void TrackerFlashlight::turnOffFlashlight() {
  showIcon(false);
  tracker().setTorch(false);
  flashlightEnabled = false;
}

void TrackerFlashlight::showIcon(bool torchOn) {
  if (toggleIcon) toggleIcon->overrideSprite = torchOn ? disableIcon : Ref<Picture>();
}

}  // namespace el
