/*
 * Turns a finger position into the slot under it and paints that slot's meshes to show whether a
 * part fits. Both SelectScreenPosition overloads and SelectNone end in Select, which compares with
 * lastSlot_, restores the slot tinted before and tints the new one. Painting reaches only the
 * renderers the slot collected in its onCreate.
 */
#include "game/SlotHoverEffect.h"

#include "game/Attachment.h"
#include "game/Slot.h"

namespace el::game {

void SlotHoverEffect::describe(Fields& f) {
  f("ScreenQuery", ScreenQuery);
  f("slotMaterial", slotMaterial);
  f("slotRightMaterial", slotRightMaterial);
  f("slotWrongMaterial", slotWrongMaterial);
}

void SlotHoverEffect::describeTouchOperations(TouchMethods& m) {
  m("SelectScreenPosition", this,
    static_cast<void (SlotHoverEffect::*)(const Finger&)>(&SlotHoverEffect::SelectScreenPosition));
}

void SlotHoverEffect::onStart() {
  if (slotMaterial)
    for (Slot* s : Slot::AllSlots()) paint(*s, slotMaterial.get());
}

Slot* SlotHoverEffect::lastSlot() const { return lastSlot_.get(); }

void SlotHoverEffect::paint(Slot& s, Material* m) {
  // Renderers of other kinds, and references that are empty, give a null cast and are skipped.
  for (auto& r : s.renderers())
    if (auto* mesh = dynamic_cast<MeshRenderer*>(r.get())) mesh->material = m;
}

void SlotHoverEffect::SelectScreenPosition(const Finger& finger) {
  SelectScreenPosition(finger, finger.screenPosition);
}

void SlotHoverEffect::SelectScreenPosition(const Finger& finger, Vec2 screenPoint) {
  // The part being moved is under the finger by design: it is not what is hovered.
  const Node* moving = nullptr;
  for (Selectable* s : Selectable::all())
    if (s->isSelected()) moving = s->node();
  Select(ScreenQuery.find<Slot>(screenPoint, moving), &finger);
}

void SlotHoverEffect::SelectNone() { Select(nullptr, nullptr); }

void SlotHoverEffect::Select(Slot* slot, const Finger*) {
  // While the finger stays on one slot, the materials are not set again.
  if (slot == lastSlot_.get()) return;  // both none counts as the same
  if (Slot* last = lastSlot_.get()) paint(*last, slotMaterial.get());
  lastSlot_ = slot;
  // Hovering with nothing selected records the slot but leaves its normal material.
  if (!slot || !Selectable::anySelected()) return;
  bool right = false;
  for (Selectable* s : Selectable::all()) {
    auto* a = s->node()->getComponent<Attachment>();
    if (a && a->part() && a->part()->name() == slot->attachmentName) {
      right = true;
      break;
    }
  }
  paint(*slot, right ? slotRightMaterial.get() : slotWrongMaterial.get());
}

}  // namespace el::game
