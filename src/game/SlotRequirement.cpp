/*
 * Shows or hides the children of its node as other slots fill and empty. While enabled it listens
 * to Slot's two static events and runs CheckSlots on each, where the first missing part hides the
 * children.
 */
#include "game/SlotRequirement.h"

#include "game/Slot.h"

namespace el::game {

void SlotRequirement::describeMethods(Methods& m) {
  m("CheckSlots", this, &SlotRequirement::CheckSlots);
  m("SetChildrenActive", this, &SlotRequirement::SetChildrenActive);
}

void SlotRequirement::onCreate() { mainSlot_ = node()->getComponent<Slot>(); }

void SlotRequirement::onStart() {
  if (!requiredSlots.empty()) SetChildrenActive(false);
}

void SlotRequirement::onEnable() {
  filled_.start(Slot::OnAnySlotFilled(), [this] { CheckSlots(); });
  detached_.start(Slot::OnAnySlotDetached(), [this] { CheckSlots(); });
  // Catches up with fills and detaches that happened while this was disabled and not listening.
  CheckSlots();
}

void SlotRequirement::onDisable() {
  filled_.end();
  detached_.end();
}

void SlotRequirement::CheckSlots() {
  if (mainSlot_ && mainSlot_->slottedAttachment()) return;
  // An empty reference counts as unfilled and keeps the children hidden; an empty list shows them.
  for (auto& s : requiredSlots)
    if (!s || !s->slottedAttachment()) {
      SetChildrenActive(false);
      return;
    }
  SetChildrenActive(true);
}

void SlotRequirement::SetChildrenActive(bool value) {
  const size_t n = node()->childCount();
  for (size_t i = 0; i < n; ++i) {
    Node* child = node()->child(i);
    if (!child) continue;
    child->setActive(value);
    // A slot among the children shows its ghost again, unless it holds a part.
    if (auto* s = child->getComponent<Slot>(); s && !s->slottedAttachment()) {
      s->SetRenderersActive(true);
      s->SetCollidersActive(true);
    }
  }
}

}  // namespace el::game
