/*
 * Runs a hold started by a touch or by a script's press(). Each frame first ends a hold whose
 * finger has lifted or vanished, then looks for a new touch, then calls onHold, so one hold can
 * end and another begin in the same frame.
 */
#include "platform/ui/HoldButton.h"

#include "platform/input/Touch.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace el {

void HoldButton::describeMethods(Methods& m) {
  m.add("Press", 0, [this](const Methods::Arg&) { press(); });
  m("Release", this, &HoldButton::release);
}

bool HoldButton::usable() const {
  return interactable && isActiveAndEnabled() && groupsInteractable(node());
}

bool HoldButton::press() {
  if (!usable()) return false;
  if (!held_) {
    held_ = true;
    frames_ = 0;
  }
  // A script's press during a touch hold takes it over: that finger lifting no longer releases it.
  finger_ = -1;
  return true;
}

void HoldButton::release() {
  if (!held_) return;
  // Cleared before the listeners run, so a nested release() returns at once.
  held_ = false;
  finger_ = -1;
  onRelease.invoke();
}

void HoldButton::onDisable() { release(); }

void HoldButton::onFrame() {
  if (held_ && finger_ >= 0) {
    const Touch* t = Touches::find(finger_);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) release();
  }
  if (!held_ && usable()) {
    RectTransform* r = rectOf(node());
    for (const Touch& t : Touches::all()) {
      if (t.phase != TouchPhase::Began || !r || !r->screenRect().contains(t.position)) continue;
      if (!insideMasks(node(), t.position)) continue;
      held_ = true;
      frames_ = 0;
      finger_ = t.fingerId;
      break;
    }
  }
  if (!held_) return;
  if (!usable()) return release();
  ++frames_;
  onHold.invoke();
}

}  // namespace el
