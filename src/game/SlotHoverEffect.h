#pragma once
// Tints the slot under the dragging finger: with the "right" material when a selectable of the
// scene is the part that slot takes, with the "wrong" one otherwise; the slot tinted before gets
// its normal material back. Before the first frame every slot is given the normal material, so
// a ghost looks the same before and after it was hovered.

#include "platform/core/Component.h"
#include "platform/input/TouchSelection.h"
#include "platform/render/MeshRenderer.h"

namespace el::game {

class Slot;

class SlotHoverEffect final : public Component, public TouchOperations {
  EL_TYPE(SlotHoverEffect)

 public:
  ::el::ScreenQuery ScreenQuery;  // the field has the name of its kind
  Ref<Material> slotMaterial;
  Ref<Material> slotRightMaterial;
  Ref<Material> slotWrongMaterial;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override { m("SelectNone", this, &SlotHoverEffect::SelectNone); }
  void describeTouchOperations(TouchMethods& m) override;
  void onStart() override;

  Slot* lastSlot() const;
  void SelectScreenPosition(const Finger& finger);
  void SelectScreenPosition(const Finger& finger, Vec2 screenPoint);
  void Select(Slot* slot, const Finger* finger);
  // Restores the slot tinted last (a finger lifted).
  void SelectNone();

 private:
  static void paint(Slot& s, Material* m);
  Ref<Slot> lastSlot_;
};

}  // namespace el::game
