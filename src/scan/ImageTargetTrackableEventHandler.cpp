/*
 * Links a tracked picture to its part in the scanner's list. Tracking events switch the collider
 * and, outside scanning, select the part at once; during scanning that is left to the scanner.
 * Selecting and losing both look the part up afresh, change what is drawn here and then tell the
 * scanner.
 */
#include "scan/ImageTargetTrackableEventHandler.h"

#include "content/Part.h"
#include "platform/ar/Trackable.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "scan/ARHandler.h"

namespace el {

void ImageTargetTrackableEventHandler::describe(Fields& f) {
  DefaultTrackableHandler::describe(f);
  f("enableAR", enableAR);
  f("behaviour", behaviour);
  f("engineComponent", engineComponent);
  f("collider", collider);
}

void ImageTargetTrackableEventHandler::describeMethods(Methods& m) {
  m("Found", this, &ImageTargetTrackableEventHandler::Found);
  m("Lost", this, &ImageTargetTrackableEventHandler::Lost);
  m("SetHologram", this, &ImageTargetTrackableEventHandler::SetHologram);
  m("ToggleComponents", this, &ImageTargetTrackableEventHandler::ToggleComponents);
}

void ImageTargetTrackableEventHandler::onCreate() {
  behaviour = node()->getComponent<Trackable>();
  collider = node()->getComponent<Collider>();
}

ARHandler* ImageTargetTrackableEventHandler::GetARHandler() { return ARHandler::Instance.get(); }

content::Part* ImageTargetTrackableEventHandler::part() const {
  ARHandler* handler = GetARHandler();
  if (!handler) {
    Log::error("Image target \"" + node()->name() + "\": the scene has no ARHandler", node());
    return nullptr;
  }
  // With three parts, positions 0 to 2 pass, while -1 and 3 are logged and give null.
  if (engineComponent < 0 || static_cast<size_t>(engineComponent) >= handler->engineParts.size()) {
    Log::error("Image target \"" + node()->name() + "\": engineComponent " +
                   std::to_string(engineComponent) + " is not a position in ARHandler.engineParts",
               node());
    return nullptr;
  }
  // Points at the scanner's own record, so a change made through it, as in SetHologram, changes
  // the scanner's list.
  return &handler->engineParts[static_cast<size_t>(engineComponent)];
}

std::string ImageTargetTrackableEventHandler::partName() const {
  content::Part* p = part();
  // The cause is already logged by part(); the empty name still lets the found and lost messages
  // be written.
  if (!p) return {};
  if (!p->detail) {
    Log::error("Image target \"" + node()->name() + "\": its part has no detail", node());
    return {};
  }
  return p->detail->name;
}

// ---------------------------------------------------------------- status changes

void ImageTargetTrackableEventHandler::OnTrackingFound() {
  // Comes before the scanning test, since the centre ray needs the collider to pick this picture.
  if (collider) collider->setEnabled(true);
  Log::info("Image Target <color=white><b>" + partName() + "</b></color> found.", node());
  // While scanning, the centre ray decides which of the tracked pictures is selected.
  if (ARHandler* handler = GetARHandler(); handler && !handler->IsScanning()) Found();
}

void ImageTargetTrackableEventHandler::OnTrackingLost() {
  if (collider) collider->setEnabled(false);
  Log::info("Image Target <color=yellow><b>" + partName() + "</b></color> lost.", node());
  // Unlike Found, this runs during scanning too, so a picture that leaves view is always put away.
  Lost();
}

void ImageTargetTrackableEventHandler::Found() {
  content::Part* p = part();
  if (!p) return;
  EnableComponents(enableAR);
  // Scanning switched every part's hologram node off and nothing else brings a picture's back:
  // the picture in view brings it back (the scanner switches it off again when the part is not
  // the selected one).
  if (enableAR && p->hologram) p->hologram->setActive(true);
  // Needs no null check: part() gave a record, which it does only when the handler exists.
  ARHandler* handler = GetARHandler();
  handler->OnFound(*p);
  handler->LockCenter(!enableAR);
}

void ImageTargetTrackableEventHandler::Lost() {
  // Hiding comes before the lookup, so it happens even when the part cannot be found.
  EnableComponents(false);
  if (content::Part* p = part()) GetARHandler()->OnLost(*p);
}

// ---------------------------------------------------------------- content tools

void ImageTargetTrackableEventHandler::SetHologram() {
  content::Part* p = part();
  if (!p) return;
  p->hologram = node()->child(0);
}

void ImageTargetTrackableEventHandler::ToggleComponents() {
  auto* own = node()->getComponent<MeshRenderer>();
  // The node's own renderer decides for everything under it: enabled switches all off, while
  // disabled or absent switches all on.
  EnableComponents(!(own && own->enabled()));
}

}  // namespace el
